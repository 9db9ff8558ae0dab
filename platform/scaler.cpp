// The picture's place and enlargement for each scaler (see scaler.h).
#include "platform/private/scaler.h"

#include <algorithm>
#include <cmath>

namespace dos {

namespace {

constexpr int BASE_W = 320; // the 320x200 modes shown 4:3
constexpr int BASE_H = 240;

Rect centred(int w, int h, int out_w, int out_h) {
  return Rect{(out_w - w) / 2, (out_h - h) / 2, w, h};
}

// The mode shrunk linearly into the 4:3 area: the window is smaller than the mode itself.
PictureLayout shrunk(int out_w, int out_h) {
  return PictureLayout{aspect_area(out_w, out_h), 1, 1, true};
}

// Whole multiples for each axis that come closest to 4:3; of equally close pairs the largest.
PictureLayout integer_layout(int source_w, int source_h, int out_w, int out_h) {
  int most_x = out_w / source_w, most_y = out_h / source_h;
  if (most_x < 1 || most_y < 1)
    return shrunk(out_w, out_h);
  int best_x = 1, best_y = 1;
  double best_error = 1e9;
  for (int a = 1; a <= most_x; ++a) {
    for (int b = 1; b <= most_y; ++b) {
      double aspect = static_cast<double>(a * source_w) / (b * source_h);
      double error = std::fabs(std::log(aspect * 3.0 / 4.0));
      bool closer = error < best_error - 1e-9;
      bool as_close_larger = std::fabs(error - best_error) <= 1e-9 && a * b > best_x * best_y;
      if (closer || as_close_larger) {
        best_error = error;
        best_x = a;
        best_y = b;
      }
    }
  }
  return PictureLayout{centred(best_x * source_w, best_y * source_h, out_w, out_h), best_x, best_y,
                       false};
}

} // namespace

Rect aspect_area(int out_w, int out_h) {
  if (out_w <= 0 || out_h <= 0)
    return Rect{};
  // Widths and heights in whole pixels: the side that limits is used whole.
  if (static_cast<long>(out_w) * 3 <= static_cast<long>(out_h) * 4)
    return centred(out_w, out_w * 3 / 4, out_w, out_h);
  return centred(out_h * 4 / 3, out_h, out_w, out_h);
}

PictureLayout layout_picture(Scaler scaler, int source_w, int source_h, int out_w, int out_h) {
  if (source_w <= 0 || source_h <= 0 || out_w <= 0 || out_h <= 0)
    return PictureLayout{};
  switch (scaler) {
  case Scaler::Integer:
    return integer_layout(source_w, source_h, out_w, out_h);
  case Scaler::Nearest: {
    int k = std::min(out_w / BASE_W, out_h / BASE_H);
    Rect area = k >= 1 ? centred(BASE_W * k, BASE_H * k, out_w, out_h) : aspect_area(out_w, out_h);
    // A mode larger than the area (the text screen in a small window) is shrunk into it.
    bool larger = source_w > area.W || source_h > area.H;
    return PictureLayout{area, 1, 1, larger};
  }
  case Scaler::Sharp:
    break;
  }
  Rect area = aspect_area(out_w, out_h);
  if (area.W <= 0 || area.H <= 0)
    return PictureLayout{};
  int px = std::max(1, area.W / source_w), py = std::max(1, area.H / source_h);
  // Whole multiples that fill the area exactly need no linear step.
  bool exact = px * source_w == area.W && py * source_h == area.H;
  return PictureLayout{area, px, py, !exact};
}

std::optional<Point> source_pixel_at(const PictureLayout &layout, int source_w, int source_h, int x,
                                     int y) {
  const Rect &d = layout.Dest;
  if (d.W <= 0 || d.H <= 0 || x < d.X || y < d.Y || x >= d.X + d.W || y >= d.Y + d.H)
    return std::nullopt;
  // Each source pixel covers W / source_w output pixels, whatever the steps that drew them.
  return Point{static_cast<int>(static_cast<long>(x - d.X) * source_w / d.W),
               static_cast<int>(static_cast<long>(y - d.Y) * source_h / d.H)};
}

Scaler next_scaler(Scaler scaler) {
  switch (scaler) {
  case Scaler::Sharp:
    return Scaler::Integer;
  case Scaler::Integer:
    return Scaler::Nearest;
  case Scaler::Nearest:
    break;
  }
  return Scaler::Sharp;
}

std::string_view scaler_name(Scaler scaler) {
  switch (scaler) {
  case Scaler::Sharp:
    return "sharp";
  case Scaler::Integer:
    return "integer";
  case Scaler::Nearest:
    break;
  }
  return "nearest";
}

std::optional<Scaler> parse_scaler(std::string_view name) {
  for (Scaler s : {Scaler::Sharp, Scaler::Integer, Scaler::Nearest})
    if (scaler_name(s) == name)
      return s;
  return std::nullopt;
}

} // namespace dos

namespace dos {

Rect default_window_size(int usable_w, int usable_h) {
  const int times = std::max(1, std::min(usable_w * 3 / 4 / 320, usable_h * 3 / 4 / 240));
  return {0, 0, 320 * times, 240 * times};
}

} // namespace dos
