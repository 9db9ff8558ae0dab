// One thing the course check found about a file: a stable code that scripts can rely on, the
// sentence people read, and the numbers behind it (entries, counts, positions). The codes are
// listed once here; docs/check.md describes each and docs/check.schema.json names them, so a
// new finding is a constant below and one call of FileReport::right or FileReport::wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessera {

// A value of a finding's data: a count, a decimal (the elevation factor), a file name, or a list
// of palette entries.
using FindingValue = std::variant<int64_t, double, std::string, std::vector<int>>;
using FindingData = std::vector<std::pair<std::string, FindingValue>>;

struct Finding {
  std::string_view Code;
  std::string Message;
  FindingData Data;
};

// The version of the JSON report's layout; raised when a field changes meaning or goes away.
constexpr int CHECK_SCHEMA_VERSION = 1;

namespace code {
// Something wrong.
inline constexpr std::string_view UNREADABLE = "unreadable";
inline constexpr std::string_view LENGTH = "length";
inline constexpr std::string_view TOO_LARGE = "too-large";
inline constexpr std::string_view EMPTY = "empty";
inline constexpr std::string_view NOT_A_PICTURE = "not-a-picture";
inline constexpr std::string_view PNG_REFUSED = "png-refused";
inline constexpr std::string_view PALETTE_CUT = "palette-cut";
inline constexpr std::string_view DEPTH = "depth";
inline constexpr std::string_view SIZE = "size";
inline constexpr std::string_view LINE_BYTES = "line-bytes";
inline constexpr std::string_view HEADER_PALETTE = "header-palette";
inline constexpr std::string_view PIXELS_CUT = "pixels-cut";
inline constexpr std::string_view PCX_AND_PNG = "pcx-and-png";
inline constexpr std::string_view PALETTE_DIFFERS = "palette-differs";
inline constexpr std::string_view TRANSPARENT = "transparent";
inline constexpr std::string_view COLOURS_UNMAPPED = "colours-unmapped";
inline constexpr std::string_view LEVELS_ABOVE_63 = "levels-above-63";
inline constexpr std::string_view REPEATED_COLOUR = "repeated-colour";
inline constexpr std::string_view DESCRIPTIONS_SHORT = "descriptions-short";
inline constexpr std::string_view NO_SIGNATURE = "no-signature";
inline constexpr std::string_view DECODED_LENGTH = "decoded-length";
inline constexpr std::string_view LAYOUT = "layout";
inline constexpr std::string_view LENGTH_FIELD = "length-field";
inline constexpr std::string_view END_BYTES = "end-bytes";
inline constexpr std::string_view HEADER = "header";
inline constexpr std::string_view STALE = "stale";
inline constexpr std::string_view NOT_REMAPPED = "not-remapped";
inline constexpr std::string_view ELEVATIONS = "elevations";
inline constexpr std::string_view NOT_PCX_HEADER = "not-pcx-header";
inline constexpr std::string_view MARKER = "marker";
inline constexpr std::string_view TEMPLATE_MISSING = "template-missing";
inline constexpr std::string_view SKIPPED = "skipped";
inline constexpr std::string_view CUT_SHORT = "cut-short";
// What is right (or worth knowing).
inline constexpr std::string_view PALETTE_AT_END = "palette-at-end";
inline constexpr std::string_view COLOURS = "colours";
inline constexpr std::string_view UNUSED_REPEATS = "unused-repeats";
inline constexpr std::string_view REFERENCE = "reference";
inline constexpr std::string_view COMPARED = "compared";
inline constexpr std::string_view DESCRIPTIONS = "descriptions";
inline constexpr std::string_view DESCRIBES = "describes";
inline constexpr std::string_view PICTURE = "picture";
inline constexpr std::string_view PALETTE_AGREES = "palette-agrees";
inline constexpr std::string_view UNUSED_ENTRIES_DIFFER = "unused-entries-differ";
inline constexpr std::string_view NOT_READ = "not-read";
inline constexpr std::string_view PALETTE_CHART = "palette-chart";
inline constexpr std::string_view LINES = "lines";
inline constexpr std::string_view SAME_PIXELS = "same-pixels";
inline constexpr std::string_view DRAWN_WITH = "drawn-with";
inline constexpr std::string_view NO_PALETTE_FILE = "no-palette-file";
inline constexpr std::string_view NOT_COMPARED = "not-compared";
inline constexpr std::string_view TERRAIN_AGREES = "terrain-agrees";
inline constexpr std::string_view TEMPLATE_LENGTH = "template-length";
inline constexpr std::string_view TEMPLATE_PLACEHOLDER = "template-placeholder";
inline constexpr std::string_view COLOURS_MAPPED = "colours-mapped";
inline constexpr std::string_view PALETTE_REMAPS = "palette-remaps";

// Why the check could not be made at all.
inline constexpr std::string_view FOLDER_MISSING = "folder-missing";
inline constexpr std::string_view PALETTE_MISSING = "palette-missing";
inline constexpr std::string_view PALETTE_UNUSABLE = "palette-unusable";
} // namespace code

// Every code of a finding, those of something wrong first, and the codes of an error.
inline constexpr std::string_view WRONG_CODES[] = {
    code::UNREADABLE,      code::LENGTH,          code::TOO_LARGE,
    code::EMPTY,           code::NOT_A_PICTURE,   code::PNG_REFUSED,
    code::PALETTE_CUT,     code::DEPTH,           code::SIZE,
    code::LINE_BYTES,      code::HEADER_PALETTE,  code::PIXELS_CUT,
    code::PCX_AND_PNG,     code::PALETTE_DIFFERS, code::TRANSPARENT,
    code::LEVELS_ABOVE_63, code::REPEATED_COLOUR, code::DESCRIPTIONS_SHORT,
    code::NO_SIGNATURE,    code::DECODED_LENGTH,  code::LAYOUT,
    code::LENGTH_FIELD,    code::END_BYTES,       code::HEADER,
    code::STALE,           code::NOT_REMAPPED,    code::ELEVATIONS,
    code::NOT_PCX_HEADER,  code::MARKER,          code::TEMPLATE_MISSING,
    code::SKIPPED,         code::CUT_SHORT,       code::COLOURS_UNMAPPED};
inline constexpr std::string_view RIGHT_CODES[] = {
    code::PALETTE_AT_END,  code::COLOURS,
    code::UNUSED_REPEATS,  code::REFERENCE,
    code::COMPARED,        code::DESCRIPTIONS,
    code::DESCRIBES,       code::PICTURE,
    code::PALETTE_AGREES,  code::UNUSED_ENTRIES_DIFFER,
    code::NOT_READ,        code::PALETTE_CHART,
    code::LINES,           code::SAME_PIXELS,
    code::DRAWN_WITH,      code::NO_PALETTE_FILE,
    code::NOT_COMPARED,    code::TERRAIN_AGREES,
    code::TEMPLATE_LENGTH, code::TEMPLATE_PLACEHOLDER,
    code::COLOURS_MAPPED,  code::PALETTE_REMAPS};
inline constexpr std::string_view ERROR_CODES[] = {code::FOLDER_MISSING, code::PALETTE_MISSING,
                                                   code::PALETTE_UNUSABLE};

// The messages of findings, in order.
inline std::vector<std::string> messages(const std::vector<Finding> &findings) {
  std::vector<std::string> texts;
  texts.reserve(findings.size());
  for (const Finding &f : findings)
    texts.push_back(f.Message);
  return texts;
}

} // namespace tessera
