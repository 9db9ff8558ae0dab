# Keyboard, clock, speaker, the two hosts, the window's scalers and the settings file.
find_package(PkgConfig REQUIRED)
pkg_check_modules(INIH REQUIRED IMPORTED_TARGET inih)
tessera_prefer_static(PkgConfig::INIH libinih.a)
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_interface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_end.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scaler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cpp)
target_link_libraries(platform PRIVATE PNG::PNG PkgConfig::INIH)

if(TESSERA_WINDOW)
  # The window host is a module of its own, loaded only when a window opens, so that a headless
  # run, a key script or a command never maps SDL and the libraries behind it. It calls the
  # platform of the program that loads it: programs that may open a window export the platform's
  # symbols with tessera_window_program(). Built into the build's output folder; installed in
  # lib/tessera/, found from the program's folder.
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  # The X library directly, for the ends SDL does not report: a window destroyed under the
  # program, a lost display connection, and whether a window manager runs.
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  add_library(tessera_window MODULE ${CMAKE_CURRENT_LIST_DIR}/host_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl_probe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linear_scale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/end_signals.cpp)
  # The window's icon comes from the data generator (data/), as source.
  target_include_directories(tessera_window PRIVATE ${PROJECT_BINARY_DIR}/include/platform
    ${PROJECT_BINARY_DIR}/data/icons)
  add_dependencies(tessera_window data_files)
  target_link_libraries(tessera_window PRIVATE PkgConfig::SDL2 PkgConfig::X11)
  set_target_properties(tessera_window PROPERTIES
    PREFIX "" OUTPUT_NAME tessera-window LIBRARY_OUTPUT_DIRECTORY ${TESSERA_BIN_DIR})
  set(_module_dir ${CMAKE_INSTALL_LIBDIR}/tessera)
  install(TARGETS tessera_window LIBRARY DESTINATION ${_module_dir})
  file(RELATIVE_PATH _module_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${_module_dir})
  target_compile_definitions(platform PRIVATE TESSERA_HAVE_WINDOW
    TESSERA_WINDOW_MODULE_NAME="tessera-window.so"
    TESSERA_WINDOW_FROM_BIN="${_module_from_bin}"
    TESSERA_BUILD_MODULE_DIR="${TESSERA_BIN_DIR}")
  target_link_libraries(platform PRIVATE ${CMAKE_DL_LIBS})
endif()

# A program that may open a window: it exports the platform's functions, types and data (the
# namespace dos) to the window module, and builds the module with it.
function(tessera_window_program target)
  if(TESSERA_WINDOW)
    target_link_options(${target} PRIVATE
      "LINKER:--export-dynamic-symbol=_ZN3dos*"
      "LINKER:--export-dynamic-symbol=_ZNK3dos*"
      "LINKER:--export-dynamic-symbol=_ZT[ISV]N3dos*")
    add_dependencies(${target} tessera_window)
  endif()
  tessera_static_runtime(${target})
endfunction()
