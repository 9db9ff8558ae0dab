// The guard's words for transparent pixels and for colours that are not exactly one course
// colour.
#include "common/picture_colours.h"

#include <algorithm>
#include <utility>

#include "platform/format.h"

namespace tessera {

namespace {

// Caps on how many colours a message describes and how many nearest entries it offers for each, so
// a picture with hundreds of unmatched colours still gives a readable text.
constexpr std::size_t COLOURS_NAMED = 3;
constexpr std::size_t NEAREST_NAMED = 2;
constexpr const char *HEX_DIGITS = "0123456789ABCDEF";

// Pixels run row by row, so the remainder is x and the quotient y, both from 0: with a width of
// 320, pixel 643 is "(3, 2)". A width of 0 counts as 1, which keeps the division defined.
std::string position_text(const PictureSource &source, std::size_t at) {
  const auto width = static_cast<std::size_t>(std::max(source.Width, 1));
  return "(" + std::to_string(at % width) + ", " + std::to_string(at / width) + ")";
}

std::string pixels_text(std::size_t n) {
  return dos::thousands(n) + (n == 1 ? " pixel" : " pixels");
}

std::string hex_text(const Palette8 &colours, int entry) {
  std::string text = "#";
  for (int k = 0; k < 3; ++k) {
    const uint8_t v = colours[static_cast<std::size_t>(3 * entry + k)];
    // High digit first: 0xA7 gives "A" and then "7", so each level always takes two digits.
    text += HEX_DIGITS[v >> 4];
    text += HEX_DIGITS[v & 0xF];
  }
  return text;
}

// The squares are enough to rank distances, so no root is taken.
int squared_distance(const Palette6 &a, int i, const Palette6 &b, int j) {
  int sum = 0;
  for (int k = 0; k < 3; ++k) {
    const int d = a[static_cast<std::size_t>(3 * i + k)] - b[static_cast<std::size_t>(3 * j + k)];
    sum += d * d;
  }
  return sum;
}

// The reference's entries nearest to the colour of entry `index` of `levels`, the first entry
// of each colour only, nearest first.
std::vector<int> nearest_entries(const Palette6 &levels, int index, const Palette6 &reference) {
  // Without this, two entries of the same colour could take both places and hide the next
  // different colour.
  const IndexSet repeats = repeating_entries(reference);
  std::vector<std::pair<int, int>> by_distance;
  for (int j = 0; j < 256; ++j)
    if (!repeats[static_cast<std::size_t>(j)])
      by_distance.emplace_back(squared_distance(levels, index, reference, j), j);
  // A reference with a single distinct colour leaves one candidate, and the sort's middle must not
  // pass the end.
  const std::size_t named = std::min(by_distance.size(), NEAREST_NAMED);
  // Pairs compare by distance and then by entry number, so the lower entry wins a tie and the
  // message is the same on every run.
  std::partial_sort(by_distance.begin(), by_distance.begin() + static_cast<std::ptrdiff_t>(named),
                    by_distance.end());
  std::vector<int> nearest;
  for (std::size_t k = 0; k < named; ++k)
    nearest.push_back(by_distance[k].second);
  return nearest;
}

std::string entries_text(const std::vector<int> &entries, const Palette6 &levels) {
  std::string text;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (k > 0)
      text += k + 1 == entries.size() ? " and " : ", ";
    text += std::to_string(entries[k]) + " (" + colour_text(levels, entries[k]) + ")";
  }
  return text;
}

// One clause a colour, in the order of their first pixels, at most COLOURS_NAMED of them.
template <typename Describe>
std::string colours_text(std::vector<int> entries, const EntryPixels &counts, Describe describe) {
  // `entries` is a copy, so sorting it leaves the lists in the caller's remap in their order.
  std::sort(entries.begin(), entries.end(), [&](int a, int b) {
    return counts.First[static_cast<std::size_t>(a)] < counts.First[static_cast<std::size_t>(b)];
  });
  std::string text;
  const std::size_t named = std::min(entries.size(), COLOURS_NAMED);
  for (std::size_t k = 0; k < named; ++k)
    text += (k > 0 ? "; " : "") + describe(entries[k]);
  // Five entries give three clauses and then "; and 2 more".
  if (entries.size() > named)
    text += "; and " + std::to_string(entries.size() - named) + " more";
  return text;
}

} // namespace

