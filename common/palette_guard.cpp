// The palette guard of the conversions and its refusals.
#include "common/palette_guard.h"

#include <algorithm>
#include <utility>

#include "common/picture_colours.h"

namespace tessera {

namespace {

// Decides for each picture a conversion offers whether its pixels may be used, and rewrites them
// in place when a remap or a transparent entry calls for it. `admit` settles transparent pixels
// first, then passes the remaining used entries to `judge_colours` for an RGB source or to
// `judge_indices` otherwise. A verdict is an optional string: none means go on, text is the
// refusal. The judges leave the guard unchanged and report a remap through `seen`, which `admit`
// then files in `Pictures`, refused or not. The functions at the end word the refusals from the
// entries at fault.
constexpr std::size_t ENTRIES_NAMED = 3;

// "41 (12 30 5)", the picture's entries with their colours, at most ENTRIES_NAMED of them, the
// rest counted.
std::string entries_with_colours(const std::vector<int> &entries, const Palette6 &levels) {
  std::string text;
  const std::size_t named = std::min(entries.size(), ENTRIES_NAMED);
  for (std::size_t k = 0; k < named; ++k) {
    // " and " comes before the last name only when nothing is left out. Three entries read "a, b
    // and c"; five read "a, b, c and 2 more", where the line after the loop supplies the "and".
    if (k > 0)
      text += k + 1 == named && entries.size() == named ? " and " : ", ";
    text += std::to_string(entries[k]) + " (" + colour_text(levels, entries[k]) + ")";
  }
  if (entries.size() > named)
    text += " and " + std::to_string(entries.size() - named) + " more";
  return text;
}

std::string with_hint(const std::string &text, const std::string &hint) {
  return hint.empty() ? text : text + "; " + hint;
}

} // namespace

std::optional<std::string> PaletteGuard::admit(const std::string &path, const Palette6 &levels,
                                               std::span<uint8_t> pixels,
                                               const std::optional<PictureSource> &source) {
  GuardedPicture seen{path, levels, indices_used(pixels)};
  std::optional<std::string> refusal;
  // Transparent pixels are judged first, and are left out of the palette's comparison when
  // they are given an entry.
  IndexSet used = seen.Used;
  std::vector<bool> transparent;
  if (source) {
    const IndexSet entries = transparent_entries(*source, used);
    if (entries.any() && !TransparentAs) {
      refusal = with_hint(path + ": " + transparent_text(*source, pixels), TransparentHint);
    } else if (entries.any()) {
      used &= ~entries;
      // Transparency is noted per pixel, before any remap, because afterwards the values no longer
      // tell. If entry 5 is transparent and a remap sends opaque 9 to 5, a later test for the
      // value 5 would catch both.
      transparent.resize(pixels.size());
      for (std::size_t i = 0; i < pixels.size(); ++i)
        transparent[i] = entries[pixels[i]];
    }
  }
  // A transparency refusal skips the judges. They touch the pixels only once their own checks have
  // passed, so a refused picture's pixels stay as they were given.
  if (!refusal)
    refusal = source && source->TrueColour
                  ? judge_colours(path, levels, used, pixels, *source, seen)
                  : judge_indices(path, levels, used, pixels, seen);
  if (!refusal) {
    // This has to follow the remap: `TransparentAs` is already an entry of the reference, and
    // writing it earlier would send it through the table as if it were a picture index.
    // `transparent` has a size only when `TransparentAs` is set, so the dereference holds.
    for (std::size_t i = 0; i < transparent.size(); ++i)
      if (transparent[i])
        pixels[i] = *TransparentAs;
  }
  seen.Refused = refusal.has_value();
  Pictures.push_back(std::move(seen));
  return refusal;
}

std::optional<std::string> PaletteGuard::judge_indices(const std::string &path,
                                                       const Palette6 &levels, const IndexSet &used,
                                                       std::span<uint8_t> pixels,
                                                       GuardedPicture &seen) const {
  // The order of the tests matters: `Reference` is known to be set before `agrees_on` and
  // everything below dereference it.
  if (Rule == PaletteRule::Record || !Reference || agrees_on(levels, *Reference, used))
    return std::nullopt;
  if (Rule == PaletteRule::Refuse)
    return with_hint(palette_refusal(path, levels, used, *Reference, ReferenceName), DiffersHint);
  // One differing entry puts all the used entries through the remap. A picture that agrees keeps
  // its indices even where the reference holds a colour at both 5 and 9, but once another entry
  // differs, that same colour is ambiguous and the picture is refused.
  const PaletteRemap remap = remap_by_colour(levels, used, *Reference);
  if (!remap.ok())
    return with_hint(remap_refusal(path, levels, remap, *Reference, ReferenceName), RemapHint);
  apply_remap(remap, pixels);
  seen.Remapped = true;
  return std::nullopt;
}

std::optional<std::string> PaletteGuard::judge_colours(const std::string &path,
                                                       const Palette6 &levels, const IndexSet &used,
                                                       std::span<uint8_t> pixels,
                                                       const PictureSource &source,
                                                       GuardedPicture &seen) const {
  // Tested before the reference, so an RGB picture is refused under Record even when a reference
  // is set.
  if (Rule == PaletteRule::Record)
    return with_hint(path + " is " + source.Kind + ": it has no palette indices to convert as " +
                         "they are",
                     ColoursHint);
  if (!Reference)
    return with_hint(path + " is " + source.Kind +
                         ", and there is no course palette to map its colours onto",
                     NoReferenceHint);
  // The map is worked out under Refuse too, so a colour that does not map is reported first, and
  // `ExactHint` is reached only when each used colour has exactly one entry.
  const PaletteRemap remap = remap_by_colour(levels, used, *Reference);
  if (!remap.ok())
    return path + ": " +
           colour_mismatch_text(levels, source, pixels, remap, *Reference, ReferenceName);
  if (Rule == PaletteRule::Refuse)
    return with_hint(path + " is " + source.Kind + " whose every colour is at exactly one " +
                         "entry of " + ReferenceName,
                     ExactHint);
  apply_remap(remap, pixels);
  seen.Remapped = true;
  return std::nullopt;
}

std::optional<std::string> admit_picture(PaletteGuard *guard, const std::string &path,
                                         const Palette6 &levels, std::span<uint8_t> pixels,
                                         const std::optional<PictureSource> &source) {
  if (guard)
    return guard->admit(path, levels, pixels, source);
  if (!source)
    return std::nullopt;
  // This guard has no hints, no reference and no `TransparentAs`, and the picture it keeps is
  // dropped with it on return.
  PaletteGuard recording;
  return recording.admit(path, levels, pixels, source);
}

std::string palette_refusal(const std::string &picture, const Palette6 &levels,
                            const IndexSet &used, const Palette6 &reference,
                            const std::string &reference_name) {
  std::vector<int> differing;
  // The whole palettes are compared, then cut down to the entries in `used`, so a difference at an
  // entry nobody painted with is not counted.
  for (const int i : differing_entries(levels, reference))
    if (used[static_cast<std::size_t>(i)])
      differing.push_back(i);
  if (differing.empty())
    return "";
  std::string text = picture + ": palette differs from " + reference_name + " at " +
                     std::to_string(differing.size()) +
                     (differing.size() == 1 ? " entry" : " entries") + " the picture uses: ";
  const std::size_t named = std::min(differing.size(), ENTRIES_NAMED);
  for (std::size_t k = 0; k < named; ++k) {
    if (k > 0)
      text += k + 1 == named && differing.size() == named ? " and " : ", ";
    const int i = differing[k];
    text +=
        std::to_string(i) + " is " + colour_text(levels, i) + ", not " + colour_text(reference, i);
  }
  // The total already stands at the head of the sentence, so the cut is only marked: with five
  // differing entries the text says 5, names three and ends in ", ...".
  if (differing.size() > named)
    text += ", ...";
  return text;
}

std::string remap_refusal(const std::string &picture, const Palette6 &levels,
                          const PaletteRemap &remap, const Palette6 &reference,
                          const std::string &reference_name) {
  std::string text = picture + ": cannot be mapped onto " + reference_name + " by colour:";
  if (!remap.Missing.empty()) {
    const bool one = remap.Missing.size() == 1;
    text += std::string(one ? " the colour of its entry " : " the colours of its entries ") +
            entries_with_colours(remap.Missing, levels) + (one ? " is" : " are") + " not in " +
            reference_name;
  }
  if (!remap.Ambiguous.empty()) {
    if (!remap.Missing.empty())
      text += ";";
    // Only the first ambiguous entry is spelled out with its places in the reference. For 7, 20
    // and 31 the text explains 7 and then says "2 more".
    const int first = remap.Ambiguous.front();
    text += " the colour of its entry " + std::to_string(first) + " (" +
            colour_text(levels, first) + ") is at entries " +
            index_list(entries_with_colour(reference, levels, first)) + " of " + reference_name;
    if (remap.Ambiguous.size() > 1)
      text += ", and " + std::to_string(remap.Ambiguous.size() - 1) + " more of its colours at " +
              "several entries";
  }
  return text;
}

} // namespace tessera
