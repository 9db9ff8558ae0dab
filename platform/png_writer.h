// Screenshots as PNG files: 8-bit indexed pictures of the screen with its palette, written with
// libpng.
#pragma once

#include "platform/display.h"

#include <cstdio>
#include <filesystem>

namespace dos {

// The pixel aspect of a picture of width x height shown on a 4:3 screen, as the pHYs chunk gives
// it: pixels per unit across and down (the ratio of a pixel's width to its height is down :
// across), the smallest integers. 320x200 gives 6 across and 5 down (a pixel 5:6).
struct PixelAspect {
  unsigned Across = 1;
  unsigned Down = 1;
};
PixelAspect pixel_aspect(int width, int height);

// Writes the frame to the open file `out` (which the caller closes) as an 8-bit indexed PNG: its
// pixels as indices, its palette made 8-bit by bit replication ((c << 2) | (c >> 4), so 63 gives
// 255), and a pHYs chunk (unit unknown) with the pixel aspect of the mode. False on a write
// error or a frame without pixels.
bool write_png(std::FILE *out, const IndexedFrame &frame);
// Writes the frame to `file` as write_png does to an open file. The file is written beside
// `file` and takes its place only when complete. Returns false when it cannot be written.
bool write_png(const std::filesystem::path &file, const IndexedFrame &frame);

} // namespace dos
