// Indexed PNG output. libpng writes through a callback that appends to a byte vector: render
// hands the bytes to the DOS file layer like every other output of the program, the hosts write
// screenshots to a host file.
#include "platform/png_writer.h"

#include "platform/palette.h"

#include <png.h>

#include <csetjmp>
#include <new>
#include <system_error>

namespace dos {

namespace {

struct Sink {
  std::vector<uint8_t> *Bytes = nullptr;
  char Error[128] = {}; // libpng's message, copied: its own buffer goes with the write struct
};

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto *sink = static_cast<Sink *>(png_get_io_ptr(png));
  try {
    sink->Bytes->insert(sink->Bytes->end(), data, data + length);
  } catch (const std::bad_alloc &) {
    png_error(png, "out of memory");
  }
}

void no_flush(png_structp) {}

void keep_error(png_structp png, png_const_charp message) {
  auto *sink = static_cast<Sink *>(png_get_error_ptr(png));
  std::snprintf(sink->Error, sizeof sink->Error, "%s", message);
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

int smallest_depth(std::size_t entries) {
  if (entries <= 2)
    return 1;
  if (entries <= 4)
    return 2;
  if (entries <= 16)
    return 4;
  return 8;
}

// libpng reports errors by longjmp; nothing with a destructor lives in this function, and the
// rows (packed to the bit depth) are prepared by the caller.
bool write_rows(Sink &sink, const IndexedImage &image, const png_color *palette, int depth,
                png_bytep *rows) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, keep_error, ignore_warning);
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
  png_set_write_fn(png, &sink, append_bytes, no_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width),
               static_cast<png_uint_32>(image.Height), depth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(image.Palette.size()));
  // Pixels per unit are the inverse of the pixel's shape: as many across as a pixel is tall.
  if (image.Shape.Wide > 0 && image.Shape.Tall > 0)
    png_set_pHYs(png, info, image.Shape.Tall, image.Shape.Wide, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

} // namespace

std::vector<uint8_t> encode_indexed_png(const IndexedImage &image, std::string &error) {
  std::vector<uint8_t> out;
  const std::size_t entries = image.Palette.size();
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height) {
    error = "the picture has no pixels";
    return out;
  }
  if (entries == 0 || entries > 256) {
    error = "an indexed PNG holds 1 to 256 colours";
    return out;
  }
  for (uint8_t index : image.Pixels)
    if (index >= entries) {
      error = "a pixel names colour " + std::to_string(index) + " of a palette of " +
              std::to_string(entries);
      return out;
    }

  const int depth = image.Depth == 8 ? 8 : smallest_depth(entries);
  const int per_byte = 8 / depth;
  const std::size_t row_bytes = (static_cast<std::size_t>(image.Width) + per_byte - 1) / per_byte;
  std::vector<uint8_t> packed(row_bytes * image.Height, 0);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.Height));
  for (int y = 0; y < image.Height; ++y) {
    uint8_t *row = packed.data() + row_bytes * y;
    rows[static_cast<std::size_t>(y)] = row;
    const uint8_t *src = image.Pixels.data() + static_cast<std::size_t>(image.Width) * y;
    for (int x = 0; x < image.Width; ++x) {
      // The leftmost pixel goes into the high bits of its byte.
      const int shift = 8 - depth * (x % per_byte + 1);
      row[x / per_byte] |= static_cast<uint8_t>(src[x] << shift);
    }
  }
  std::vector<png_color> palette(entries);
  for (std::size_t i = 0; i < entries; ++i)
    palette[i] = {image.Palette[i][0], image.Palette[i][1], image.Palette[i][2]};

  Sink sink;
  sink.Bytes = &out;
  if (!write_rows(sink, image, palette.data(), depth, rows.data())) {
    error = sink.Error[0] != 0 ? sink.Error : "libpng could not be started";
    out.clear();
  }
  return out;
}

bool write_png(std::FILE *out, const IndexedFrame &frame) {
  if (frame.Width <= 0 || frame.Height <= 0 || frame.Colours < 1 || frame.Colours > 256 ||
      frame.Pixels.size() < static_cast<std::size_t>(frame.Width) * frame.Height)
    return false;
  IndexedImage image;
  image.Width = frame.Width;
  image.Height = frame.Height;
  image.Pixels.assign(frame.Pixels.begin(),
                      frame.Pixels.begin() +
                          static_cast<std::ptrdiff_t>(frame.Width) * frame.Height);
  for (int i = 0; i < frame.Colours; ++i) {
    const auto level = [&](int k) {
      return level_8_from_6(frame.Palette[static_cast<std::size_t>(3 * i + k)] & 0x3F);
    };
    image.Palette.push_back({level(0), level(1), level(2)});
  }
  image.Shape = pixel_shape(frame.Width, frame.Height);
  image.Depth = 8; // a screenshot keeps a byte a pixel whatever its mode's colours
  std::string error;
  const std::vector<uint8_t> bytes = encode_indexed_png(image, error);
  return !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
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
