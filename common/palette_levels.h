// The one rule between the 6-bit levels of the DAC and palette files and the 8-bit levels of the
// exchange formats (PNG, GIMP, JASC-PAL, RIFF, Adobe colour tables, hex lists): 6 -> 8 bits by
// bit replication, so 0 stays 0 and 63 becomes 255, and 8 -> 6 bits by dropping the two low
// bits, which undoes it exactly. The PCX writers keep their own rule (pcx_levels: 4c + 3).
#pragma once

#include <cstdint>

namespace tessera {

constexpr uint8_t level_8_from_6(uint8_t c) {
  return static_cast<uint8_t>((c << 2) | (c >> 4));
}
constexpr uint8_t level_6_from_8(uint8_t c) {
  return static_cast<uint8_t>(c >> 2);
}

static_assert(level_8_from_6(0) == 0 && level_8_from_6(63) == 255 && level_8_from_6(32) == 130);

} // namespace tessera
