// Palette comparison in DAC levels, repeated colours and the remap by colour.
#include "common/palette_match.h"

#include <unordered_map>
#include <utility>

#include "common/palette_levels.h"

namespace tessera {

namespace {

// Compares, searches and remaps 256-entry palettes by exact colour. An entry's three levels are
// packed into one number, so 12 30 5 becomes 0x0C1E05, and two entries match only when all three
// levels do. The same key indexes the map from colour to entries that the search for repeats and
// the remap are built on. `remap_by_colour` only makes a table and lists what did not map; the
// caller checks `ok()` before `apply_remap` changes pixels. The last two functions word colours
// and indices for messages.
uint32_t colour_key(const Palette6 &levels, int index) {
  const auto i = static_cast<std::size_t>(3 * index);
  return static_cast<uint32_t>(levels[i]) << 16 | static_cast<uint32_t>(levels[i + 1]) << 8 |
         levels[i + 2];
}

bool same_colour(const Palette6 &a, const Palette6 &b, int index) {
  return colour_key(a, index) == colour_key(b, index);
}

// For each colour of `levels`, the entries that hold it, in index order.
std::unordered_map<uint32_t, std::vector<int>> entries_by_colour(const Palette6 &levels) {
  std::unordered_map<uint32_t, std::vector<int>> entries;
  entries.reserve(256);
  for (int i = 0; i < 256; ++i)
    entries[colour_key(levels, i)].push_back(i);
  return entries;
}

} // namespace

Palette6 levels_of_palette_file(const Palette6 &stored) {
  Palette6 levels{};
  // The value is masked, not scaled: 63 stays 63, 64 becomes 0 and 200 becomes 8.
  for (std::size_t k = 0; k < stored.size(); ++k)
    levels[k] = static_cast<uint8_t>(stored[k] & 0x3F);
  return levels;
}

IndexSet indices_used(std::span<const uint8_t> pixels) {
  std::array<bool, 256> seen{};
  for (const uint8_t v : pixels)
    seen[v] = true;
  IndexSet used;
  for (std::size_t i = 0; i < seen.size(); ++i)
    used[i] = seen[i];
  return used;
}

std::vector<int> differing_entries(const Palette6 &a, const Palette6 &b) {
  std::vector<int> differing;
  for (int i = 0; i < 256; ++i)
    if (!same_colour(a, b, i))
      differing.push_back(i);
  return differing;
}

bool agrees_on(const Palette6 &a, const Palette6 &b, const IndexSet &used) {
  for (int i = 0; i < 256; ++i)
    if (used[static_cast<std::size_t>(i)] && !same_colour(a, b, i))
      return false;
  return true;
}

std::vector<RepeatedColour> repeated_colours(const Palette6 &levels) {
  const auto by_colour = entries_by_colour(levels);
  std::vector<RepeatedColour> repeated;
  for (int i = 0; i < 256; ++i) {
    // `at` cannot throw, since the map was built from these same levels. Testing the front reports
    // each colour once: held at 4, 9 and 12, it is added at 4 with repeats 9 and 12, and passed
    // over at 9 and 12.
    const std::vector<int> &entries = by_colour.at(colour_key(levels, i));
    if (entries.size() > 1 && entries.front() == i)
      repeated.push_back({i, std::vector<int>(entries.begin() + 1, entries.end())});
  }
  return repeated;
}

IndexSet repeating_entries(const Palette6 &levels) {
  IndexSet repeating;
  for (const RepeatedColour &r : repeated_colours(levels))
    for (const int i : r.Repeats)
      repeating[static_cast<std::size_t>(i)] = true;
  return repeating;
}

PaletteRemap remap_by_colour(const Palette6 &picture, const IndexSet &used,
                             const Palette6 &reference) {
  PaletteRemap remap;
  // Starting from identity means that missing and ambiguous entries also keep their own index in
  // the table, so the table alone does not show that the mapping failed.
  for (int i = 0; i < 256; ++i)
    remap.Table[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
  const auto by_colour = entries_by_colour(reference);
  for (int i = 0; i < 256; ++i) {
    if (!used[static_cast<std::size_t>(i)])
      continue;
    // Several picture entries may share a target: if 10 and 40 both hold the colour of reference
    // entry 7, both become 7. Only repeats in the reference are ambiguous, not repeats in the
    // picture.
    const auto found = by_colour.find(colour_key(picture, i));
    if (found == by_colour.end())
      remap.Missing.push_back(i);
    else if (found->second.size() > 1)
      remap.Ambiguous.push_back(i);
    else
      remap.Table[static_cast<std::size_t>(i)] = static_cast<uint8_t>(found->second.front());
  }
  return remap;
}

void apply_remap(const PaletteRemap &remap, std::span<uint8_t> pixels) {
  // Each pixel is looked up once by its old value, so a table that swaps 3 and 8 works in a single
  // pass. Applying it a second time would swap them back.
  for (uint8_t &v : pixels)
    v = remap.Table[v];
}

std::vector<int> entries_with_colour(const Palette6 &reference, const Palette6 &picture,
                                     int index) {
  std::vector<int> entries;
  const uint32_t key = colour_key(picture, index);
  for (int i = 0; i < 256; ++i)
    if (colour_key(reference, i) == key)
      entries.push_back(i);
  return entries;
}

std::string colour_text(const Palette6 &levels, int index) {
  const auto i = static_cast<std::size_t>(3 * index);
  return std::to_string(levels[i]) + " " + std::to_string(levels[i + 1]) + " " +
         std::to_string(levels[i + 2]);
}

std::string index_list(const std::vector<int> &indices, std::size_t most) {
  // Runs of consecutive indices: three or more read "a to b". Each item keeps how many indices
  // it stands for, so that the cut can count what it leaves out.
  std::vector<std::pair<std::string, std::size_t>> items;
  for (std::size_t k = 0; k < indices.size();) {
    std::size_t end = k + 1;
    // Runs are found only where neighbours in the list rise by one, so the indices are expected in
    // ascending order.
    while (end < indices.size() && indices[end] == indices[end - 1] + 1)
      ++end;
    if (end - k >= 3) {
      items.emplace_back(std::to_string(indices[k]) + " to " + std::to_string(indices[end - 1]),
                         end - k);
    } else {
      // A run of two stays as two items and uses two of the `most` places, while a longer run uses
      // one.
      for (std::size_t j = k; j < end; ++j)
        items.emplace_back(std::to_string(indices[j]), 1);
    }
    k = end;
  }
  std::size_t left_out = 0;
  if (items.size() > most) {
    // The count is of indices, not items. With `most` at 2, the list 1, 3, 10 to 14 drops one item
    // that stands for five, and reads "1, 3 and 5 more".
    for (std::size_t k = most; k < items.size(); ++k)
      left_out += items[k].second;
    items.resize(most);
  }
  std::string text;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0)
      text += k + 1 == items.size() && left_out == 0 ? " and " : ", ";
    text += items[k].first;
  }
  if (left_out > 0)
    text += " and " + std::to_string(left_out) + " more";
  return text;
}

} // namespace tessera
