// tessera's entry: start-up, the main menu with its colour cycle, the preparations for the
// tools, the drive change and the exit.
#pragma once

#include <optional>

#include "platform/mouse.h"

namespace tessera {

void tessera_main(); // the whole program run
// Waits for a key (into LastKey) or a mouse event (returned, LastKey 0) while the menu's colours
// cycle.
std::optional<dos::MouseEvent> read_key_cycling();

} // namespace tessera
