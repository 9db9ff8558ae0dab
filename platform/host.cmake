# Keyboard, clock, speaker, the two hosts, the window's scalers and the settings file.
find_package(PNG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(INIH REQUIRED IMPORTED_TARGET inih)
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scaler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cpp)
target_link_libraries(platform PRIVATE PNG::PNG PkgConfig::INIH)

if(TESSERA_WINDOW)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  # The X library directly, for the ends SDL does not report: a window destroyed under the
  # program, a lost display connection, and whether a window manager runs.
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/host_window.cpp)
  target_compile_definitions(platform PRIVATE TESSERA_HAVE_WINDOW)
  target_link_libraries(platform PRIVATE PkgConfig::SDL2 PkgConfig::X11)
endif()
