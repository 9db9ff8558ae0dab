// The PNG reader. libpng reads the file through a callback over the DOS file layer that never
// goes past the file's end; it stops after the last row of the picture (the chunks after the
// picture data are not needed). Of the ancillary chunks only transparency (tRNS) is read; the
// others (gamma, text, colour profiles) are skipped unread into memory, as none of them means
// anything to the game's files, and libpng's allocations are bounded (common/png_bounds.h).
// Pictures of colours are expanded by libpng's transforms to 8-bit RGBA (16-bit channels keep their
// high byte) and then listed colour by colour.
#include "common/png_reader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <unordered_map>

#include "common/palette_levels.h"
#include "common/png_bounds.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host.h"

namespace tessera {

namespace {

constexpr const char *MAKE_INDEXED =
    "; save it as an indexed (palette) PNG, e.g. GIMP: Image > Mode > Indexed";

// What the decoding shares with libpng's callbacks. Plain data only: libpng leaves its calls by
// longjmp.
struct Decoding {
  int File = 0;
  int64_t Left = 0;       // bytes of the file not yet read
  bool Truncated = false; // a read wanted more than was left
  bool FileError = false; // the file layer failed
  char Message[128] = {}; // libpng's error message
  PictureSize Largest;    // pixels are decoded only up to this size
  png_uint_32 Width = 0;  // from the header
  png_uint_32 Height = 0;
  int ColourType = 0;
  bool Decoded = false;                   // the pixels were read
  std::vector<uint8_t> *Pixels = nullptr; // the caller's, sized here once the size is known
  std::vector<uint8_t> *Rgba = nullptr;   // for a picture of colours: 4 bytes a pixel
  png_byte Alpha[256] = {};               // tRNS of an indexed picture
  int AlphaCount = 0;
};

void read_data(png_structp png, png_bytep data, png_size_t length) {
  auto &d = *static_cast<Decoding *>(png_get_io_ptr(png));
  if (static_cast<int64_t>(length) > d.Left) {
    d.Truncated = true;
    png_error(png, "the file ends early");
  }
  bool failed = false;
  try {
    dos::get_bytes(d.File, data, length);
  } catch (const dos::DosError &) {
    failed = true; // the exception is finished with before libpng's jump
  }
  if (failed) {
    d.FileError = true;
    png_error(png, "the file could not be read");
  }
  d.Left -= static_cast<int64_t>(length);
}

void on_error(png_structp png, png_const_charp message) {
  auto &d = *static_cast<Decoding *>(png_get_error_ptr(png));
  std::strncpy(d.Message, message, sizeof d.Message - 1);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Reads a picture of colours within `d.Largest` as 8-bit RGBA into d.Rgba.
void decode_colours(png_structp png, png_infop info, Decoding &d) {
  png_set_strip_16(png); // 16 bits a channel: the high byte
  png_set_expand(png);   // grey of 1, 2 or 4 bits to 8, a tRNS colour to alpha
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(d.Width) * 4)
    png_error(png, "unexpected row layout");
  const std::size_t row_bytes = static_cast<std::size_t>(d.Width) * 4;
  d.Rgba->assign(row_bytes * d.Height, 0);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < d.Height; ++y)
      png_read_row(png, d.Rgba->data() + row_bytes * y, nullptr);
  d.Decoded = true;
}

// Reads the header and palette into `d` and `palette`, then, for a picture within `d.Largest`,
// its rows. False on an error (d.Message says which). Nothing with a destructor lives here, as
// libpng leaves by longjmp.
bool decode(png_structp png, png_infop info, Decoding &d, png_colorp palette, int &colours) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_read_fn(png, &d, read_data);
  skip_unneeded_chunks(png, true);
  // The sides are checked here, with a message of our own.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(png, info);

