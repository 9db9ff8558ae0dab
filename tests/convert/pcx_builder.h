// Small PCX and background files made by the tests themselves: a header of chosen fields, pixel
// data run-length encoded line by line (or given raw), and an optional 256-colour tail.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pcxtest {

struct PcxFields {
  uint8_t version = 5;
  uint8_t bits = 8;
  uint8_t planes = 1;
  int16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  int16_t bytes_per_line = 0;
  std::array<uint8_t, 48> colormap{};
};

inline void put16(std::vector<uint8_t> &v, std::size_t at, int16_t value) {
  v[at] = static_cast<uint8_t>(value & 0xFF);
  v[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}

inline std::vector<uint8_t> header(const PcxFields &s) {
  std::vector<uint8_t> h(128, 0);
  h[0] = 10;
  h[1] = s.version;
  h[2] = 1;
  h[3] = s.bits;
  put16(h, 4, s.xmin);
  put16(h, 6, s.ymin);
  put16(h, 8, s.xmax);
  put16(h, 10, s.ymax);
  std::memcpy(h.data() + 16, s.colormap.data(), 48);
  h[65] = s.planes;
  put16(h, 66, s.bytes_per_line);
  return h;
}

// One line as a writer would encode it: runs of up to 63 that end with the line, values of
// 192 or more always as a run pair.
inline void encode_line(std::vector<uint8_t> &out, const uint8_t *line, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = 1;
    while (i + run < n && run < 63 && line[i + run] == line[i])
      ++run;
    if (run > 1 || line[i] >= 192) {
      out.push_back(static_cast<uint8_t>(192 + run));
      out.push_back(line[i]);
    } else {
      out.push_back(line[i]);
    }
    i += run;
  }
}

// A whole 8-bit picture of width x height from its pixels (row after row), lines padded to
// bytes_per_line with zeros, with the palette tail when one is given.
inline std::vector<uint8_t> picture(PcxFields s, const std::vector<uint8_t> &pixels, int width,
                                    int height, const std::array<uint8_t, 768> *tail) {
  s.xmax = static_cast<int16_t>(s.xmin + width - 1);
  s.ymax = static_cast<int16_t>(s.ymin + height - 1);
  if (s.bytes_per_line == 0)
    s.bytes_per_line = static_cast<int16_t>(width);
  std::vector<uint8_t> file = header(s);
  std::vector<uint8_t> line(static_cast<std::size_t>(s.bytes_per_line), 0);
  for (int y = 0; y < height; ++y) {
    std::fill(line.begin(), line.end(), 0);
    std::memcpy(line.data(), pixels.data() + static_cast<std::size_t>(y) * width,
                static_cast<std::size_t>(std::min<int>(width, s.bytes_per_line)));
    encode_line(file, line.data(), line.size());
  }
  if (tail != nullptr) {
    file.push_back(12);
    file.insert(file.end(), tail->begin(), tail->end());
  }
  return file;
}

// Pixels that exercise every value and runs of many lengths.
inline std::vector<uint8_t> pattern(int width, int height, unsigned seed = 1) {
  std::vector<uint8_t> p(static_cast<std::size_t>(width) * height);
  uint32_t r = seed;
  for (std::size_t i = 0; i < p.size(); ++i) {
    r = r * 1103515245u + 12345u;
    const std::size_t x = i % static_cast<std::size_t>(width);
    p[i] = (x / 50) % 3 == 0 ? static_cast<uint8_t>(x / 50 * 41) : static_cast<uint8_t>(r >> 16);
  }
  return p;
}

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

// The picture the background-to-PCX writer makes of a background and a 6-bit palette.
inline std::vector<uint8_t> background_pcx(const std::vector<uint8_t> &pixels,
                                           const std::vector<uint8_t> &palette6) {
  static const uint8_t ega[48] = {0,   0,  0,  0,   0,  170, 0,   170, 0,  0,   170, 170,
                                  170, 0,  0,  170, 0,  170, 170, 85,  0,  170, 170, 170,
                                  85,  85, 85, 85,  85, 255, 85,  255, 85, 85,  255, 255,
                                  255, 85, 85, 255, 85, 255, 255, 255, 85, 255, 255, 255};
  std::vector<uint8_t> f = {10, 5, 1, 8, 0, 0, 0, 0, 0xAF, 0x04, 46, 0, 0x40, 0x01, 200, 0};
  f.insert(f.end(), ega, ega + 48);
  f.insert(f.end(), {0, 1, 0xB0, 0x04, 0, 0, 0, 0, 0, 0});
  f.resize(128, 0);
  for (uint8_t p : pixels) {
    if (p >= 192)
      f.push_back(0xC1);
    f.push_back(p);
  }
  f.push_back(12);
  for (uint8_t c : palette6)
    f.push_back(c == 0 ? 0 : static_cast<uint8_t>(4 * c + 3));
  return f;
}

} // namespace pcxtest
