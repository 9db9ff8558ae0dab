// The palette files other programs read and write, besides the program's own PRC files: GIMP
// palettes (.gpl), JASC-PAL and RIFF palettes and raw colour tables (.pal), Adobe colour tables
// (.act), hex lists (.hex), and the palettes of indexed PNG pictures and PCX pictures.
//
// A palette is read into 8-bit levels whatever its file holds; 6-bit files (PRC, a raw table of
// levels below 64) go through the level rule of common/palette_levels.h both ways, so a PRC
// converted to any format and back is the same file. The format is found from the content
// first, the extension deciding only where the content cannot (a raw table of 768 bytes).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_source.h"
#include "common/png_indexed.h"

namespace tessera {

enum class PaletteFormat { Prc, Gpl, Jasc, Riff, Raw6, Raw8, Act, Hex, Png, Pcx };

// The most bytes a text palette may have (a GIMP palette of 256 named colours with comments
// takes a few kilobytes); a larger file is refused without being read.
constexpr uint64_t MAX_TEXT_PALETTE_BYTES = 256 * 1024;
constexpr int PALETTE_ENTRIES = 256;

struct ExchangePalette {
  PaletteFormat Format = PaletteFormat::Prc;
  std::vector<Rgb8> Colours;      // 1 to 256 entries, 8-bit levels
  std::vector<std::string> Names; // a GIMP palette's colour names (UTF-8), one a colour
  std::string Title;              // a GIMP palette's "Name:"
};

// What reading found: the palette, or why the file is refused (a sentence without the file's
// name, which the caller puts in front).
struct PaletteReading {
  std::optional<ExchangePalette> Palette;
  std::string Problem;
};

// Reads the palette of `source`; `extension` is the file's, in lower case.
PaletteReading read_palette(ByteSource &source, const std::string &extension);

// How a format is called in messages ("GIMP palette", "6-bit PRC palette", ...).
std::string format_description(PaletteFormat format);
// The format a palette is written in for an output file's extension: prc, gpl, pal (JASC-PAL),
// act, hex; nullopt for any other.
std::optional<PaletteFormat> output_format_for(const std::string &extension);
// The format named by --format: prc, gpl, jasc, riff, act, hex (nullopt for another name).
std::optional<PaletteFormat> output_format_named(std::string_view name);

// The file of a 256-entry palette in `format` (any but Png and Pcx). A GIMP palette is written
// as GIMP writes it: "GIMP Palette", "Name:", "Columns: 16", "#", then "R G B<TAB>name" lines;
// a colour without a name in `names` (or with an empty one) gets none, and without `names`
// each colour is called "Index N".
std::vector<uint8_t> write_palette(const std::array<Rgb8, PALETTE_ENTRIES> &colours,
                                   const std::vector<std::string> &names, const std::string &title,
                                   PaletteFormat format);

// Colour names between the description files (code page 437) and GIMP palettes (UTF-8): what
// one cannot show becomes "?", control characters become blanks.
std::string utf8_from_cp437(std::string_view text);
std::string cp437_from_utf8(std::string_view text);

} // namespace tessera
