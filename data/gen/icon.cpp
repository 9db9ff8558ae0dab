/*
 * Draws the icon as a function of position and turns it into pixels, a PNG or C++ source text. The
 * picture is defined on a unit square, so the size only decides how finely it is sampled.
 * icon_pixels averages several samples of icon_at for each pixel, and both icon_png and
 * icon_source start from its bytes, so the two outputs show the same picture. The PNG is built in
 * memory through a libpng write callback.
 */
#include "data/gen/icon.h"

#include <png.h>

#include <array>
#include <cmath>
#include <stdexcept>

namespace gen {

namespace {

struct Rgba {
  double R = 0, G = 0, B = 0, A = 0; // 0..1, not premultiplied
};

// Paints `top` over `under`.
Rgba over(const Rgba &top, const Rgba &under) {
  const double a = top.A + under.A * (1 - top.A);
  // Where both layers are fully transparent there is no colour to recover, and mix would divide by
  // zero.
  if (a <= 0)
    return {};
  auto mix = [&](double t, double u) { return (t * top.A + u * under.A * (1 - top.A)) / a; };
  return {mix(top.R, under.R), mix(top.G, under.G), mix(top.B, under.B), a};
}

Rgba rgb(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0, 1.0};
}

// Inside a rectangle with rounded corners of radius r (unit coordinates).
bool in_rounded(double x, double y, double x1, double y1, double x2, double y2, double r) {
  if (x < x1 || x > x2 || y < y1 || y > y2)
    return false;
  // The nearest point of the rectangle shrunk by r on each side; being within r of it rounds only
  // the corners. For the board, the point (0.03, 0.03) is measured from (0.19, 0.19), about 0.226
  // away, so it falls outside the 0.16 radius.
  const double cx = std::fmin(std::fmax(x, x1 + r), x2 - r);
  const double cy = std::fmin(std::fmax(y, y1 + r), y2 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The icon at a point of the unit square (x right, y down).
Rgba icon_at(double x, double y) {
  Rgba c;
  // The board: a dark rounded square behind the tiles.
  if (in_rounded(x, y, 0.03, 0.03, 0.97, 0.97, 0.16))
    c = rgb(36, 44, 40);
  // Four by four tiles with grout between them.
  static const std::array<Rgba, 16> tiles = {
      rgb(70, 150, 200),  rgb(90, 170, 215),  rgb(64, 140, 70),   rgb(50, 120, 58),
      rgb(78, 160, 82),   rgb(120, 190, 90),  rgb(110, 185, 95),  rgb(64, 140, 70),
      rgb(222, 200, 140), rgb(120, 190, 90),  rgb(140, 205, 100), rgb(110, 185, 95),
      rgb(50, 120, 58),   rgb(230, 210, 150), rgb(78, 160, 82),   rgb(50, 120, 58)};
  // A step of 0.20 with tiles 0.17 wide leaves 0.03 of the board showing as grout; the last tile
  // ends at 0.87.
  const double start = 0.10, step = 0.20, tile = 0.17;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      const double tx = start + col * step, ty = start + row * step;
      if (in_rounded(x, y, tx, ty, tx + tile, ty + tile, 0.03))
        c = over(tiles[static_cast<std::size_t>(row) * 4 + static_cast<std::size_t>(col)], c);
    }
  // The hole on the green, the pin and its flag.
  const double hx = 0.62, hy = 0.70;
  // An ellipse with half-axes 0.06 and 0.03, the square roots of the divisors. Later shapes cover
  // earlier ones, so the pin must follow it.
  if ((x - hx) * (x - hx) / 0.0036 + (y - hy) * (y - hy) / 0.0009 <= 1)
    c = over(rgb(20, 30, 20), c);
  if (x >= hx - 0.012 && x <= hx + 0.012 && y >= 0.20 && y <= hy)
    c = over(rgb(245, 245, 240), c);
  const double fy = (y - 0.20) / 0.18; // the flag: a triangle off the top of the pin
  // The flag is widest, 0.26, at half its height (fy = 0.5) and narrows to nothing at fy 0 and 1.
  if (fy >= 0 && fy <= 1 && x >= hx + 0.012 && x <= hx + 0.012 + 0.26 * (1 - std::fabs(2 * fy - 1)))
    c = over(rgb(220, 50, 45), c);
  return c;
}

// Four by four samples a pixel smooth the edges.
constexpr int ICON_SAMPLES = 4;

void write_to_vector(png_structp png, png_bytep data, png_size_t length) {
  auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

} // namespace

std::vector<uint8_t> icon_pixels(int size) {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < ICON_SAMPLES; ++sy)
        for (int sx = 0; sx < ICON_SAMPLES; ++sx) {
          const Rgba s = icon_at((px + (sx + 0.5) / ICON_SAMPLES) / size,
                                 (py + (sy + 0.5) / ICON_SAMPLES) / size);
          // Colours are weighted by alpha so that transparent samples, which are black, don't
          // darken the edges.
          r += s.R * s.A, g += s.G * s.A, b += s.B * s.A, a += s.A;
        }
      uint8_t *p = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
      // Colour is divided by the summed alpha, but alpha by the sample count. With 8 of 16 samples
      // on the board, red stays 36 and alpha becomes 128.
      const double n = ICON_SAMPLES * ICON_SAMPLES;
      p[0] = static_cast<uint8_t>(a > 0 ? std::lround(255 * r / a) : 0);
      p[1] = static_cast<uint8_t>(a > 0 ? std::lround(255 * g / a) : 0);
      p[2] = static_cast<uint8_t>(a > 0 ? std::lround(255 * b / a) : 0);
      p[3] = static_cast<uint8_t>(std::lround(255 * a / n));
    }
  return pixels;
}

std::vector<uint8_t> icon_png(int size) {
  const std::vector<uint8_t> pixels = icon_pixels(size);
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The order matters: png_jmpbuf needs a valid png. A libpng error in the calls below jumps back
  // here with a nonzero value, so it ends in the same cleanup and exception.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot encode the icon");
  }
  png_set_write_fn(png, &out, write_to_vector, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, const_cast<png_bytep>(&pixels[static_cast<std::size_t>(y) * size * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string icon_source(int size) {
  const std::vector<uint8_t> pixels = icon_pixels(size);
  std::string out = "// Drawn by make_data: the window's icon, " + std::to_string(size) + "x" +
                    std::to_string(size) + " RGBA, row by row.\n";
  out += "constexpr int WINDOW_ICON_SIZE = " + std::to_string(size) + ";\n";
  out += "constexpr unsigned char WINDOW_ICON_RGBA[] = {";
  // Twenty-four values, six pixels, go on each line.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    out += (i % 24 == 0 ? "\n    " : " ") + std::to_string(pixels[i]) + ",";
  out += "\n};\n";
  return out;
}

} // namespace gen
