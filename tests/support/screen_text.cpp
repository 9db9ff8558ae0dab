/*
 * Turns screen pixels back into text: cells walks along one row, and cell_character packs each 8x8
 * cell into eight bytes to compare with the font's glyphs.
 */
#include "tests/support/screen_text.h"

#include <algorithm>
#include <array>

#include "platform/display.h"

namespace screen_text {

char cell_character(const uint8_t *pixels, int row, int column, int last, char unknown) {
  std::array<uint8_t, 8> cell{};
  const int x0 = 8 * (column - 1), y0 = 8 * (row - 1);
  // The leftmost pixel becomes bit 0x80, so a line with only pixels 0 and 7 set packs to 0x81.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (pixels[320 * (y0 + y) + x0 + x] != 0)
        cell[static_cast<std::size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
  for (int ch = 32; ch <= last; ++ch)
    if (std::equal(cell.begin(), cell.end(), dos::glyph8x8(static_cast<uint8_t>(ch))))
      return static_cast<char>(ch);
  return unknown;
}

std::string cells(const uint8_t *pixels, int row, int column, int length) {
  std::string out;
  for (int n = 0; n < length; ++n)
    out += cell_character(pixels, row, column + n);
  return out;
}

} // namespace screen_text
