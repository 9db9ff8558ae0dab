// The level widenings of palette files written and the note on colours rounded to 6 bits.
#include "exchange/level_widening.h"

#include "common/palette_levels.h"

namespace tessera {

namespace {

// The rounded colours a note names before it counts the rest.
constexpr std::size_t NAMED_ROUNDED_COLOURS = 4;

std::string levels_text(uint8_t r, uint8_t g, uint8_t b) {
  return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
}

} // namespace

// The match is exact and case-sensitive, so "PCX" or an empty name gives nullopt rather than the
// default widening.
std::optional<LevelWidening> level_widening_named(std::string_view name) {
  if (name == "pcx")
    return LevelWidening::Pcx;
  if (name == "replicate")
    return LevelWidening::Replicate;
  if (name == "times4")
    return LevelWidening::Times4;
  return std::nullopt;
}

uint8_t widen_level(LevelWidening widening, uint8_t six) {
  switch (widening) {
  case LevelWidening::Replicate:
    return replicated_level_8_from_6(six);
  case LevelWidening::Times4:
    return times4_level_8_from_6(six);
  // Pcx leaves the switch for the shared return below, which also gives any value outside the enum
  // a defined result.
  case LevelWidening::Pcx:
    break;
  }
  return level_8_from_6(six);
}

bool on_six_bit_rule(uint8_t eight) {
  // Only this one 6-bit level needs testing: 200 gives 50, which times4 widens back to 200, so it
  // passes; 13 gives 3, which widens to 15 or 12, so it fails.
  const uint8_t six = level_6_from_8(eight);
  for (const LevelWidening w :
       {LevelWidening::Pcx, LevelWidening::Replicate, LevelWidening::Times4})
    if (widen_level(w, six) == eight)
      return true;
  return false;
}

std::string rounding_note(const std::vector<Rgb8> &colours) {
  std::size_t rounded = 0;
  std::string named;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb8 &c = colours[i];
    // Each channel is tested alone, so one colour may mix rules; a single channel off them all
    // makes it count as rounded.
    if (on_six_bit_rule(c[0]) && on_six_bit_rule(c[1]) && on_six_bit_rule(c[2]))
      continue;
    // The count goes on past the named colours, because the total and the "more" figure need it: 6
    // rounded gives four named and "2 more".
    if (++rounded <= NAMED_ROUNDED_COLOURS)
      named += std::string(rounded == 1 ? "" : ", ") + "entry " + std::to_string(i) + " (" +
               levels_text(c[0], c[1], c[2]) + " to " +
               levels_text(level_6_from_8(c[0]), level_6_from_8(c[1]), level_6_from_8(c[2])) + ")";
  }
  if (rounded == 0)
    return "";
  std::string note = std::to_string(rounded) + (rounded == 1 ? " colour" : " colours") +
                     " rounded to 6-bit levels: " + named;
  if (rounded > NAMED_ROUNDED_COLOURS)
    note += ", and " + std::to_string(rounded - NAMED_ROUNDED_COLOURS) + " more";
  return note;
}

} // namespace tessera
