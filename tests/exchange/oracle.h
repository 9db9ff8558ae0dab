// The independent side of the exchange tests, run from C++: Pillow reading our PNG pictures and
// writing the ones we read, small writers of the published palette formats, a reader of GIMP
// palettes that follows GIMP's format, and ImageMagick's identify.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace oracle {

namespace fs = std::filesystem;
using Rgb = std::array<uint8_t, 3>;

struct PngRead {
  std::string Mode; // "P" for an indexed picture
  int Width = 0;
  int Height = 0;
  std::string Aspect; // pHYs across:down as Pillow reads it ("6:5"), or "none" without one
  std::vector<Rgb> Palette;
  std::vector<uint8_t> Pixels; // the indices, row after row
  Rgb rgb(int x, int y) const;
  uint8_t index(int x, int y) const;
};
PngRead read_png(const fs::path &file);

// ImageMagick's identify: "PNG W H COLOUR-TYPE BIT-DEPTH" as the file's header gives them.
std::string identify(const fs::path &file);

// Writes `colours` in `kind` (act, act772, jasc, riff, hex, gpl) with the oracle's own writer.
void write_palette(const std::string &kind, const fs::path &file, const std::vector<Rgb> &colours);
// An indexed PNG written by Pillow at `bits` bits a pixel: pixel i is colour i % n.
void write_png(const fs::path &file, int bits, const std::vector<Rgb> &colours, int width,
               int height);
void write_rgb_png(const fs::path &file);

struct GplRead {
  std::string Name;
  std::string Columns;
  std::vector<Rgb> Colours;
  std::vector<std::string> Names;
};
GplRead read_gpl(const fs::path &file);

// The 8-bit level tessera writes for a 6-bit one, computed here apart from the program's rule: 0
// for 0, else 4c + 3 (the levels of the PCX pictures).
constexpr uint8_t written_level(int c) {
  return static_cast<uint8_t>(c == 0 ? 0 : 4 * c + 3);
}
// The colour of entry `index` of a 6-bit palette's bytes in written levels.
inline Rgb written_colour(const std::vector<uint8_t> &six, std::size_t index) {
  return {written_level(six[3 * index]), written_level(six[3 * index + 1]),
          written_level(six[3 * index + 2])};
}

// Runs a shell command; false when it fails.
bool run(const std::string &command);

} // namespace oracle
