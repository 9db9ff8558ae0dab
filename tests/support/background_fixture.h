// Background files the tests make, and the picture the background-to-PCX writer must make of one.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/pcx_fixture.h"

namespace background_fixture {

// The background file of a 1200 x 47 picture as the format lays it out: the signature, then
// ten literal packets a line (nine of 127 bytes, one of 57).
inline std::vector<uint8_t> background_file(const std::vector<uint8_t> &pixels) {
  std::vector<uint8_t> f = {0x62, 0x73, 0x2A, 0xDE};
  for (int y = 0; y < 47; ++y) {
    const uint8_t *line = pixels.data() + 1200 * y;
    for (int k = 0; k < 10; ++k) {
      const int size = k < 9 ? 127 : 57;
      f.push_back(static_cast<uint8_t>(size));
      f.insert(f.end(), line + 127 * k, line + 127 * k + size);
    }
  }
  return f;
}

// The picture the background-to-PCX writer makes of a background and a 6-bit palette: every
// pixel a literal (a run of one for values of 192 and more), the EGA colours in the header.
inline std::vector<uint8_t> background_pcx(const std::vector<uint8_t> &pixels,
                                           const std::vector<uint8_t> &palette6) {
  static const uint8_t ega[48] = {0,   0,  0,  0,   0,  170, 0,   170, 0,  0,   170, 170,
                                  170, 0,  0,  170, 0,  170, 170, 85,  0,  170, 170, 170,
                                  85,  85, 85, 85,  85, 255, 85,  255, 85, 85,  255, 255,
                                  255, 85, 85, 255, 85, 255, 255, 255, 85, 255, 255, 255};
  pcx_fixture::PcxFields s;
  s.Xmax = 1199;
  s.Ymax = 46;
  s.Hdpi = 320;
  s.Vdpi = 200;
  s.BytesPerLine = 1200;
  std::copy(ega, ega + 48, s.Colormap.begin());
  pcx_fixture::PcxPicture picture(s);
  picture.Lines = pixels;
  picture.LineEncoding = pcx_fixture::Encoding::Literals;
  std::array<uint8_t, 768> tail{};
  for (std::size_t i = 0; i < tail.size(); ++i)
    tail[i] = palette6.at(i) == 0 ? 0 : static_cast<uint8_t>(4 * palette6[i] + 3);
  picture.Palette = tail;
  return pcx_fixture::encode_pcx(picture);
}

} // namespace background_fixture
