# Tests of the display unit.
add_executable(display_tests
  ${CMAKE_CURRENT_LIST_DIR}/display_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette_test.cpp)
target_link_libraries(display_tests PRIVATE platform screen_reader GTest::gtest_main)
gtest_discover_tests(display_tests)
