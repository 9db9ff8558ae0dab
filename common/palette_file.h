// The palette tail of a file (its last 768 bytes, as palette files and PCX pictures keep it) and
// the conversion of WorkPalette to the 8-bit levels the PCX writers store.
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
// The 8-bit PCX levels of a 6-bit palette: 0 stays 0, c becomes 4c + 3 (at most 255).
Palette pcx_levels(const Palette &palette);
// Loads WorkPalette into the DAC and converts it in place to 8-bit levels.
void palette_to_pcx_levels();

} // namespace tessera
