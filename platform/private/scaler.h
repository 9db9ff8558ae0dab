// Where the window puts the picture and how it enlarges it: pure arithmetic on sizes, shared by
// the window host and its tests (nothing here knows the window library).
//
// Every mode is shown with a 4:3 aspect. Three scalers:
//   sharp    the picture fills the largest 4:3 area that fits; the source is first enlarged by
//            the largest whole multiples that fit (nearest neighbour, each axis on its own),
//            then one linear step takes it to the area, so every source row and column keeps
//            the same visible weight and only the seams between them are blended.
//   integer  whole multiples only, each axis on its own, chosen to come closest to 4:3 (for
//            320x200 the 5:6 pair, 1600x1200, where it fits), black borders round it.
//   nearest  nearest neighbour into the largest whole multiple of 320x240 that fits, the area
//            the 320x200 modes get with three or four pixels to a row.
// A window too small for the mode at its own size gets it shrunk linearly into the 4:3 area
// (`nearest`: into its area).
#pragma once

#include <optional>
#include <string_view>

namespace dos {

enum class Scaler { Sharp, Integer, Nearest };

struct Rect {
  int X = 0;
  int Y = 0;
  int W = 0;
  int H = 0;
  bool operator==(const Rect &) const = default;
};

struct PictureLayout {
  Rect Dest;         // where the picture goes in the window's pixels
  int PrescaleX = 1; // whole multiples the source is enlarged by with nearest neighbour first
  int PrescaleY = 1;
  bool Linear = false; // the step from the enlarged source to dest filters linearly
  bool operator==(const PictureLayout &) const = default;
};

// The layout of a source_w x source_h picture (320x200, 640x480, or the text screen's 720x400)
// in an output of out_w x out_h pixels, centred.
PictureLayout layout_picture(Scaler scaler, int source_w, int source_h, int out_w, int out_h);

struct Point {
  int X = 0;
  int Y = 0;
  bool operator==(const Point &) const = default;
};

// The source pixel shown at output pixel (x, y) of a layout of a source_w x source_h picture;
// nothing on the black round the picture.
std::optional<Point> source_pixel_at(const PictureLayout &layout, int source_w, int source_h, int x,
                                     int y);

// The largest 4:3 rectangle that fits the output, centred.
Rect aspect_area(int out_w, int out_h);

Scaler next_scaler(Scaler scaler); // sharp, integer, nearest, then sharp again
std::string_view scaler_name(Scaler scaler);
std::optional<Scaler> parse_scaler(std::string_view name); // "sharp", "integer", "nearest"

} // namespace dos

namespace dos {

// The window's size when the settings keep none: the largest whole multiple of 320x240 that fits
// in about two thirds of the display's usable area (three quarters each way, so that the usual
// 1280x1024 and 1920x1080 desktops keep 960x720 and a high-density one gets a window it can
// read), at least 320x240.
Rect default_window_size(int usable_w, int usable_h);

} // namespace dos
