// The main menu's picture (320 x 200) and its palette: title, the seven items with their
// buttons, and water drawn in the six colours the menu cycles.
#pragma once

#include "data/gen/image.h"

namespace gen {

constexpr int MENU_BUTTON_X = 102;
constexpr int MENU_BUTTON_SIZE = 21;
// Top edge of item i's button (1..7).
constexpr int menu_button_y(int item) {
  return 26 * (item - 1) + 5;
}
constexpr int MENU_CYCLE_FIRST = 128, MENU_CYCLE_COUNT = 6;

Palette menu_palette();
Image draw_menu();

} // namespace gen
