// Palette tails and PCX levels.
#include "common/palette_file.h"

#include "platform/display.h"
#include "platform/files.h"

namespace tessera {

std::array<uint8_t, 768> read_file_tail(std::string_view path) {
  std::array<uint8_t, 768> tail{};
  const int f = dos::open_existing(path);  // a missing file is refused, not created empty
  dos::seek(f, dos::file_length(f) - 767); // "Bad record number" for a file under 768 bytes
  dos::get_bytes(f, tail.data(), tail.size());
  dos::close_file(f);
  return tail;
}

void read_palette_tail(std::string_view path) {
  Shared.WorkPalette = read_file_tail(path);
}

void write_palette_tail(std::string_view path) {
  const int f = dos::open_existing(path);
  dos::seek(f, dos::file_length(f) - 767);
  dos::put_bytes(f, Shared.WorkPalette.data(), Shared.WorkPalette.size());
  dos::close_file(f);
}

Palette pcx_levels(const Palette &palette) {
  Palette levels{};
  for (std::size_t k = 0; k < palette.size(); ++k) {
    // A component above 63 (possible from a palette file) would give a level above 255.
    const int c = palette[k];
    const int level = c == 0 ? 0 : 4 * c + 3;
    levels[k] = static_cast<uint8_t>(level > 255 ? 255 : level);
  }
  return levels;
}

void palette_to_pcx_levels() {
  dos::dac_write_range(0, 256, Shared.WorkPalette.data());
  Shared.WorkPalette = pcx_levels(Shared.WorkPalette);
}

} // namespace tessera
