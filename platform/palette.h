// Palettes of 256 colours as values, in the two kinds of levels the programs meet: 6-bit levels
// (0..63: the DAC, palette files, WorkPalette) and 8-bit levels (0..255: the palettes of PCX and
// PNG pictures and of other programs' palette files). Each is the 768 bytes of red, green, blue
// in index order that files and the DAC ports hold; the two are distinct types, so a palette
// cannot pass for the other kind. The rules between the levels are written here once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dos {

constexpr int PALETTE_ENTRIES = 256;
constexpr std::size_t PALETTE_BYTES = 3 * PALETTE_ENTRIES;

template <int BITS> struct PaletteLevels {
  std::array<uint8_t, PALETTE_BYTES> Bytes{};

  constexpr uint8_t &operator[](std::size_t i) { return Bytes[i]; }
  constexpr const uint8_t &operator[](std::size_t i) const { return Bytes[i]; }
  constexpr uint8_t *data() { return Bytes.data(); }
  constexpr const uint8_t *data() const { return Bytes.data(); }
  static constexpr std::size_t size() { return PALETTE_BYTES; }
  constexpr auto begin() { return Bytes.begin(); }
  constexpr auto end() { return Bytes.end(); }
  constexpr auto begin() const { return Bytes.begin(); }
  constexpr auto end() const { return Bytes.end(); }
  constexpr void fill(uint8_t value) { Bytes.fill(value); }
  friend constexpr bool operator==(const PaletteLevels &, const PaletteLevels &) = default;
};

// 6-bit levels: what the DAC keeps and palette files store (a file may hold values above 63,
// of which the DAC keeps the low 6 bits).
using Palette6 = PaletteLevels<6>;
// 8-bit levels: what pictures and other programs' palettes store.
using Palette8 = PaletteLevels<8>;

// 8 -> 6 bits, for every 8-bit level read: the two low bits dropped. It gives c back from each
// widening below and from 4c.
constexpr uint8_t level_6_from_8(uint8_t v) {
  return static_cast<uint8_t>(v >> 2);
}

// 6 -> 8 bits as the PCX writers store a picture's palette: 0 stays 0, c becomes 4c + 3, at
// most 255 (a palette file may hold a value above 63).
constexpr uint8_t pcx_level_8_from_6(uint8_t c) {
  const int level = c == 0 ? 0 : 4 * c + 3;
  return static_cast<uint8_t>(level > 255 ? 255 : level);
}

// 6 -> 8 bits by bit replication: the top bits repeated below, so 0 stays 0 and 63 becomes 255.
// Offered to a user whose other tool widens that way; tessera writes with the rule below.
constexpr uint8_t replicated_level_8_from_6(uint8_t c) {
  return static_cast<uint8_t>((c << 2) | (c >> 4));
}

// 6 -> 8 bits as four times the level (63 becomes 252), the other widening some tools use.
constexpr uint8_t times4_level_8_from_6(uint8_t c) {
  return static_cast<uint8_t>(c << 2);
}

// 6 -> 8 bits for every 8-bit colour written outside the PCX writers: the exchange palette
// files, rendered game pictures and screenshots. They take the PCX pictures' own rule, so that
// a paint program matching colours by nearness against an exported palette finds each picture
// colour at its own entry. This is the one place that chooses it.
constexpr uint8_t level_8_from_6(uint8_t c) {
  return pcx_level_8_from_6(c);
}

// A palette taken level by level through one of the rules above.
template <int TO, int FROM>
constexpr PaletteLevels<TO> convert_levels(const PaletteLevels<FROM> &from,
                                           uint8_t (*rule)(uint8_t)) {
  PaletteLevels<TO> to;
  for (std::size_t k = 0; k < PALETTE_BYTES; ++k)
    to[k] = rule(from[k]);
  return to;
}

constexpr Palette6 to_6bit(const Palette8 &palette) {
  return convert_levels<6>(palette, level_6_from_8);
}
constexpr Palette8 to_8bit(const Palette6 &palette) {
  return convert_levels<8>(palette, level_8_from_6);
}
constexpr Palette8 to_pcx_8bit(const Palette6 &palette) {
  return convert_levels<8>(palette, pcx_level_8_from_6);
}

} // namespace dos
