// `palette convert`: a palette file of any format tessera reads into one of the formats it
// writes, with the colour descriptions of a CDT file as the colour names of a GIMP palette and
// back. Paths are DOS paths.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/outcome.h"
#include "exchange/level_widening.h"
#include "exchange/palette_formats.h"

namespace tessera {

struct PaletteConvertOptions {
  // A description file: read for the names of a GIMP palette that is written, else written from
  // the names of a GIMP palette that is read.
  std::optional<std::string> NamesPath;
  // The format to write; without it the output's extension decides (output_format_for).
  std::optional<PaletteFormat> Format;
  // How 6-bit levels are widened in an 8-bit output. Without it a 6-bit input is widened by the
  // PCX pictures' rule and an 8-bit input is copied as it is; with it every colour goes through
  // its 6-bit level and is widened so.
  std::optional<LevelWidening> Levels;
};

// Written: the output (and the description file when one is written from the names), with
// notes in Messages (a palette of fewer than 256 colours filled with black, names that were
// cut, the colours of an 8-bit input rounded to 6-bit levels). Refused: an input that is not a
// palette (the reason, naming the file), an output of an unknown kind, --names without a GIMP
// palette on either side, Levels for a PRC output. Failed: a file that could not
// be written (an older one stays as it was).
Outcome convert_palette(const std::string &input, const std::string &output,
                        const PaletteConvertOptions &options = {});

// The 256 colours (8-bit levels) of the palette file at `path` of any format tessera reads;
// fewer are filled with black and a note is added to `outcome`. nullopt, with the refusal in
// `outcome`, when it cannot be read.
std::optional<std::array<Rgb8, PALETTE_ENTRIES>> load_palette_file(const std::string &path,
                                                                   Outcome &outcome);

} // namespace tessera
