// Fuzzes the palette readers with whole files in memory, under each extension that changes how
// a file is taken (the first input byte picks it). A palette that is read must survive the
// formats tessera writes (the first byte picks one): written and read again, it gives the same
// 256 colours (a 6-bit format: the same 6-bit levels).
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/palette_levels.h"
#include "exchange/palette_formats.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  static const char *const EXTENSIONS[] = {"", "prc", "gpl", "pal", "act", "hex", "png", "pcx"};
  if (size == 0)
    return 0;
  const std::string extension = EXTENSIONS[data[0] % 8];
  MemorySource source(std::span<const uint8_t>(data + 1, size - 1));
  const PaletteReading reading = read_palette(source, extension);
  if (!reading.Palette) {
    if (reading.Problem.empty())
      std::abort(); // a refusal always says why
    return 0;
  }
  const ExchangePalette &palette = *reading.Palette;
  if (palette.Colours.empty() || palette.Colours.size() > PALETTE_ENTRIES)
    std::abort();
  std::array<Rgb8, PALETTE_ENTRIES> colours{};
  std::copy(palette.Colours.begin(), palette.Colours.end(), colours.begin());
  static const PaletteFormat FORMATS[] = {PaletteFormat::Prc,  PaletteFormat::Gpl,
                                          PaletteFormat::Jasc, PaletteFormat::Riff,
                                          PaletteFormat::Act,  PaletteFormat::Hex};
  static const char *const WRITTEN_EXTENSIONS[] = {"prc", "gpl", "pal", "pal", "act", "hex"};
  const std::size_t pick = data[0] / 8 % 6;
  const PaletteFormat format = FORMATS[pick];
  const std::vector<uint8_t> file = write_palette(colours, palette.Names, palette.Title, format);
  MemorySource again(file);
  const PaletteReading back = read_palette(again, WRITTEN_EXTENSIONS[pick]);
  if (!back.Palette || back.Palette->Colours.size() != PALETTE_ENTRIES)
    std::abort();
  for (std::size_t i = 0; i < PALETTE_ENTRIES; ++i)
    for (std::size_t k = 0; k < 3; ++k) {
      const uint8_t want = format == PaletteFormat::Prc
                               ? level_8_from_6(level_6_from_8(colours[i][k]))
                               : colours[i][k];
      if (back.Palette->Colours[i][k] != want)
        std::abort();
    }
  return 0;
}
