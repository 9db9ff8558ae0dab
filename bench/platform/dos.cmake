# Benchmarks of the DOS files: reading byte by byte through get_byte, and name lookups.
add_executable(dos_bench ${CMAKE_CURRENT_LIST_DIR}/dos_bench.cpp)
target_link_libraries(dos_bench PRIVATE platform test_kit benchmark::benchmark_main)