  int bit_depth = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &d.Width, &d.Height, &bit_depth, &d.ColourType, &interlace, nullptr,
               nullptr);
  if (d.Width > MAX_PICTURE_SIDE || d.Height > MAX_PICTURE_SIDE)
    return true;
  const bool within = d.Width <= static_cast<png_uint_32>(d.Largest.Width) &&
                      d.Height <= static_cast<png_uint_32>(d.Largest.Height);
  if (d.ColourType != PNG_COLOR_TYPE_PALETTE) {
    if (within)
      decode_colours(png, info, d);
    return true;
  }
  png_colorp entries = nullptr;
  colours = 0;
  png_get_PLTE(png, info, &entries, &colours);
  colours = std::clamp(colours, 0, 256);
  std::memcpy(palette, entries, sizeof(png_color) * static_cast<std::size_t>(colours));
  png_bytep alpha = nullptr;
  if (png_get_tRNS(png, info, &alpha, &d.AlphaCount, nullptr) != 0 && alpha != nullptr) {
    d.AlphaCount = std::clamp(d.AlphaCount, 0, 256);
    std::memcpy(d.Alpha, alpha, static_cast<std::size_t>(d.AlphaCount));
  } else {
    d.AlphaCount = 0;
  }
  if (!within)
    return true;

  png_set_packing(png); // 1, 2 and 4 bits a pixel become a byte each
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  d.Pixels->assign(static_cast<std::size_t>(d.Width) * d.Height, 0);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < d.Height; ++y)
      png_read_row(png, d.Pixels->data() + static_cast<std::size_t>(y) * d.Width, nullptr);
  d.Decoded = true;
  return true;
}

std::string kind_of(int colour_type) {
  switch (colour_type) {
  case PNG_COLOR_TYPE_GRAY:
    return "a grey-level picture";
  case PNG_COLOR_TYPE_GRAY_ALPHA:
    return "a grey-level picture with alpha";
  case PNG_COLOR_TYPE_RGB_ALPHA:
    return "an RGB picture with alpha";
  default:
    return "an RGB picture";
  }
}

constexpr const char *HEX_DIGITS = "0123456789ABCDEF";
// The key of the one entry all pixels of an alpha below 255 share: no 6-bit colour has it.
constexpr uint32_t TRANSPARENT_KEY = 1u << 24;

std::string hex_colour(const uint8_t *rgb) {
  std::string text = "#";
  for (int k = 0; k < 3; ++k) {
    text += HEX_DIGITS[rgb[k] >> 4];
    text += HEX_DIGITS[rgb[k] & 0xF];
  }
  return text;
}

// Lists the colours of the RGBA pixels at 6-bit levels as the picture's palette, each pixel
// becoming the index of its colour; every pixel of an alpha below 255 takes one entry of its
// own. Gives the refusal when there are more than 256 entries.
std::string list_colours(const std::vector<uint8_t> &rgba, const std::string &name,
                         IndexedPicture &picture) {
  std::unordered_map<uint32_t, uint8_t> index_of;
  const std::size_t count = rgba.size() / 4;
  picture.Pixels.assign(count, 0);
  int entries = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const uint8_t *p = rgba.data() + 4 * i;
    const bool opaque = p[3] == 255;
    const uint32_t key = opaque ? static_cast<uint32_t>(level_6_from_8(p[0])) << 16 |
                                      static_cast<uint32_t>(level_6_from_8(p[1])) << 8 |
                                      level_6_from_8(p[2])
                                : TRANSPARENT_KEY;
    const auto found = index_of.find(key);
    if (found != index_of.end()) {
      picture.Pixels[i] = found->second;
      continue;
    }
    if (entries == 256) {
      const std::size_t x = i % static_cast<std::size_t>(picture.Width);
      const std::size_t y = i / static_cast<std::size_t>(picture.Width);
      return name + " is " + picture.Source.Kind +
             " of more than 256 colours at 6-bit levels (the 257th is " + hex_colour(p) +
             ", first at (" + std::to_string(x) + ", " + std::to_string(y) +
             ")); a palette holds 256, so it cannot be mapped onto one exactly";
    }
    const auto entry = static_cast<uint8_t>(entries++);
    index_of.emplace(key, entry);
    std::memcpy(picture.Palette.data() + 3 * entry, p, 3);
    std::memcpy(picture.Source.Colours.data() + 3 * entry, p, 3);
    if (!opaque)
      picture.Source.Alpha[entry] = p[3];
    picture.Pixels[i] = entry;
  }
  picture.Colours = entries;
  return "";
}

