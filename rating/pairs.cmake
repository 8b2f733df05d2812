# Pair reading and team mixing.
if(BUILD_TESTING)
  nb_test(team_mix_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/team_mix_test.cc LIBS rating testing_support)
endif()

nb_bench(bench_pairs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pairs_bench.cc LIBS rating)
