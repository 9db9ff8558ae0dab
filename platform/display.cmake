# The display unit: modes, DAC, graphics memory, text, number formats and the glyph tables,
# generated at build time from the console-data fonts (the repository holds no glyph data).
set(TESSERA_FONT_DIR /usr/share/consolefonts CACHE PATH "Folder of the console-data fonts")
find_program(TESSERA_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

set(_glyph_fonts
  ${TESSERA_FONT_DIR}/default8x16.psf.gz
  ${TESSERA_FONT_DIR}/cp865-8x8.psf.gz
  ${TESSERA_FONT_DIR}/cp850-8x8.psf.gz)
foreach(font IN LISTS _glyph_fonts)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install the console-data package")
  endif()
endforeach()

set(_glyph_source ${CMAKE_CURRENT_BINARY_DIR}/glyphs.cpp)
add_custom_command(
  OUTPUT ${_glyph_source}
  COMMAND ${TESSERA_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/fonts/make_glyphs.py
          ${TESSERA_FONT_DIR} ${_glyph_source}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fonts/make_glyphs.py ${_glyph_fonts}
  COMMENT "Building the code page 437 glyph tables"
  VERBATIM)

target_sources(platform PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/display.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vga_memory.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/text_screen.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/format.cpp
  ${_glyph_source})
