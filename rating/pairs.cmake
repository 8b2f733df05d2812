# Pair reading and team mixing.
if(BUILD_TESTING)
  nb_test(team_mix_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/team_mix_test.cc LIBS rating testing_support)
endif()

if(NB_BENCHMARKS)
  add_executable(bench_pairs ${CMAKE_CURRENT_SOURCE_DIR}/pairs_bench.cc)
  target_link_libraries(bench_pairs PRIVATE rating benchmark::benchmark)
endif()
