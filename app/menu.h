// tessera's entry: start-up, the main menu with its colour cycle, the preparations for the
// tools, the drive change and the exit.
#pragma once

#include <cstdint>
#include <vector>

namespace tessera {

struct MenuState {
  int16_t MenuItem = 1;
  std::vector<uint8_t> HighlightButton; // 21x21 block, 16-bit words 0..226
  std::vector<uint8_t> PlainButton;
  void reset() { *this = MenuState{}; }
};
extern MenuState Menu;

void tessera_main(); // the whole program run
void read_key_cycling();

} // namespace tessera
