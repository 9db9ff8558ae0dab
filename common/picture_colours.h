// The words of the palette guard for what a PNG picture says beyond its indices: the pixels of
// transparent entries, and the colours of an RGB picture that are not exactly one entry of the
// course palette, each named by how many pixels have it, where the first is, and the nearest
// entries. Nothing here chooses a colour for a pixel: the guard and the check only report.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "common/palette_match.h"
#include "common/picture_source.h"

namespace tessera {

// How many pixels hold each entry, and the position (in pixels from the start) of the first.
struct EntryPixels {
  std::array<std::size_t, 256> Count{};
  std::array<std::size_t, 256> First{};
};
EntryPixels count_entry_pixels(std::span<const uint8_t> pixels);

// The entries of `used` that `source` marks transparent.
IndexSet transparent_entries(const PictureSource &source, const IndexSet &used);

// "1,200 pixels are transparent, the first at (3, 0) (entry 0, alpha 0)". Empty when no pixel
// is.
std::string transparent_text(const PictureSource &source, std::span<const uint8_t> pixels);

// Why a picture of colours (its palette the list of its colours) that `remap` could not map onto
// the reference cannot be: "cannot be mapped onto COURSE.PRC exactly: ...", the colours the
// reference lacks, with their nearest entries, and those it holds at several entries, each with
// its pixels and the first one's position.
std::string colour_mismatch_text(const Palette6 &levels, const PictureSource &source,
                                 std::span<const uint8_t> pixels, const PaletteRemap &remap,
                                 const Palette6 &reference, const std::string &reference_name);

} // namespace tessera
