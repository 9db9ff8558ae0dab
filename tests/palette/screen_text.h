// Reading the 320x200x256 screen back in tests: pixels, DAC entries and the text in its cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace palette_test {

using Bytes = std::vector<uint8_t>;
using Rgb = std::array<int, 3>;

// A dump of the 320x200x256 screen: 64,000 pixels then the 768 DAC bytes.
struct Screen {
  Bytes Data;
  explicit Screen(Bytes b) : Data(std::move(b)) {}
  bool valid() const { return Data.size() == 64000 + 768; }
  // -1 when the dump is missing or short, so that a failed run fails the checks cleanly.
  int pixel(int x, int y) const {
    return valid() ? Data[static_cast<std::size_t>(320 * y + x)] : -1;
  }
  Rgb dac(int index) const {
    if (!valid())
      return {-1, -1, -1};
    return {Data[64000 + 3 * index], Data[64000 + 3 * index + 1], Data[64000 + 3 * index + 2]};
  }
  // The text of `length` cells from (row, column), read by matching each 8x8 cell against the
  // glyphs of the printable characters.
  std::string text(int row, int column, int length) const;
};

// The screen and DAC as they are now (in-process tests).
Screen current_screen();

} // namespace palette_test
