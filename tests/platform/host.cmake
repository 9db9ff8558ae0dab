# Keyboard, clock, key scripts and the hosts.
add_executable(host_tests host_keyboard_test.cpp host_script_test.cpp host_input_test.cpp
                          snap_test.cpp)
target_link_libraries(host_tests PRIVATE platform test_support screen_reader GTest::gtest_main)
gtest_discover_tests(host_tests)

# A tiny program of our own run through run_program, to see the exit statuses end to end.
add_executable(host_probe host_probe.cpp)
target_link_libraries(host_probe PRIVATE platform)
tessera_window_program(host_probe)
add_executable(host_exit_tests host_exit_test.cpp)
target_link_libraries(host_exit_tests PRIVATE e2e_support GTest::gtest_main)
target_compile_definitions(host_exit_tests PRIVATE HOST_PROBE_BIN="$<TARGET_FILE:host_probe>")
add_dependencies(host_exit_tests host_probe)
gtest_discover_tests(host_exit_tests)

# The settings file, the window's scaler arithmetic and its linear step.
add_executable(window_settings_tests settings_test.cpp scaler_test.cpp
                                     ${PROJECT_SOURCE_DIR}/platform/linear_scale.cpp)
target_link_libraries(window_settings_tests PRIVATE platform e2e_support GTest::gtest_main)
gtest_discover_tests(window_settings_tests)

# tessera's window under Xvfb (each test starts its own X server: one at a time).
if(TESSERA_WINDOW)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  add_executable(x11_close x11_close.cpp)
  target_link_libraries(x11_close PRIVATE PkgConfig::X11)
  add_executable(window_e2e_tests window_e2e_test.cpp)
  target_link_libraries(window_e2e_tests PRIVATE e2e_support GTest::gtest_main)
  target_compile_definitions(window_e2e_tests PRIVATE X11_CLOSE_BIN="$<TARGET_FILE:x11_close>")
  add_dependencies(window_e2e_tests x11_close tessera)
  gtest_discover_tests(window_e2e_tests PROPERTIES RESOURCE_LOCK xvfb TIMEOUT 400)
endif()
