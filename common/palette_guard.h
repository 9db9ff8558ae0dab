// What a conversion does with the palette of each picture it is about to turn into game files.
// The conversions (background, holes, land plot) hand every picture they are about to write
// from to a guard, with its palette in DAC levels and its decoded pixels. A guard that records
// lets them write as always and keeps each picture's palette for a look afterwards (the menu
// does this); one that refuses stops a picture whose palette differs from the reference at an
// entry it uses; one that remaps maps such a picture's indices onto the reference by colour.
// Whatever the rule, a PNG's transparent pixels are refused unless an entry is given for them,
// and an RGB picture is taken only when its colours map onto the reference exactly.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/palette_match.h"
#include "common/picture_source.h"

namespace tessera {

enum class PaletteRule {
  Record, // convert as the menu does, keeping each picture's palette
  Refuse, // refuse a picture whose colours differ from the reference at an entry it uses
  Remap,  // map such a picture onto the reference by colour, or refuse it when that cannot be
};

// A picture a guard has seen: the path the conversion named it by, its palette in levels, the
// indices it uses (as it was read, before any remap), and whether it was remapped or refused.
struct GuardedPicture {
  std::string Path;
  Palette6 Levels{};
  IndexSet Used;
  bool Remapped = false;
  bool Refused = false;
};

struct PaletteGuard {
  PaletteRule Rule = PaletteRule::Record;
  // The palette pictures must agree with (levels), and its name in messages ("COURSE.PRC").
  // Without one, Refuse and Remap let every picture through.
  std::optional<Palette6> Reference;
  std::string ReferenceName;
  std::vector<GuardedPicture> Pictures; // in the order the conversion offered them
  // Words added to a refusal after "; " (what the user can do about it), when not empty: one for
  // a picture that differs, one for a picture that cannot be remapped.
  std::string DiffersHint;
  std::string RemapHint;
  // The same for an RGB picture that maps exactly but is not to be remapped, for transparent
  // pixels without an entry, for an RGB picture under Record, and for one without a reference.
  std::string ExactHint;
  std::string TransparentHint;
  std::string ColoursHint;
  std::string NoReferenceHint;
  // The entry of the reference that transparent pixels become; none: they are refused.
  std::optional<uint8_t> TransparentAs;

  // Called by a conversion before it writes from `pixels` (which it then writes as they are
  // left: remapped under Remap, transparent pixels made TransparentAs). `source` is what a PNG
  // says beyond its indices (none for a PCX). Gives the refusal, naming the picture, when the
  // picture must not be written.
  std::optional<std::string> admit(const std::string &path, const Palette6 &levels,
                                   std::span<uint8_t> pixels,
                                   const std::optional<PictureSource> &source = std::nullopt);

private:
  // The judgement of a picture of indices, and of one of colours, over the entries `used`.
  std::optional<std::string> judge_indices(const std::string &path, const Palette6 &levels,
                                           const IndexSet &used, std::span<uint8_t> pixels,
                                           GuardedPicture &seen) const;
  std::optional<std::string> judge_colours(const std::string &path, const Palette6 &levels,
                                           const IndexSet &used, std::span<uint8_t> pixels,
                                           const PictureSource &source, GuardedPicture &seen) const;
};

// What a conversion calls: `guard`'s admit, or without a guard that of one that records (which
// still refuses transparent pixels and RGB pictures, which cannot be converted as they are).
std::optional<std::string> admit_picture(PaletteGuard *guard, const std::string &path,
                                         const Palette6 &levels, std::span<uint8_t> pixels,
                                         const std::optional<PictureSource> &source);

// The refusal of a picture whose palette differs from the reference at entries it uses: names
// the picture and the first of those entries with both colours. Empty when it agrees.
std::string palette_refusal(const std::string &picture, const Palette6 &levels,
                            const IndexSet &used, const Palette6 &reference,
                            const std::string &reference_name);
// The refusal of a picture that cannot be mapped onto the reference by colour: the colours the
// reference lacks and those it holds at several entries.
std::string remap_refusal(const std::string &picture, const Palette6 &levels,
                          const PaletteRemap &remap, const Palette6 &reference,
                          const std::string &reference_name);

} // namespace tessera
