# Tests of the DOS side of the platform: names, drives, files and the command interpreter.
add_executable(dos_tests
  ${CMAKE_CURRENT_LIST_DIR}/cp437_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_names_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_drives_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_command_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_beneath_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_faults_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parallel_test.cpp)
target_link_libraries(dos_tests PRIVATE platform test_kit screen_reader GTest::gtest_main)
gtest_discover_tests(dos_tests)

# tessera run end to end: its start-up, the printer file and the temporaries of ended runs.
add_executable(dos_e2e_tests ${CMAKE_CURRENT_LIST_DIR}/dos_printer_e2e_test.cpp)
target_link_libraries(dos_e2e_tests PRIVATE test_fixtures GTest::gtest_main)
add_dependencies(dos_e2e_tests tessera)
gtest_discover_tests(dos_e2e_tests)
