// The processor's linear step of the window's picture (linear_scale.h). Separable: each output
// column and row takes two source columns and rows with a weight in 1/256, computed once per
// frame; the two weights are applied together and rounded once. Rows from a single source row
// are copied from the row above where they can.
#include "platform/private/linear_scale.h"

#include <algorithm>
#include <cmath>

namespace dos {

namespace {

struct Tap {
  int First = 0;  // the source column (or row) on the near side
  int Second = 0; // and on the far side
  int Weight = 0; // of the far side, in 1/256
};

// For each of `out` output positions, its two source positions in a picture of `size` pixels
// enlarged `times` over, as a texture filter samples it: at the output pixel's centre.
std::vector<Tap> taps(int size, int times, int out) {
  std::vector<Tap> t(static_cast<std::size_t>(out));
  const int enlarged = size * times;
  const double step = static_cast<double>(enlarged) / out;
  for (int i = 0; i < out; ++i) {
    double u = (i + 0.5) * step - 0.5;
    double floor_u = std::floor(u);
    int a = static_cast<int>(floor_u);
    int weight = static_cast<int>(std::lround((u - floor_u) * 256.0));
    if (weight == 256) {
      ++a;
      weight = 0;
    }
    int b = std::clamp(a + 1, 0, enlarged - 1);
    a = std::clamp(a, 0, enlarged - 1);
    t[static_cast<std::size_t>(i)] = {a / times, b / times, weight};
  }
  return t;
}

uint32_t blend(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, int wx, int wy) {
  const uint32_t w00 = (256 - wx) * (256 - wy), w01 = wx * (256 - wy);
  const uint32_t w10 = (256 - wx) * wy, w11 = wx * wy;
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t c = ((p00 >> shift) & 0xFF) * w00 + ((p01 >> shift) & 0xFF) * w01 +
                 ((p10 >> shift) & 0xFF) * w10 + ((p11 >> shift) & 0xFF) * w11;
    result |= ((c + 32768) >> 16) << shift;
  }
  return result;
}

} // namespace

void scale_linear(std::span<const uint32_t> source, int source_w, int source_h,
                  const PictureLayout &layout, std::vector<uint32_t> &out) {
  const int out_w = layout.Dest.W, out_h = layout.Dest.H;
  out.resize(static_cast<std::size_t>(std::max(0, out_w)) * std::max(0, out_h));
  if (out_w <= 0 || out_h <= 0 || source_w <= 0 || source_h <= 0 ||
      source.size() < static_cast<std::size_t>(source_w) * source_h)
    return;
  const std::vector<Tap> columns = taps(source_w, std::max(1, layout.PrescaleX), out_w);
  const std::vector<Tap> rows = taps(source_h, std::max(1, layout.PrescaleY), out_h);
  const std::size_t width = static_cast<std::size_t>(out_w);
  int copied_row = -1; // the source row the last unblended output row was made from
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const Tap &row = rows[y];
    uint32_t *to = &out[y * width];
    const uint32_t *near = &source[static_cast<std::size_t>(row.First) * source_w];
    if (row.Weight == 0 || row.First == row.Second) {
      // One source row: the same as the output row above when that was made from it too (most
      // rows, the picture being enlarged by whole multiples first).
      if (copied_row == row.First) {
        std::copy_n(to - width, width, to);
        continue;
      }
      for (const Tap &column : columns) {
        const uint32_t a = near[column.First], b = near[column.Second];
        *to++ = a == b || column.Weight == 0 ? a : blend(a, b, a, b, column.Weight, 0);
      }
      copied_row = row.First;
      continue;
    }
    copied_row = -1;
    const uint32_t *far = &source[static_cast<std::size_t>(row.Second) * source_w];
    for (const Tap &column : columns) {
      const uint32_t p00 = near[column.First], p01 = near[column.Second];
      const uint32_t p10 = far[column.First], p11 = far[column.Second];
      // Inside a source pixel's run all four are one colour: most of the picture.
      *to++ = p00 == p01 && p00 == p10 && p00 == p11
                  ? p00
                  : blend(p00, p01, p10, p11, column.Weight, row.Weight);
    }
  }
}

} // namespace dos
