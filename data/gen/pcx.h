// Writing 256-colour PCX pictures the way common paint programs and image libraries do:
// version 5, run-length encoded, 8 bits in one plane, an even BytesPerLine, PaletteInfo 1,
// runs of at most 63 that end with their line (a value of 192 or more always as a run pair),
// then the marker 12 and the 768-byte palette in 8-bit levels.
#pragma once

#include <cstdint>
#include <vector>

#include "data/gen/image.h"

namespace gen {

// The 128-byte header of an 8-bit, one-plane picture of the given size.
std::vector<uint8_t> pcx_header(int width, int height, const Palette &palette);
// The run-length data of the picture's lines (each padded to the even BytesPerLine with 0).
std::vector<uint8_t> pcx_rle_data(const Image &image);
// The 6-bit palette as the 8-bit levels PCX files carry (0 stays 0, c becomes 4c + 3, the
// levels the toolkit itself writes, so that reading them back gives the same 6-bit values).
std::vector<uint8_t> pcx_palette_levels(const Palette &palette);
// Header, data, marker and palette: a whole file.
std::vector<uint8_t> encode_pcx(const Image &image, const Palette &palette);

} // namespace gen
