# The idle cost of a program waiting at a key poll, headless and in the window host (run the
# window case under a display, e.g. `xvfb-run -a build/bench/platform/host_bench`).
add_executable(host_bench host_idle_bench.cpp)
target_link_libraries(host_bench PRIVATE platform benchmark::benchmark_main)
tessera_window_program(host_bench)
