// Indexed PNG pictures (colour type 3: a palette of up to 256 entries, one index a pixel),
// written with libpng: the screenshots of the hosts and the pictures the program renders.
#pragma once

#include "platform/display.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace dos {

using Rgb8 = std::array<uint8_t, 3>;

// The shape of a pixel, width : height, in the smallest integers; {0, 0} for a picture without
// one (square pixels, no pHYs chunk). The pHYs chunk holds its inverse, pixels per unit across
// and down: a pixel 5 wide and 6 tall is 6 per unit across and 5 down.
struct PixelShape {
  unsigned Wide = 0;
  unsigned Tall = 0;
  friend constexpr bool operator==(const PixelShape &, const PixelShape &) = default;
};

// The shape of a pixel of a width x height picture shown on a 4:3 screen: (4 / 3) / (width /
// height) as wide as it is tall, 4h : 3w. 320x200 gives 5:6, 640x480 1:1, 720x400 20:27.
constexpr PixelShape pixel_shape(int width, int height) {
  if (width <= 0 || height <= 0)
    return {1, 1};
  const long wide = 4L * height;
  const long tall = 3L * width;
  const long g = std::gcd(wide, tall);
  return {static_cast<unsigned>(wide / g), static_cast<unsigned>(tall / g)};
}
static_assert(pixel_shape(320, 200) == PixelShape{5, 6});

struct IndexedImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels; // Width x Height palette indices, row after row from the top
  std::vector<Rgb8> Palette;   // 1..256 entries, 8-bit levels
  PixelShape Shape;            // written into pHYs unless {0, 0}
  int Depth = 0; // bits a pixel: 8, or 0 for the smallest (1, 2, 4 or 8) that holds the palette
};

// The PNG file of `image`. Empty, with the reason in `error`, when the image cannot be written:
// no pixels, no palette or more than 256 entries, an index past the palette.
std::vector<uint8_t> encode_indexed_png(const IndexedImage &image, std::string &error);

// Writes the frame to the open file `out` (which the caller closes) as an 8-bit indexed PNG: its
// pixels as indices, its palette in 8-bit levels (level_8_from_6), and the shape of a pixel of
// its size on a 4:3 screen. False on a write error or a frame without pixels.
bool write_png(std::FILE *out, const IndexedFrame &frame);
// Writes the frame to `file` as write_png does to an open file. The file is written beside
// `file` and takes its place only when complete. Returns false when it cannot be written.
bool write_png(const std::filesystem::path &file, const IndexedFrame &frame);

} // namespace dos
