# Features, shadow, quadratic models and the model tables: tests and benchmark.

# The shadow numbers are bit-exact single-precision sequences and the feature
# chains fixed sequences of double operations: no fused multiply-add may
# merge two of their roundings into one, whatever the target.
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/features.cc ${CMAKE_CURRENT_SOURCE_DIR}/shadow.cc
  ${CMAKE_CURRENT_SOURCE_DIR}/poly.cc ${CMAKE_CURRENT_SOURCE_DIR}/model.cc
  PROPERTIES COMPILE_OPTIONS -ffp-contract=off)

if(BUILD_TESTING)
  nb_test(rating_core_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/features_test.cc ${CMAKE_CURRENT_SOURCE_DIR}/shadow_test.cc
            ${CMAKE_CURRENT_SOURCE_DIR}/poly_test.cc ${CMAKE_CURRENT_SOURCE_DIR}/model_test.cc
    LIBS rating testing_support)
endif()

if(BUILD_TESTING)
  nb_bench(bench_rating SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_bench.cc LIBS rating testing_support)
endif()
