# Static linking of the small libraries and the C++ runtime, so that a program starts without
# the loader finding, mapping and relocating them: tessera --version then costs what a program
# that only prints does. libc, libm and the loader stay shared, so the window module (loaded
# with dlopen when a window opens) still finds SDL and its libraries. The sanitizer build keeps
# dynamic linking (its runtimes expect the shared C++ runtime). A library whose static archive
# is not installed stays shared.
set(TESSERA_STATIC_RUNTIME OFF)
if(TESSERA_STATIC_LIBS AND NOT TESSERA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TESSERA_STATIC_RUNTIME ON)
endif()

# Points the imported target `target` at the static archive `archive` when it is installed.
function(tessera_prefer_static target archive)
  if(NOT TESSERA_STATIC_RUNTIME OR NOT TARGET ${target})
    return()
  endif()
  find_library(_static_${archive} NAMES ${archive} NO_CACHE)
  if(NOT _static_${archive})
    return()
  endif()
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY") # pkg-config's targets name the library in their links
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${_static_${archive}})
  else()
    set_property(TARGET ${target} PROPERTY IMPORTED_LOCATION ${_static_${archive}})
    set_property(TARGET ${target} PROPERTY IMPORTED_LOCATION_RELEASE ${_static_${archive}})
  endif()
endfunction()
tessera_prefer_static(PNG::PNG libpng16.a)
tessera_prefer_static(ZLIB::ZLIB libz.a)

# Links the C++ runtime of the program `target` into it. The window module, which links the
# shared runtime, then takes what the program has of it (the program exports the runtime's
# exception support), so that an exception thrown in the module is caught by the program's
# runtime that it was thrown with.
function(tessera_static_runtime target)
  if(TESSERA_STATIC_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc
      "LINKER:--export-dynamic-symbol=__cxa_*"
      "LINKER:--export-dynamic-symbol=__gxx_personality_v0"
      "LINKER:--export-dynamic-symbol=_Unwind_*")
  endif()
endfunction()
