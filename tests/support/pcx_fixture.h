// The one builder of the PCX pictures the tests and benchmarks make for themselves: a header of
// chosen fields and lines encoded the way a careful writer of the published format writes them,
// or every byte a literal, as tessera's background-to-PCX writer does.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace pcx_fixture {

namespace fs = std::filesystem;

// The header fields a test chooses; the rest of the 128 bytes are zero.
struct PcxFields {
  uint8_t Version = 5;
  uint8_t BitsPerPixel = 8;
  uint8_t Planes = 1;
  int16_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
  int16_t Hdpi = 0, Vdpi = 0;
  int16_t BytesPerLine = 0;
  int16_t PaletteInfo = 0;
  std::array<uint8_t, 48> Colormap{};
};

// How the lines' bytes are written.
enum class Encoding {
  Runs,     // runs of at most 63 that end with their line, bytes of 192 and more always as a run
  Literals, // every byte on its own, a run of one for bytes of 192 and more
};

// A whole picture: its header, its decoded lines and its 256-colour tail. Made with no fields it
// says 72 dpi and a colour palette, as most writers do; made from fields, it says what they say.
struct PcxPicture : PcxFields {
  PcxPicture() {
    Hdpi = 72;
    Vdpi = 72;
    PaletteInfo = 1;
  }
  explicit PcxPicture(const PcxFields &fields) : PcxFields(fields) {}
  std::vector<uint8_t> Lines; // decoded bytes: (ymax - ymin + 1) lines of planes * bytes_per_line
  std::optional<std::array<uint8_t, 768>> Palette; // written after the marker 12 when set
  Encoding LineEncoding = Encoding::Runs;
};

// The 128 header bytes.
std::vector<uint8_t> header(const PcxFields &fields);

// The file bytes: the header, the lines (of planes * bytes_per_line bytes each) encoded one by
// one, then 12 and the tail when there is one.
std::vector<uint8_t> encode_pcx(const PcxPicture &picture);
void write_pcx(const fs::path &path, const PcxPicture &picture);

// The file bytes of a whole picture of width x height from its pixels (row after row): a line a
// row, of planes * bytes_per_line (width when 0) bytes, the row's pixels then zeros, and the
// palette tail when one is given.
std::vector<uint8_t> picture(PcxFields fields, const std::vector<uint8_t> &pixels, int width,
                             int height, const std::array<uint8_t, 768> *tail);

// An 8-bit, one-plane picture of version 5 whose pixel (x, y) is pixel(x, y), lines padded to an
// even length, with the sample palette as its tail unless `with_palette` is false.
PcxPicture indexed_picture(int width, int height, const std::function<uint8_t(int, int)> &pixel,
                           bool with_palette = true);

// A picture of `bits_per_pixel` and `planes`, width x height pixels, from its decoded lines
// (height lines of planes * bytes_per_line bytes), version 5 and no palette tail.
PcxPicture packed_picture(uint8_t bits_per_pixel, uint8_t planes, int width, int height,
                          int bytes_per_line, std::vector<uint8_t> lines);

// A recognisable 256-colour palette: entry i is i, 255 - i, 4 * (i % 64) + 3.
std::array<uint8_t, 768> sample_palette();

// Pixels that exercise every value and runs of many lengths.
std::vector<uint8_t> pattern(int width, int height, unsigned seed = 1);

} // namespace pcx_fixture
