// Indexed PNG pictures (colour type 3: a palette of up to 256 entries, one index a pixel),
// written with libpng into memory; the caller writes the bytes to a file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessera {

using Rgb8 = std::array<uint8_t, 3>;

struct IndexedImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels; // Width x Height palette indices, row after row from the top
  std::vector<Rgb8> Palette;   // 1..256 entries, 8-bit levels
  // The shape of a pixel (width : height) for the pHYs chunk; 0 writes none (square pixels).
  int AspectX = 0;
  int AspectY = 0;
};

// The PNG file of `image`, at the smallest bit depth (1, 2, 4 or 8) that holds every index of
// its palette. Empty, with the reason in `error`, when the image cannot be written: no pixels,
// no palette or more than 256 entries, an index past the palette.
std::vector<uint8_t> encode_indexed_png(const IndexedImage &image, std::string &error);

} // namespace tessera
