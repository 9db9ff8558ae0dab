// The home directory, the screen stash that keeps the graphics screen and WorkPalette while
// another screen is shown, and the loading of WorkPalette into the DAC.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/palette_levels.h"

namespace tessera {

// The screen stash lives in memory: nothing is written for it, so a home folder that cannot be
// written costs nothing to the commands that only show another screen.
struct StashState {
  Palette6 StashPalette{};
  std::vector<uint8_t> StashScreen; // the 64,000 screen bytes of the last save
  bool Pending = false;             // a save is waiting for its restore
  void reset() { *this = StashState{}; }
};
extern StashState Stash;

void find_home_dir();
void save_screen_stash();
// Brings back the screen and WorkPalette of the last save; without one there is nothing to bring
// back and it ends with "File not found".
void restore_screen_stash();
// Loads WorkPalette into the DAC; a component of 255 shows as 0 and is stored back as 0.
void apply_work_palette();

} // namespace tessera
