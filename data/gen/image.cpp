#include "data/gen/image.h"

namespace gen {

std::vector<uint8_t> Palette::bytes() const {
  std::vector<uint8_t> out;
  out.reserve(768);
  for (const Rgb &c : entry) {
    out.push_back(uint8_t(c.r));
    out.push_back(uint8_t(c.g));
    out.push_back(uint8_t(c.b));
  }
  return out;
}

void Palette::set8(int i, double r, double g, double b) {
  auto six = [](double v) {
    return clampi(int(std::lround(clampd(v, 0, 255) * 63.0 / 255.0)), 0, 63);
  };
  entry[size_t(i)] = {six(r), six(g), six(b)};
}

} // namespace gen
