// The program's icon for the desktop: a mosaic of course tiles (fairway, rough, sand, water)
// with a flag on its green, drawn at any size and written as an RGBA PNG, or as source for the
// window's own icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// The icon as a PNG file of size x size pixels.
std::vector<uint8_t> icon_png(int size);
// Its pixels, size x size RGBA (not premultiplied), row by row.
std::vector<uint8_t> icon_pixels(int size);
// The same as C++ source for the window to show as its icon (WINDOW_ICON_SIZE, WINDOW_ICON_RGBA).
std::string icon_source(int size);

} // namespace gen
