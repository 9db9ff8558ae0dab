// Reading text back from a 320x200x256 screen in tests: each 8x8 cell's pixels that are not 0
// matched against the glyphs, as the programs print them.
#pragma once

#include <cstdint>
#include <string>

namespace screen_text {

// The character whose glyph cell (row, column) (1-based) of `pixels` (64,000 bytes) shows,
// searching codes 32..last in order; `unknown` when none matches.
char cell_character(const uint8_t *pixels, int row, int column, int last = 126, char unknown = '?');
// The characters of `length` cells from (row, column).
std::string cells(const uint8_t *pixels, int row, int column, int length);

} // namespace screen_text
