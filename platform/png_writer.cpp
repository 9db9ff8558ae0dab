// PNG output of the screen for the key script's snap and the window's screenshot key: one file
// with the exact pixels and the DAC's colours, which a viewer scales by the pixel aspect it
// carries.
#include "platform/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <numeric>
#include <system_error>
#include <vector>

namespace dos {

namespace {

// libpng reports errors by longjmp; nothing with a destructor may live across the setjmp, so
// the writing happens in this plain function and the file is closed by the caller.
bool write_rows(std::FILE *out, const IndexedFrame &frame, const png_color *palette,
                png_bytep *rows) {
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
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.Width),
               static_cast<png_uint_32>(frame.Height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, frame.Colours);
  const PixelAspect aspect = pixel_aspect(frame.Width, frame.Height);
  png_set_pHYs(png, info, aspect.Across, aspect.Down, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

} // namespace

PixelAspect pixel_aspect(int width, int height) {
  if (width <= 0 || height <= 0)
    return {};
  // On a 4:3 screen a pixel is (4 / 3) / (width / height) as wide as it is tall: 4h : 3w.
  const long wide = 4L * height;
  const long tall = 3L * width;
  const long g = std::gcd(wide, tall);
  return {static_cast<unsigned>(tall / g), static_cast<unsigned>(wide / g)};
}

bool write_png(std::FILE *out, const IndexedFrame &frame) {
  if (frame.Width <= 0 || frame.Height <= 0 || frame.Colours < 1 || frame.Colours > 256 ||
      frame.Pixels.size() < static_cast<std::size_t>(frame.Width) * frame.Height)
    return false;
  png_color palette[256] = {};
  for (int i = 0; i < frame.Colours; ++i) {
    const auto level = [&](int k) {
      const uint8_t c = frame.Palette[static_cast<std::size_t>(3 * i + k)] & 0x3F;
      return static_cast<png_byte>((c << 2) | (c >> 4));
    };
    palette[i] = {level(0), level(1), level(2)};
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(frame.Height));
  auto *pixels = const_cast<png_bytep>(frame.Pixels.data());
  for (int y = 0; y < frame.Height; ++y)
    rows[static_cast<std::size_t>(y)] = pixels + static_cast<std::size_t>(y) * frame.Width;
  return write_rows(out, frame, palette, rows.data());
}

bool write_png(const std::filesystem::path &file, const IndexedFrame &frame) {
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  std::FILE *out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr)
    return false;
  bool ok = write_png(out, frame);
  ok = std::fclose(out) == 0 && ok;
  std::error_code ec;
  if (ok)
    std::filesystem::rename(temporary, file, ec);
  if (!ok || ec) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

} // namespace dos
