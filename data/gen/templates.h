// The program's own small files: the palette template, the terrain templates and the shift file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/gen/image.h"

namespace gen {

// Bytes of the palette template before its palette marker: header and run-length data.
constexpr size_t PALETTE_TEMPLATE_DATA = 2528;
constexpr size_t HOLE_TEMPLATE_SIZE = 783;
constexpr size_t LAND_PLOT_TEMPLATE_SIZE = 835;

// A 256-colour PCX picture of the 256 palette entries as a swatch chart (16 rows of 16
// swatches), whose header and run-length data take exactly 2528 bytes, followed by the
// marker 12 and `palette`. Throws std::logic_error if the chart's data miss that size.
std::vector<uint8_t> palette_template(const Palette &palette);
// The chart itself, 320 x 120.
Image palette_chart();
// Neutral placeholders of the game's terrain headers: zero bytes of the right length.
std::vector<uint8_t> hole_template();
std::vector<uint8_t> land_plot_template();
// The default user shift 2, 1, -1 as text lines (longer than 8 bytes, so that it is read).
std::string shift_file();
// A memory image of the whole 320 x 200 screen followed by its 6-bit palette.
std::vector<uint8_t> menu_art_file(const Image &screen, const Palette &palette);

} // namespace gen
