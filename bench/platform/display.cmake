# Benchmarks of the display unit: block copies, boxes and rendering a frame.
add_executable(display_bench ${CMAKE_CURRENT_LIST_DIR}/display_bench.cpp)
target_link_libraries(display_bench PRIVATE platform benchmark::benchmark_main)
