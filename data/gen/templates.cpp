#include "data/gen/templates.h"

#include <stdexcept>

#include "data/gen/pcx.h"

namespace gen {

Image palette_chart() {
  // Rows of 3-pixel-high swatches 20 pixels wide, 4 black lines between rows and 6 above and
  // below. Each swatch line encodes as 16 runs and each black line as 6: 16 x 3 x 32 bytes plus
  // 72 x 12 bytes come to the 2400 data bytes the template needs after its 128-byte header.
  Image chart(320, 120, 0);
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col)
      chart.fill_rect(20 * col, 6 + 7 * row, 20 * col + 19, 6 + 7 * row + 2,
                      uint8_t(16 * row + col));
  return chart;
}

std::vector<uint8_t> palette_template(const Palette &palette) {
  const Image chart = palette_chart();
  std::vector<uint8_t> file = pcx_header(chart.W, chart.H, palette);
  const std::vector<uint8_t> data = pcx_rle_data(chart);
  file.insert(file.end(), data.begin(), data.end());
  if (file.size() != PALETTE_TEMPLATE_DATA)
    throw std::logic_error("palette chart data are " + std::to_string(file.size()) +
                           " bytes, not 2528");
  file.push_back(12);
  const std::vector<uint8_t> levels = pcx_palette_levels(palette);
  file.insert(file.end(), levels.begin(), levels.end());
  return file;
}

std::vector<uint8_t> hole_template() {
  return std::vector<uint8_t>(HOLE_TEMPLATE_SIZE, 0);
}
std::vector<uint8_t> land_plot_template() {
  return std::vector<uint8_t>(LAND_PLOT_TEMPLATE_SIZE, 0);
}

std::string shift_file() {
  return "2\r\n1\r\n-1\r\n";
}

std::vector<uint8_t> menu_art_file(const Image &screen, const Palette &palette) {
  std::vector<uint8_t> file = {0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA}; // A000:0000, 64000
  file.insert(file.end(), screen.Px.begin(), screen.Px.end());
  const std::vector<uint8_t> pal = palette.bytes();
  file.insert(file.end(), pal.begin(), pal.end());
  return file;
}

} // namespace gen
