// The palette tail of a file: its last 768 bytes, as palette files and PCX pictures keep it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/shared_state.h"

namespace tessera {

// The last 768 bytes of a file ("File not found" for a missing one, "Bad record number" for a
// shorter one); nothing is changed when the read fails.
std::array<uint8_t, 768> read_file_tail(std::string_view path);
// WorkPalette from, and to, the last 768 bytes of a file.
void read_palette_tail(std::string_view path);
void write_palette_tail(std::string_view path);

} // namespace tessera
