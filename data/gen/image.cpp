/*
 * Converts colours to 6-bit palette entries and flattens the 256 entries into 768 bytes.
 */
#include "data/gen/image.h"

namespace gen {

std::vector<uint8_t> Palette::bytes() const {
  std::vector<uint8_t> out;
  out.reserve(768);
  for (const Rgb &c : Entry) {
    out.push_back(uint8_t(c.R));
    out.push_back(uint8_t(c.G));
    out.push_back(uint8_t(c.B));
  }
  return out;
}

void Palette::set8(int i, double r, double g, double b) {
  auto six = [](double v) {
    // For example, 128 scales to 31.6 and is stored as 32.
    return clampi(int(std::lround(clampd(v, 0, 255) * 63.0 / 255.0)), 0, 63);
  };
  Entry[size_t(i)] = {six(r), six(g), six(b)};
}

} // namespace gen
