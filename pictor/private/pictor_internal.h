// pictor's display of a picture, for its tests.
#pragma once

#include <array>
#include <cstdint>

#include "common/pcx_reader.h"

namespace tessera {

// Shows `picture`, whose file is at its first line: switches to the mode choose_display_mode
// picks, sets the palette (the picture's, made 6-bit, for a version-5 picture in the 256-colour
// mode; else the mode's default) and draws the lines by exclusive-or. Closes all files. Gives
// the 768 bytes the QSP file keeps after the image: the 6-bit levels loaded into the DAC, or
// the picture's palette as read when it was not loaded.
std::array<uint8_t, 768> show_pcx_picture(const PcxPicture &picture);

} // namespace tessera
