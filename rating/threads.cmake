# The task queue, the worker threads and the single-raise search of the
# threaded rater: tests and benchmark.
if(BUILD_TESTING)
  # Real threads: the ThreadSanitizer preset runs everything labelled threads.
  nb_test(task_queue_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/task_queue_test.cc LIBS rating LABELS threads)
  nb_test(raise_search_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/raise_search_test.cc LIBS rating testing_support)
endif()

# The queue and the worker phase start standard-library threads.
find_package(Threads REQUIRED)
target_link_libraries(rating PUBLIC Threads::Threads)

if(BUILD_TESTING)
  nb_bench(bench_raise SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/raise_search_bench.cc LIBS rating testing_support)
endif()
