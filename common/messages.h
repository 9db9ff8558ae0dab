// Small screen helpers the tools share on the 320x200 screen.
#pragma once

namespace tessera {

// Shows "Press any key " at the row, column 2, waits for a key and takes it from the buffer so
// that it does not go on to act on the screen that follows.
void press_any_key(int row);
// Clears the bottom text row of the 320x200 screen (the palette editor's description row).
void clear_description_row();

} // namespace tessera
