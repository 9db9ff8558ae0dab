# Keyboard, clock, speaker and the two hosts.
find_package(PNG REQUIRED)
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cpp)
target_link_libraries(platform PRIVATE PNG::PNG)

if(TESSERA_WINDOW)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/host_window.cpp)
  target_compile_definitions(platform PRIVATE TESSERA_HAVE_WINDOW)
  target_link_libraries(platform PRIVATE PkgConfig::SDL2)
endif()
