/*
 * Resets the program-wide state objects in one call; Menu.reset empties the button images, which
 * start_up sizes afterwards.
 */
#include "app/program_state.h"

#include "app/menu_state.h"
#include "common/common_state.h"
#include "formats/background_buffer.h"
#include "palette/palette_editor.h"

namespace tessera {

void reset_program_state() {
  reset_common_state();
  Background.reset();
  Editor.reset();
  Colours.reset();
  Menu.reset();
}

} // namespace tessera
