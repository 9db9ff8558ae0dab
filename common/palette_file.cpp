// Palette tails.
#include "common/palette_file.h"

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
  Shared.WorkPalette = Palette6{read_file_tail(path)};
}

void write_palette_tail(std::string_view path) {
  const int f = dos::open_existing(path);
  dos::make_durable(f); // the user's own palette: on the disk when the save says it is done
  dos::seek(f, dos::file_length(f) - 767);
  dos::put_bytes(f, Shared.WorkPalette.data(), Shared.WorkPalette.size());
  dos::close_file(f);
}

} // namespace tessera