void put16(std::vector<uint8_t> &out, std::size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Appends one line run-length encoded: runs of up to 63, a byte of 192 or more always as a run.
void encode_line(const uint8_t *line, std::size_t n, std::vector<uint8_t> &out) {
  std::size_t i = 0;
  while (i < n) {
    const uint8_t v = line[i];
    std::size_t run = 1;
    while (i + run < n && run < 63 && line[i + run] == v)
      ++run;
    if (run > 1 || v >= 192)
      out.push_back(static_cast<uint8_t>(192 + run));
    out.push_back(v);
    i += run;
  }
}

} // namespace

PngReading read_indexed_png(int file, const std::string &name, PictureSize largest) {
  PngReading reading;
  const int64_t length = dos::file_length(file);
  if (length == 0) {
    reading.Refusal = name + " is empty";
    return reading;
  }
  // The signature, then the header chunk's length, type, width and height.
  uint8_t start[24] = {};
  const std::size_t head = static_cast<std::size_t>(std::min<int64_t>(length, 24));
  dos::seek(file, 1);
  dos::get_bytes(file, start, head);
  if (png_sig_cmp(start, 0, std::min<std::size_t>(head, 8)) != 0) {
    reading.Refusal = name + " is not a PNG file";
    return reading;
  }
  if (head < 24) {
    reading.Refusal = name + " is truncated";
    return reading;
  }
  const png_uint_32 width = png_get_uint_32(start + 16);
  const png_uint_32 height = png_get_uint_32(start + 20);
  if (std::memcmp(start + 12, "IHDR", 4) == 0 && (width == 0 || height == 0)) {
    reading.Refusal = name + " has no pixels (it is " + std::to_string(width) + "x" +
                      std::to_string(height) + ")";
    return reading;
  }
  const std::string overrun = png_chunk_overrun(static_cast<uint64_t>(length),
                                                [file](uint64_t at, uint8_t *out, std::size_t n) {
                                                  try {
                                                    dos::seek(file, static_cast<int64_t>(at) + 1);
                                                    dos::get_bytes(file, out, n);
                                                    return true;
                                                  } catch (const dos::DosError &) {
                                                    return false;
                                                  }
                                                });
  if (!overrun.empty()) {
    reading.Refusal = name + " is damaged or cut short: " + overrun;
    return reading;
  }
  dos::seek(file, 9);

  IndexedPicture picture;
  Decoding d;
  d.File = file;
  d.Left = length - 8;
  d.Largest = largest;
  d.Pixels = &picture.Pixels;
  std::vector<uint8_t> rgba;
  d.Rgba = &rgba;
  png_color palette[256] = {};
  int colours = 0;

  PngMemory memory;
  png_structp png = create_bounded_png_reader(memory, &d, on_error, on_warning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    reading.Refusal = name + " could not be read: out of memory";
    return reading;
  }
  png_set_sig_bytes(png, 8);
  const bool ok = decode(png, info, d, palette, colours);
  png_destroy_read_struct(&png, &info, nullptr);

  if (!ok) {
    if (d.Truncated)
      reading.Refusal = name + " is truncated";
    else if (d.FileError)
      reading.Refusal = name + " could not be read";
    else if (memory.Exceeded)
      reading.Refusal = name + ": " + png_budget_refusal();
    else
      reading.Refusal = name + " is a damaged PNG file (" + d.Message + ")";
    return reading;
  }
  if (d.Width > MAX_PICTURE_SIDE || d.Height > MAX_PICTURE_SIDE) {
    reading.Refusal = name + " is " + std::to_string(d.Width) + "x" + std::to_string(d.Height) +
                      " pixels; a picture can have at most " + std::to_string(MAX_PICTURE_SIDE) +
                      " pixels a side";
    return reading;
  }
  picture.Width = static_cast<int>(d.Width);
  picture.Height = static_cast<int>(d.Height);
  picture.Source.Width = picture.Width;
  if (d.ColourType != PNG_COLOR_TYPE_PALETTE) {
    picture.Source.TrueColour = true;
    picture.Source.Kind = kind_of(d.ColourType);
    if (d.Decoded) {
      reading.Refusal = list_colours(rgba, name, picture);
      if (!reading.Refusal.empty())
        return reading;
    }
  } else {
    picture.Source.Kind = "an indexed picture";
    picture.Colours = colours;
    for (int i = 0; i < colours; ++i) {
      picture.Palette[3 * i] = palette[i].red;
      picture.Palette[3 * i + 1] = palette[i].green;
      picture.Palette[3 * i + 2] = palette[i].blue;
    }
    std::copy_n(d.Alpha, d.AlphaCount, picture.Source.Alpha.begin());
  }
  if (!d.Decoded)
    picture.Pixels.clear();
  reading.Picture = std::move(picture);
  return reading;
}

