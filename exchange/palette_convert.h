// `palette convert`: a palette file of any format tessera reads into one of the formats it
// writes, with the colour descriptions of a CDT file as the colour names of a GIMP palette and
// back. Paths are DOS paths.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/outcome.h"
#include "exchange/palette_formats.h"

namespace tessera {

struct PaletteConvertOptions {
  // A description file: read for the names of a GIMP palette that is written, else written from
  // the names of a GIMP palette that is read.
  std::optional<std::string> NamesPath;
  // The format to write; without it the output's extension decides (output_format_for).
  std::optional<PaletteFormat> Format;
};

// Written: the output (and the description file when one is written from the names), with
// notes in Messages (a palette of fewer than 256 colours filled with black, names that were
// cut). Refused: an input that is not a palette (the reason, naming the file), an output of an
// unknown kind, --names without a GIMP palette on either side. Failed: a file that could not
// be written (an older one stays as it was).
Outcome convert_palette(const std::string &input, const std::string &output,
                        const PaletteConvertOptions &options = {});

// The 256 colours (8-bit levels) of the palette file at `path` of any format tessera reads;
// fewer are filled with black and a note is added to `outcome`. nullopt, with the refusal in
// `outcome`, when it cannot be read.
std::optional<std::array<Rgb8, PALETTE_ENTRIES>> load_palette_file(const std::string &path,
                                                                   Outcome &outcome);

} // namespace tessera
