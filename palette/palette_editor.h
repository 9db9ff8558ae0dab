// The palette editor: its program-wide state, the editor run, and the operations other parts
// of tessera call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int16_t MARK_NONE = 0;
constexpr int16_t MARK_SPREAD = 1;
constexpr int16_t MARK_EXCHANGE = 2;
constexpr int16_t MARK_COPY = 3;

struct EditorState {
  int16_t CurrentIndex = 0;
  int16_t GridColumn = 0;
  int16_t GridRow = 0;
  int16_t CurrentRed = 0, CurrentGreen = 0, CurrentBlue = 0;
  int16_t CursorColour = 15;
  bool CursorHidden = false;
  int16_t MarkMode = MARK_NONE;
  int16_t MarkedIndex = 0, MarkedRed = 0, MarkedGreen = 0, MarkedBlue = 0;
  int32_t ScrollOffset = 0;
  std::string BackgroundPath;
  std::string EditorPicturePath;
};
extern EditorState Editor;

void run_palette_editor();
void read_palette_tail(std::string_view path);
void write_palette_tail(std::string_view path);
// Loads WorkPalette into the DAC and converts it in place to 8-bit levels (4c + 3).
void palette_to_pcx_levels();
