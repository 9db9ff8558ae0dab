// The main menu's state, apart from the menu so that the program-wide reset can reach it.
#include "app/menu_state.h"

namespace tessera {

MenuState Menu;

} // namespace tessera
