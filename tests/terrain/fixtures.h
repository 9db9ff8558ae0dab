// Fixtures the terrain and pictor tests build for themselves: PCX pictures written by a small
// encoder of the published format, and the files a tessera run needs in its start folder.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fixtures {

namespace fs = std::filesystem;

struct PcxPicture {
  uint8_t version = 5;
  uint8_t bits_per_pixel = 8;
  uint8_t planes = 1;
  int16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  int16_t bytes_per_line = 0;
  std::array<uint8_t, 48> colormap{};
  std::vector<uint8_t> lines; // decoded bytes: (ymax - ymin + 1) lines of planes * bytes_per_line
  std::optional<std::array<uint8_t, 768>> palette; // written after the marker 12 when set
};

// An 8-bit, one-plane picture of version 5 whose pixel (x, y) is pixel(x, y), with a palette
// tail (entry i: i, 255 - i, 4 * (i % 64) + 3) unless `with_palette` is false.
PcxPicture indexed_picture(int width, int height, const std::function<uint8_t(int, int)> &pixel,
                           bool with_palette = true);
// The file bytes: header, run-length encoded lines (runs of at most 63 that end with their
// line, bytes of 192 and more always as a run), then 12 and the palette when there is one.
std::vector<uint8_t> encode_pcx(const PcxPicture &picture);
void write_pcx(const fs::path &path, const PcxPicture &picture);

// The palette indexed_picture gives.
std::array<uint8_t, 768> sample_palette();

// A menu art file for tessera: a memory image of a blank 320x200 screen and a palette.
void write_menu_art(const fs::path &folder);

// Bytes 0..n-1 of a recognisable template: byte i is (7 i + 3) mod 256.
std::vector<uint8_t> template_bytes(std::size_t n);

// While it lives, a file of this process cannot grow past `bytes`: writes beyond fail the way
// they do on a full disk.
class FileSizeLimit {
public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  unsigned long long old_limit_[2];
  void (*old_handler_)(int);
};

// The relative paths of all files below `folder`, as the host spells them, sorted.
std::vector<std::string> file_names(const fs::path &folder);

// Reads the text a 320x200 graphics screen shows (one byte a pixel, glyphs in any colour other
// than 0 on 0): the 25 rows of 40 cells one after the other, each cell the code page 437
// character whose 8x8 glyph it shows, or '\x01' when it shows none.
std::string graphics_text(const uint8_t *pixels);
// Reads the 80x25 text screen's characters the same way, from its 4,000 bytes of text memory.
std::string text_screen(const uint8_t *text_memory);

} // namespace fixtures
