// Palette tails and PCX levels.
#include "common/palette_file.h"

#include "common/shared_state.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/host.h"

namespace tessera {

std::array<uint8_t, 768> read_file_tail(std::string_view path) {
  // Opening a missing name would create it empty: refuse it instead of leaving an empty file.
  if (!dos::file_exists(path))
    dos::fail("File not found");
  std::array<uint8_t, 768> tail{};
  int f = dos::free_file();
  dos::open_binary(f, path);
  dos::seek(f, dos::file_length(f) - 767); // "Bad record number" for a file under 768 bytes
  dos::get_bytes(f, tail.data(), tail.size());
  dos::close_file(f);
  return tail;
}

void read_palette_tail(std::string_view path) {
  Shared.WorkPalette = read_file_tail(path);
}

void write_palette_tail(std::string_view path) {
  if (!dos::file_exists(path))
    dos::fail("File not found");
  int f = dos::free_file();
  dos::open_binary(f, path);
  dos::seek(f, dos::file_length(f) - 767);
  dos::put_bytes(f, Shared.WorkPalette.data(), Shared.WorkPalette.size());
  dos::close_file(f);
}

void palette_to_pcx_levels() {
  Palette &p = Shared.WorkPalette;
  for (int i = 0; i < 256; ++i) {
    dos::out_port(dos::DAC_WRITE_INDEX, static_cast<uint8_t>(i));
    for (int k = 0; k < 3; ++k) {
      uint8_t &c = p[static_cast<std::size_t>(3 * i + k)];
      dos::out_port(dos::DAC_DATA, c);
      // A component above 63 (possible from a palette file) would give a level above 255.
      int level = c == 0 ? 0 : 4 * c + 3;
      c = static_cast<uint8_t>(level > 255 ? 255 : level);
    }
  }
}

} // namespace tessera
