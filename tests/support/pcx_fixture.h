// PCX pictures the tests make for themselves: a header of chosen fields and run-length encoded
// lines, written the way a careful writer of the published format writes them.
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

// A whole picture: its header, its decoded lines and its 256-colour tail. Made this way it says
// 72 dpi and a colour palette, as most writers do.
struct PcxPicture : PcxFields {
  PcxPicture() {
    Hdpi = 72;
    Vdpi = 72;
    PaletteInfo = 1;
  }
  std::vector<uint8_t> Lines; // decoded bytes: (ymax - ymin + 1) lines of planes * bytes_per_line
  std::optional<std::array<uint8_t, 768>> Palette; // written after the marker 12 when set
};

// The 128 header bytes.
std::vector<uint8_t> header(const PcxFields &fields);

// One line as a writer encodes it: runs of at most 63 that end with the line, bytes of 192 and
// more always as a run.
void encode_line(std::vector<uint8_t> &out, const uint8_t *line, std::size_t n);

// The file bytes: header, the lines (of planes * bytes_per_line bytes each) encoded one by one,
// then 12 and the tail when there is one.
std::vector<uint8_t> encode(const PcxFields &fields, const std::vector<uint8_t> &lines,
                            const std::array<uint8_t, 768> *tail);
std::vector<uint8_t> encode_pcx(const PcxPicture &picture);
void write_pcx(const fs::path &path, const PcxPicture &picture);

// A whole 8-bit picture of width x height from its pixels (row after row): one encoded line of
// bytes_per_line (width when 0) a row whatever the planes say, padded with zeros, then the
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