EntryPixels count_entry_pixels(std::span<const uint8_t> pixels) {
  EntryPixels counts;
  // Walking backwards makes the last write to First the lowest position. An entry without pixels
  // keeps First 0, the same as one that starts the picture, so Count has to be checked to tell
  // them apart.
  for (std::size_t i = pixels.size(); i-- > 0;) {
    counts.Count[pixels[i]] += 1;
    counts.First[pixels[i]] = i;
  }
  return counts;
}

// A transparent entry that is not in `used` is left out.
IndexSet transparent_entries(const PictureSource &source, const IndexSet &used) {
  IndexSet entries;
  for (int i = 0; i < 256; ++i)
    entries[static_cast<std::size_t>(i)] =
        used[static_cast<std::size_t>(i)] && source.transparent(i);
  return entries;
}

std::string transparent_text(const PictureSource &source, std::span<const uint8_t> pixels) {
  const EntryPixels counts = count_entry_pixels(pixels);
  std::size_t total = 0;
  int first = -1;
  for (int i = 0; i < 256; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (counts.Count[at] == 0 || !source.transparent(i))
      continue;
    total += counts.Count[at];
    // Several entries can be transparent; the one whose first pixel comes earliest is named,
    // whatever its number.
    if (first < 0 || counts.First[at] < counts.First[static_cast<std::size_t>(first)])
      first = i;
  }
  // Past this return `first` is a real entry, since it is set whenever a pixel is counted.
  if (total == 0)
    return "";
  const auto at = static_cast<std::size_t>(first);
  const std::string alpha = "alpha " + std::to_string(source.Alpha[at]);
  // For a picture of colours the entry number is left out, because its palette is only a list
  // built from its pixels.
  return pixels_text(total) + (total == 1 ? " is" : " are") + " transparent, the first at " +
         position_text(source, counts.First[at]) + " (" +
         (source.TrueColour ? alpha : "entry " + std::to_string(first) + ", " + alpha) + ")";
}

std::string colour_mismatch_text(const Palette6 &levels, const PictureSource &source,
                                 std::span<const uint8_t> pixels, const PaletteRemap &remap,
                                 const Palette6 &reference, const std::string &reference_name) {
  const EntryPixels counts = count_entry_pixels(pixels);
  const auto colour_of = [&](int entry) {
    const auto at = static_cast<std::size_t>(entry);
    // The hex value is the 8-bit colour of the entry's first pixel, while the levels beside it are
    // the 6-bit ones; other pixels of the entry may differ in 8 bits.
    return hex_text(source.Colours, entry) + " (" + colour_text(levels, entry) + ") at " +
           pixels_text(counts.Count[at]) + ", the first at " +
           position_text(source, counts.First[at]);
  };
  std::string text = "cannot be mapped onto " + reference_name + " exactly:";
  if (!remap.Missing.empty()) {
    const std::size_t n = remap.Missing.size();
    text += " " + std::to_string(n) + (n == 1 ? " colour is" : " colours are") + " not in " +
            reference_name + ": " + colours_text(remap.Missing, counts, [&](int entry) {
              return colour_of(entry) + ", nearest " +
                     entries_text(nearest_entries(levels, entry, reference), reference);
            });
  }
  // The semicolon parts this clause from the one on missing colours, so it is added only when both
  // are present.
  if (!remap.Ambiguous.empty()) {
    if (!remap.Missing.empty())
      text += ";";
    const std::size_t n = remap.Ambiguous.size();
    text += " " + std::to_string(n) + (n == 1 ? " colour is" : " colours are") +
            " at several entries of " + reference_name + ": " +
            colours_text(remap.Ambiguous, counts, [&](int entry) {
              return colour_of(entry) + ", at entries " +
                     index_list(entries_with_colour(reference, levels, entry));
            });
  }
  return text;
}

} // namespace tessera