std::vector<uint8_t> pcx_file_of(const IndexedPicture &picture) {
  const int line_bytes = picture.Width + picture.Width % 2;
  std::vector<uint8_t> out(sizeof(PcxHeaderRecord), 0);
  out[0] = 10; // manufacturer
  out[1] = 5;  // version
  out[2] = 1;  // run-length encoding
  out[3] = 8;  // bits a pixel
  put16(out, 8, picture.Width - 1);
  put16(out, 10, picture.Height - 1);
  std::memcpy(out.data() + 16, picture.Palette.data(), 48);
  out[65] = 1; // planes
  put16(out, 66, line_bytes);
  put16(out, 68, 1); // a colour palette

  if (!picture.Pixels.empty()) {
    std::vector<uint8_t> line(static_cast<std::size_t>(line_bytes), 0);
    for (int y = 0; y < picture.Height; ++y) {
      std::memcpy(line.data(), picture.Pixels.data() + static_cast<std::size_t>(y) * picture.Width,
                  static_cast<std::size_t>(picture.Width));
      encode_line(line.data(), line.size(), out);
    }
  }
  out.push_back(PCX_PALETTE_MARKER);
  out.insert(out.end(), picture.Palette.begin(), picture.Palette.end());
  return out;
}

std::string not_indexed_refusal(const std::string &name, const PictureSource &source) {
  return name + " is " + source.Kind + MAKE_INDEXED;
}

bool is_png_name(const std::string &path) {
  return dos::ascii_lower(dos::dos_extension(path)) == "png";
}

PictureOpening read_picture_header(const std::string &path, PictureFormats formats,
                                   PictureSize largest) {
  PictureOpening opening;
  if (formats == PictureFormats::PcxOnly) {
    opening.Picture = read_pcx_header(path);
    return opening;
  }
  if (!is_png_name(path)) {
    // The menu's reader ends the program on a version-5 picture too short to hold a palette
    // tail; the command line reads one of fewer than 256 colours with the colours of its header
    // and names what is wrong with one of 256.
    const int file = dos::open_existing(path);
    const int64_t length = dos::file_length(file);
    uint8_t head[66] = {};
    dos::get_bytes(file, head, static_cast<std::size_t>(std::min<int64_t>(length, sizeof head)));
    if (length < PCX_PALETTE_TAIL_BYTES && head[1] == 5 && head[3] == 8 && head[65] <= 1) {
      dos::close_file(file);
      opening.Refusal = path + " is a 256-colour PCX picture of only " + std::to_string(length) +
                        " bytes: it cannot hold the 769-byte palette such a picture ends in (the "
                        "marker 12 and 768 bytes), so it is cut short or not a PCX picture";
      return opening;
    }
    opening.Picture = read_pcx_header_from(file, ShortTail::HeaderColours);
    return opening;
  }
  const int file = dos::open_existing(path);
  PngReading png = read_indexed_png(file, path, largest);
  dos::close_file(file);
  if (!png.Picture) {
    opening.Refusal = std::move(png.Refusal);
    return opening;
  }
  opening.Picture = read_pcx_header_from(dos::open_memory_file(pcx_file_of(*png.Picture)));
  opening.Picture->Source = png.Picture->Source;
  return opening;
}

} // namespace tessera
