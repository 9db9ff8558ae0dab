// An indexed picture (one palette index per pixel) and the 6-bit palette that goes with it, with
// the few drawing operations the generator needs. Coordinates outside the picture are ignored.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace gen {

struct Rgb {
  int R = 0, G = 0, B = 0; // 6-bit DAC values 0..63
};

struct Palette {
  std::array<Rgb, 256> Entry{};
  // 768 bytes of red, green, blue in index order, 6-bit values.
  std::vector<uint8_t> bytes() const;
  // Sets entry i from 8-bit levels (0..255), rounding to the nearest 6-bit value.
  void set8(int i, double r, double g, double b);
};

struct Image {
  Image(int width, int height, uint8_t fill = 0) : W(width), H(height), Px(size_t(W) * H, fill) {}
  int W, H;
  std::vector<uint8_t> Px;

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  uint8_t at(int x, int y) const { return Px[size_t(y) * W + x]; }
  void set(int x, int y, uint8_t v) {
    if (inside(x, y))
      Px[size_t(y) * W + x] = v;
  }
  void fill_rect(int x1, int y1, int x2, int y2, uint8_t v) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        set(x, y, v);
  }
  void frame(int x1, int y1, int x2, int y2, uint8_t v) {
    for (int x = x1; x <= x2; ++x) {
      set(x, y1, v);
      set(x, y2, v);
    }
    for (int y = y1; y <= y2; ++y) {
      set(x1, y, v);
      set(x2, y, v);
    }
  }
};

// 4x4 ordered-dither threshold in [0,1) for pixel (x, y): used to blend neighbouring shades.
inline double bayer4(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (m[y & 3][x & 3] + 0.5) / 16.0;
}

inline int clampi(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline double clampd(double v, double lo, double hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline double lerp(double a, double b, double t) {
  return a + (b - a) * t;
}
inline double smoothstep(double e0, double e1, double x) {
  double t = clampd((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

} // namespace gen
