// The program's icon for the desktop: a mosaic of course tiles (fairway, rough, sand, water)
// with a flag on its green, drawn at any size and written as an RGBA PNG.
#pragma once

#include <cstdint>
#include <vector>

namespace gen {

// The icon as a PNG file of size x size pixels.
std::vector<uint8_t> icon_png(int size);

} // namespace gen
