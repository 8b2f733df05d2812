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
            ${CMAKE_CURRENT_SOURCE_DIR}/truncate_test.cc
    LIBS rating testing_support)
  target_compile_definitions(rating_core_test PRIVATE NB_BUILD_DIR="${NB_BUILD_DIR}" NB_MODEL_DIR="${NB_MODEL_DIR}")
endif()

if(BUILD_TESTING)
  nb_bench(bench_rating SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_bench.cc LIBS rating testing_support)
endif()

# Installs this build into a temporary prefix and runs an installed rater:
# needs every program built.
if(BUILD_TESTING)
  nb_test(model_install_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model_install_test.cc
    LIBS rating testing_support TOOLS solograde LABELS install)
  target_compile_definitions(model_install_test PRIVATE CMAKE_EXE="${CMAKE_COMMAND}" NB_BUILD_DIR="${NB_BUILD_DIR}"
                                                        NB_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
