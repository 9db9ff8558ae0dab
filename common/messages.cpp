// Small screen helpers the tools share.
#include "common/messages.h"

#include "platform/display.h"
#include "platform/keyboard.h"

namespace tessera {

void press_any_key(int row) {
  dos::locate(row, 2);
  dos::print("Press any key ");
  dos::wait_for_key();
  dos::inkey();
}

void clear_description_row() {
  dos::fill_box(0, 192, 319, 199, 0);
}

} // namespace tessera
