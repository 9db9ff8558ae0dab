// pictor's display of a picture, for its tests.
#pragma once

#include "common/pcx_reader.h"

namespace tessera {

// Shows `picture`, whose file is at its first line: switches to the mode choose_display_mode
// picks, sets the palette (the picture's, made 6-bit in place, for a version-5 picture in the
// 256-colour mode; else the mode's default) and draws the lines by exclusive-or. Closes all
// files.
void show_pcx_picture(PcxPicture &picture);

} // namespace tessera
