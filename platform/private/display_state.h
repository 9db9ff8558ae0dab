// The emulated adapter's state shared by the display units (modes, DAC, memory, text): one
// instance for the whole program, as the adapter is one piece of hardware.
#pragma once

#include "platform/display.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dos {

constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;

struct Adapter {
  Mode CurrentMode = Mode::Text80;
  int Width = TEXT_COLUMNS; // pixels, or cells in text mode
  int Height = TEXT_ROWS;
  uint8_t ColourMask = 0x0F; // pixel values the mode can hold
  // One palette index per pixel, row after row, Width x Height of it. A mode set only marks it to
  // be cleared; the first read or write allocates or clears it for the mode (at least 320x200),
  // so that a run that never draws (a command on the batch host) never touches its memory, and
  // one in 320x200 touches 64,000 bytes of it, not the 300 KB of the largest mode.
  uint8_t *pixels() {
    if (PixelsToClear) {
      PixelStore.assign(std::max<std::size_t>(static_cast<std::size_t>(Width) * Height, 320 * 200),
                        0);
      PixelsToClear = false;
    }
    return PixelStore.data();
  }
  bool PixelsToClear = true; // every pixel reads as 0, PixelStore not yet cleared
  std::vector<uint8_t> PixelStore;
  std::array<uint8_t, 4000> TextMemory{};
  std::array<uint8_t, 768> Dac{};
  int DacIndex = 0;     // entry the next data write goes to
  int DacComponent = 0; // 0 red, 1 green, 2 blue
  int CursorRow = 1;
  int CursorColumn = 1;
  bool WrapPending = false; // bottom-right cell written: the next character scrolls first
  int Foreground = 7;
  int Background = 0;
  uint64_t Generation = 0; // display_generation(): moved by every visible change
};

extern Adapter adapter;

inline bool in_graphics() {
  return adapter.CurrentMode != Mode::Text80;
}
// Every call that changes what the screen shows calls this once the change is made.
inline void mark_changed() {
  ++adapter.Generation;
}

// Glyph cell size of the current graphics mode (8x8 or 8x16).
int cell_height();

} // namespace dos
