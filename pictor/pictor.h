// pictor: a PCX picture of at most 320x200 pixels to a QSP picture.
#pragma once

namespace tessera {

// The whole program: two prompts, the picture shown, the QSP file written, the text mode.
void convert_pcx_to_qsp();
// Shows the picture whose header read_pcx_header has read, its file at the first line: switches
// to the mode choose_display_mode picks, sets the palette and draws the lines by exclusive-or.
// Closes all files.
void show_pcx_picture();

} // namespace tessera
