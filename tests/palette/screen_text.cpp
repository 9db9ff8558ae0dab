#include "tests/palette/screen_text.h"

#include <algorithm>

#include "platform/display.h"

namespace palette_test {

std::string Screen::text(int row, int column, int length) const {
  std::string out;
  for (int n = 0; n < length; ++n) {
    const int x0 = 8 * (column - 1 + n), y0 = 8 * (row - 1);
    std::array<uint8_t, 8> cell{};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (pixel(x0 + x, y0 + y) != 0)
          cell[y] |= static_cast<uint8_t>(0x80 >> x);
    char found = '?';
    for (int ch = 32; ch < 127 && found == '?'; ++ch)
      if (std::equal(cell.begin(), cell.end(), dos::glyph8x8(static_cast<uint8_t>(ch))))
        found = static_cast<char>(ch);
    out += found;
  }
  return out;
}

Screen current_screen() {
  Bytes b(dos::screen_memory(), dos::screen_memory() + 64000);
  auto d = dos::dac();
  b.insert(b.end(), d.begin(), d.end());
  return Screen(std::move(b));
}

} // namespace palette_test
