// tessera's entry: start-up, the main menu with its colour cycle, the preparations for the
// tools, the drive change and the exit.
#pragma once

namespace tessera {

void tessera_main(); // the whole program run
void read_key_cycling();

} // namespace tessera
