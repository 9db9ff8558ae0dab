// Palettes compared as the screen shows them. In this game a palette index is data (a hole
// picture's index is a terrain class and a level), so a picture painted in the course's colours
// but saved with its palette reordered makes wrong game files while it looks right. These
// helpers compare palettes in 6-bit levels, as the DAC holds them, find entries whose colour
// repeats another's, and map a picture's indices back onto a reference palette by colour.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/shared_state.h"

namespace tessera {

// A set of palette indices.
using IndexSet = std::bitset<256>;

// The levels a palette file's values load into the DAC: their low 6 bits, which are all the DAC
// ports keep.
Palette6 levels_of_palette_file(const Palette6 &stored);

// The indices that occur among `pixels`.
IndexSet indices_used(std::span<const uint8_t> pixels);
// The entries at which two palettes differ, in index order.
std::vector<int> differing_entries(const Palette6 &a, const Palette6 &b);
// Whether every entry of `used` has the same colour in both palettes.
bool agrees_on(const Palette6 &a, const Palette6 &b, const IndexSet &used);

// A colour that more than one entry holds: the first of them and the entries that repeat it.
struct RepeatedColour {
  int First = 0;
  std::vector<int> Repeats;
};
// Every colour held by more than one entry, in the order of its first entry.
std::vector<RepeatedColour> repeated_colours(const Palette6 &levels);
// The entries whose colour repeats an earlier entry's.
IndexSet repeating_entries(const Palette6 &levels);

// A picture's indices mapped onto a reference palette by exact colour. The map is made only
// when every colour the picture uses is held by exactly one entry of the reference; otherwise
// the picture's entries whose colour the reference lacks, or holds more than once, are named.
struct PaletteRemap {
  std::array<uint8_t, 256> Table{}; // picture index -> reference index (unused ones unchanged)
  std::vector<int> Missing;         // used entries whose colour is not in the reference
  std::vector<int> Ambiguous;       // used entries whose colour the reference holds repeatedly
  bool ok() const { return Missing.empty() && Ambiguous.empty(); }
};
PaletteRemap remap_by_colour(const Palette6 &picture, const IndexSet &used,
                             const Palette6 &reference);
// Replaces each pixel by its entry of the table.
void apply_remap(const PaletteRemap &remap, std::span<uint8_t> pixels);
// The entries of `reference` that hold the colour of `picture`'s entry `index`.
std::vector<int> entries_with_colour(const Palette6 &reference, const Palette6 &picture, int index);

// Words for messages: a colour as its three levels ("9 18 6"); indices as a list in plain words,
// runs of three or more joined ("34, 35 and 40 to 44"), and at most `most` items before
// "and N more".
std::string colour_text(const Palette6 &levels, int index);
std::string index_list(const std::vector<int> &indices, std::size_t most = 8);

} // namespace tessera
