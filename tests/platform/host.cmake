# Keyboard, clock, key scripts and the hosts.
add_executable(host_tests host_keyboard_test.cpp host_script_test.cpp host_input_test.cpp
                          snap_test.cpp)
target_link_libraries(host_tests PRIVATE platform test_support screen_reader GTest::gtest_main)
gtest_discover_tests(host_tests)

# A tiny program of our own run through run_program, to see the exit statuses end to end.
add_executable(host_probe host_probe.cpp)
target_link_libraries(host_probe PRIVATE platform)
add_executable(host_exit_tests host_exit_test.cpp)
target_link_libraries(host_exit_tests PRIVATE e2e_support GTest::gtest_main)
target_compile_definitions(host_exit_tests PRIVATE HOST_PROBE_BIN="$<TARGET_FILE:host_probe>")
add_dependencies(host_exit_tests host_probe)
gtest_discover_tests(host_exit_tests)
