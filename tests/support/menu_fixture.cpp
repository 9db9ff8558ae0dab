/*
 * Builds memory image files in memory as a 7-byte header, data and an optional tail, and writes
 * menu art as such an image with the palette as the tail.
 */
#include "tests/support/menu_fixture.h"

#include "tests/support/e2e.h"

namespace menu_fixture {

std::vector<uint8_t> screen_image(const std::vector<uint8_t> &data,
                                  const std::vector<uint8_t> &tail) {
  // Words are stored low byte first: 64000 is 0xFA00, so the length bytes are 00 FA. The length
  // leaves out the tail and keeps only the low 16 bits.
  std::vector<uint8_t> out = {0xFD,
                              0x00,
                              0xA0,
                              0x00,
                              0x00,
                              static_cast<uint8_t>(data.size() & 0xFF),
                              static_cast<uint8_t>((data.size() >> 8) & 0xFF)};
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

std::vector<uint8_t> grey_palette() {
  std::vector<uint8_t> palette;
  for (int i = 0; i < 256; ++i)
    palette.insert(palette.end(), 3, static_cast<uint8_t>(i % 64));
  return palette;
}

void write_menu_art(const fs::path &file, const std::vector<uint8_t> &pixels,
                    const std::vector<uint8_t> &palette) {
  e2e::write_file(file, screen_image(pixels, palette));
}

} // namespace menu_fixture
