// How 6-bit levels are widened to 8 bits in a palette file that `palette convert` writes, and
// which 8-bit levels lose something when taken to 6 bits. tessera's own rule is the PCX
// pictures' one (level_8_from_6); the others are for a user whose other tool expects them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/png_indexed.h"

namespace tessera {

enum class LevelWidening {
  Pcx,       // 0 for 0, else 4c + 3: the levels of the PCX pictures (the default)
  Replicate, // (c << 2) | (c >> 4)
  Times4,    // 4c
};

// The widening named by --levels: pcx, replicate, times4 (nullopt for another name).
std::optional<LevelWidening> level_widening_named(std::string_view name);

// A 6-bit level (0..63) widened by `widening`.
uint8_t widen_level(LevelWidening widening, uint8_t six);

// True when an 8-bit level is a 6-bit one widened by one of the rules above, so that taking it
// to 6 bits (v >> 2) loses nothing a palette of 6-bit levels could hold.
bool on_six_bit_rule(uint8_t eight);

// The note on the colours of an 8-bit palette that are not on a 6-bit rule, for a palette taken
// to 6-bit levels: "3 colours rounded to 6-bit levels: entry 5 (13 200 37 to 3 50 9), ..." with
// the first few named; "" when there are none.
std::string rounding_note(const std::vector<Rgb8> &colours);

} // namespace tessera
