// `render`: one of the game's files drawn as an indexed PNG picture (see game_pictures.h for
// what each kind becomes). Paths are DOS paths.
#pragma once

#include <optional>
#include <string>

#include "common/outcome.h"
#include "exchange/game_pictures.h"

namespace tessera {

struct RenderOptions {
  std::optional<std::string> PalettePath; // a palette file of any format tessera reads
  std::optional<QspMode> Mode;            // the mode of a QSP picture, when not told from it
};

// Draws the file at `input` into the PNG file `output`. The kind comes from the name (and the
// file must be of it) or, for a name that says none, from the content. Written: the picture,
// with notes in Messages (grey levels for want of a palette, a guessed mode). Refused: a file
// that is not what its name says, or of no kind tessera draws, a palette that cannot be read
// or is given for a hole file. Failed: the picture could not be written (an older file stays as
// it was). The output is written whatever its name; the command line sees that it is a .png.
Outcome render_file(const std::string &input, const std::string &output,
                    const RenderOptions &options = {});

// The mode a --mode value names: "256", "4", "2" or "16" (the 16-colour mode keeps plane 0).
std::optional<QspMode> qsp_mode_named(const std::string &name);

} // namespace tessera
