// The values the main menu keeps from one call to the next: the item chosen and the two button
// images it draws the choice with.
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

} // namespace tessera
