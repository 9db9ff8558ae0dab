// The mouse in the palette editor: a click (or double click) on a colour's cell of the grid moves
// the cursor there; the wheel over the background strip scrolls it a little at a time, stopping
// at its ends, where F9 and F10 move it by its whole width and go round.
#include <algorithm>

#include "formats/background_buffer.h"
#include "palette/private/editor_internal.h"

namespace tessera {

namespace {

// Cell (c, r) of the grid has its swatch at 7c + 3 .. 7c + 8 and its cursor frame one pixel
// round it; a click anywhere from the frame's left and top edges to the next cell's counts.
constexpr int GRID_FIRST = 2;
constexpr int CELL_PITCH = 7;
constexpr int GRID_CELLS = 16;
// The background strip (show_background) and the columns one notch of the wheel moves it.
constexpr int STRIP_LEFT = 1, STRIP_RIGHT = 318, STRIP_TOP = 144, STRIP_BOTTOM = 190;
constexpr int32_t WHEEL_STEP = 32;

int grid_cell(int v) {
  if (v < GRID_FIRST || v >= GRID_FIRST + CELL_PITCH * GRID_CELLS)
    return -1;
  return (v - GRID_FIRST) / CELL_PITCH;
}

void move_cursor_to(EditorSession &e, int column, int row) {
  e.CursorColour = 0;
  draw_cursor_frame(e);
  e.GridColumn = static_cast<int16_t>(column);
  e.GridRow = static_cast<int16_t>(row);
  e.CurrentIndex = static_cast<int16_t>(GRID_CELLS * row + column);
  // As with the arrows, the frame shows at the new cell even while F2 has it hidden.
  e.CursorColour = 15;
  draw_cursor_frame(e);
}

void wheel_strip(int notches) {
  const int32_t offset =
      std::clamp(Background.ScrollOffset - WHEEL_STEP * notches, int32_t{0}, SCROLL_MAX);
  if (offset == Background.ScrollOffset)
    return;
  Background.ScrollOffset = offset;
  show_background();
}

} // namespace

void editor_mouse(EditorSession &session, const dos::MouseEvent &event) {
  const int x = event.X, y = event.Y;
  if (event.Action == dos::MouseAction::Wheel) {
    if (x >= STRIP_LEFT && x <= STRIP_RIGHT && y >= STRIP_TOP && y <= STRIP_BOTTOM)
      wheel_strip(event.Wheel);
    return;
  }
  const int column = grid_cell(x), row = grid_cell(y);
  if (column >= 0 && row >= 0)
    move_cursor_to(session, column, row);
}

} // namespace tessera
