// Palette conversion between the program's PRC files and the exchange formats.
#include "exchange/palette_convert.h"

#include <algorithm>
#include <vector>

#include "common/palette_levels.h"
#include "common/write_failure.h"
#include "platform/dos_names.h"
#include "platform/host.h"

namespace tessera {

namespace {

// Description files: 256 lines; the editor shows and keeps 40 characters of each. A line
// longer than DESCRIPTION_LINE_LIMIT is not a description, so at most 256 such lines are read.
constexpr int DESCRIPTION_LINES = 256;
constexpr std::size_t DESCRIPTION_WIDTH = 40;
constexpr std::size_t DESCRIPTION_LINE_LIMIT = 255;

std::optional<ExchangePalette> read_palette_file(const std::string &path, Outcome &outcome) {
  PaletteReading reading;
  try {
    DosFileSource source(path);
    reading = read_palette(source, dos::ascii_lower(dos::dos_extension(path)));
  } catch (const dos::DosError &e) {
    outcome.refuse(path + ": " + e.what());
    return std::nullopt;
  }
  if (!reading.Palette) {
    outcome.refuse(path + ": " + reading.Problem);
    return std::nullopt;
  }
  return reading.Palette;
}

std::array<Rgb8, PALETTE_ENTRIES> filled(const ExchangePalette &palette, const std::string &path,
                                         Outcome &outcome) {
  std::array<Rgb8, PALETTE_ENTRIES> colours{};
  std::copy(palette.Colours.begin(), palette.Colours.end(), colours.begin());
  const std::size_t n = palette.Colours.size();
  if (n < PALETTE_ENTRIES)
    outcome.Messages.push_back(path + ": the " + format_description(palette.Format) + " holds " +
                               std::to_string(n) + (n == 1 ? " colour" : " colours") +
                               "; entries " + std::to_string(n) + " to 255 are black");
  return colours;
}

// The base name of a path without its extension ("C:\ART\DEMO.PRC" gives "DEMO").
std::string base_name(const std::string &path) {
  return dos::dos_stem(path);
}

// The lines of a description file, at most 256 (missing ones empty), read no further than 256
// lines of the longest description allowed.
std::optional<std::vector<std::string>> read_descriptions_file(const std::string &path,
                                                               Outcome &outcome) {
  std::vector<uint8_t> bytes;
  try {
    DosFileSource source(path);
    bytes = source.read(0, DESCRIPTION_LINES * (DESCRIPTION_LINE_LIMIT + 2));
  } catch (const dos::DosError &e) {
    outcome.refuse(path + ": " + e.what());
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size() && lines.size() < DESCRIPTION_LINES) {
    const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(),
                               static_cast<uint8_t>('\n'));
    std::string line(bytes.begin() + static_cast<std::ptrdiff_t>(start), end);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.size() > DESCRIPTION_LINE_LIMIT ||
        std::find(line.begin(), line.end(), '\0') != line.end()) {
      outcome.refuse(path + ": line " + std::to_string(lines.size() + 1) +
                     " is not a colour description (" +
                     (line.size() > DESCRIPTION_LINE_LIMIT ? "longer than 255 characters"
                                                           : "it holds binary data") +
                     ")");
      return std::nullopt;
    }
    lines.push_back(std::move(line));
    start = static_cast<std::size_t>(end - bytes.begin()) + 1;
  }
  lines.resize(DESCRIPTION_LINES);
  return lines;
}

// The description file of the names: code page 437, at most 40 characters, no trailing blanks,
// one CR LF line each.
std::vector<uint8_t> description_file(const std::vector<std::string> &names,
                                      const std::string &path, Outcome &outcome) {
  std::vector<uint8_t> out;
  int cut = 0;
  for (int i = 0; i < DESCRIPTION_LINES; ++i) {
    std::string line =
        static_cast<std::size_t>(i) < names.size() ? cp437_from_utf8(names[i]) : std::string();
    if (line.size() > DESCRIPTION_WIDTH) {
      line.resize(DESCRIPTION_WIDTH);
      ++cut;
    }
    line.resize(dos::trim_right(line).size());
    out.insert(out.end(), line.begin(), line.end());
    out.push_back('\r');
    out.push_back('\n');
  }
  if (cut > 0)
    outcome.Messages.push_back(path + ": " + std::to_string(cut) +
                               (cut == 1 ? " name was" : " names were") +
                               " cut to the 40 characters of a description");
  return out;
}

} // namespace

std::optional<std::array<Rgb8, PALETTE_ENTRIES>> load_palette_file(const std::string &path,
                                                                   Outcome &outcome) {
  const std::optional<ExchangePalette> palette = read_palette_file(path, outcome);
  if (!palette)
    return std::nullopt;
  return filled(*palette, path, outcome);
}

Outcome convert_palette(const std::string &input, const std::string &output,
                        const PaletteConvertOptions &options) {
  Outcome outcome;
  const std::optional<PaletteFormat> format =
      options.Format ? options.Format
                     : output_format_for(dos::ascii_lower(dos::dos_extension(output)));
  if (!format) {
    outcome.refuse(output + ": tessera writes palettes as .prc, .gpl, .pal (JASC-PAL), .act or "
                            ".hex files; --format names one for another extension");
    return outcome;
  }
  if (options.Levels && *format == PaletteFormat::Prc) {
    outcome.refuse(output + ": a PRC file keeps 6-bit levels; --levels chooses how they are "
                            "widened in an 8-bit palette file");
    return outcome;
  }
  const std::optional<ExchangePalette> palette = read_palette_file(input, outcome);
  if (!palette)
    return outcome;
  const bool names_into_output = options.NamesPath && *format == PaletteFormat::Gpl;
  const bool names_from_input =
      options.NamesPath && !names_into_output && palette->Format == PaletteFormat::Gpl;
  if (options.NamesPath && !names_into_output && !names_from_input) {
    outcome.refuse(*options.NamesPath +
                   ": colour descriptions go into a GIMP palette (.gpl) "
                   "or come from one; neither " +
                   input + " nor " + output + " is one");
    return outcome;
  }

  std::vector<std::string> names = palette->Names;
  if (names_into_output) {
    const std::optional<std::vector<std::string>> lines =
        read_descriptions_file(*options.NamesPath, outcome);
    if (!lines)
      return outcome;
    names.clear();
    for (const std::string &line : *lines)
      names.push_back(utf8_from_cp437(line));
  }
  std::array<Rgb8, PALETTE_ENTRIES> colours = filled(*palette, input, outcome);
  // An 8-bit palette taken to 6-bit levels (for a PRC, or to be widened again) says which of its
  // colours that changed; a 6-bit one was widened by a 6-bit rule when it was read.
  const bool six_bit_input =
      palette->Format == PaletteFormat::Prc || palette->Format == PaletteFormat::Raw6;
  if (!six_bit_input && (options.Levels || *format == PaletteFormat::Prc))
    if (const std::string note = rounding_note(palette->Colours); !note.empty())
      outcome.Messages.push_back(input + ": " + note);
  if (options.Levels)
    for (Rgb8 &c : colours)
      for (uint8_t &v : c)
        v = widen_level(*options.Levels, level_6_from_8(v));
  const std::string title = palette->Title.empty() ? base_name(input) : palette->Title;
  const std::vector<uint8_t> bytes = write_palette(colours, names, title, *format);
  // A failed write leaves the old file as it was; the description file is then not written.
  if (write_whole_file(output, bytes, outcome))
    return outcome;
  if (names_from_input)
    write_whole_file(*options.NamesPath, description_file(names, *options.NamesPath, outcome),
                     outcome);
  return outcome;
}

} // namespace tessera
