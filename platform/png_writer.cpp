// PNG output of screen frames for the key script's snap and the window's screenshot key.
#include "platform/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace dos {

namespace {

// libpng reports errors by longjmp; nothing with a destructor may live across the setjmp, so
// the writing happens in this plain function and the file is closed by the caller.
bool write_rows(std::FILE *out, int width, int height, png_bytep *rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr)
    return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

} // namespace

bool write_png(std::FILE *out, const Frame &frame) {
  if (frame.Width <= 0 || frame.Height <= 0 ||
      frame.Rgb.size() < static_cast<std::size_t>(frame.Width) * frame.Height * 3)
    return false;
  std::vector<png_bytep> rows(static_cast<std::size_t>(frame.Height));
  auto *pixels = const_cast<png_bytep>(frame.Rgb.data());
  for (int y = 0; y < frame.Height; ++y)
    rows[static_cast<std::size_t>(y)] = pixels + static_cast<std::size_t>(y) * frame.Width * 3;
  return write_rows(out, frame.Width, frame.Height, rows.data());
}

bool write_png(const std::filesystem::path &file, const Frame &frame) {
  std::FILE *out = std::fopen(file.c_str(), "wb");
  if (out == nullptr)
    return false;
  bool ok = write_png(out, frame);
  ok = std::fclose(out) == 0 && ok;
  return ok;
}

} // namespace dos
