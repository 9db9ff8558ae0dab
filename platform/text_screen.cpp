// Text at the cursor, as the BIOS teletype output and the interpreter's PRINT do it.
//
// The text screen keeps 80x25 pairs of character and attribute (foreground + 16 x background).
// Graphics modes draw each character into its cell: 8x8 in the 320x200 modes (40x25 cells),
// 8x16 in the 640x480 modes (80x30), background colour 0 and the glyph in the foreground.
// Writing the last column wraps the cursor to the next row at once, except on the last row:
// there the wrap stays pending, so filling the bottom row never scrolls; the next character
// or line break scrolls the screen up one text row.
#include "platform/display.h"
#include "platform/private/display_state.h"

#include <algorithm>
#include <cstring>

namespace dos {

namespace {

// Foreground 16..31 sets the blink bit, as the interpreter's COLOR does.
uint8_t attribute() {
  const int fg = adapter.Foreground, bg = adapter.Background;
  return static_cast<uint8_t>((fg & 0x0F) | ((fg & 0x10) << 3) | ((bg & 0x07) << 4));
}

void fill_text_rows(int first_row, int last_row) { // 0-based, inclusive
  const uint8_t attr = attribute();
  for (int i = first_row * TEXT_COLUMNS; i < (last_row + 1) * TEXT_COLUMNS; ++i) {
    adapter.TextMemory[2 * i] = ' ';
    adapter.TextMemory[2 * i + 1] = attr;
  }
}

void scroll_up() {
  Adapter &a = adapter;
  if (in_graphics()) {
    const std::size_t row = static_cast<std::size_t>(a.Width) * cell_height();
    const std::size_t all = static_cast<std::size_t>(a.Width) * text_rows() * cell_height();
    std::memmove(a.pixels(), a.pixels() + row, all - row);
    std::memset(a.pixels() + all - row, 0, row);
  } else {
    std::memmove(a.TextMemory.data(), a.TextMemory.data() + 2 * TEXT_COLUMNS,
                 2 * TEXT_COLUMNS * (TEXT_ROWS - 1));
    fill_text_rows(TEXT_ROWS - 1, TEXT_ROWS - 1);
  }
}

void next_row() {
  adapter.CursorColumn = 1;
  adapter.WrapPending = false;
  if (adapter.CursorRow < text_rows())
    ++adapter.CursorRow;
  else
    scroll_up();
}

void put_char(uint8_t ch) {
  Adapter &a = adapter;
  const int row = a.CursorRow - 1, col = a.CursorColumn - 1;
  if (!in_graphics()) {
    a.TextMemory[2 * (row * TEXT_COLUMNS + col)] = ch;
    a.TextMemory[2 * (row * TEXT_COLUMNS + col) + 1] = attribute();
    return;
  }
  const int h = cell_height();
  const uint8_t *glyph = h == 16 ? glyph8x16(ch) : glyph8x8(ch);
  const uint8_t fg = static_cast<uint8_t>(a.Foreground) & a.ColourMask;
  for (int y = 0; y < h; ++y) {
    uint8_t *px = a.pixels() + static_cast<std::size_t>(row * h + y) * a.Width + col * 8;
    for (int x = 0; x < 8; ++x)
      px[x] = (glyph[y] >> (7 - x)) & 1 ? fg : 0;
  }
}

} // namespace

int text_rows() {
  if (!in_graphics())
    return TEXT_ROWS;
  return adapter.Height == 480 ? 30 : 25;
}

int text_columns() {
  if (!in_graphics())
    return TEXT_COLUMNS;
  return adapter.Width / 8;
}

void locate(int row, int column) {
  Adapter &a = adapter;
  const int new_row = std::clamp(row, 1, text_rows());
  const int new_column = std::clamp(column, 1, text_columns());
  const bool moved = new_row != a.CursorRow || new_column != a.CursorColumn;
  a.CursorRow = new_row;
  a.CursorColumn = new_column;
  a.WrapPending = false;
  if (moved)
    mark_changed();
}

int cursor_row() {
  return adapter.CursorRow;
}
int cursor_column() {
  return adapter.CursorColumn;
}

void set_text_colour(int foreground, int background) {
  adapter.Foreground = foreground;
  adapter.Background = background;
}

int text_foreground() {
  return adapter.Foreground;
}

void print(std::string_view text, bool newline) {
  Adapter &a = adapter;
  for (const char c : text) {
    if (a.WrapPending)
      next_row();
    put_char(static_cast<uint8_t>(c));
    if (a.CursorColumn < text_columns()) {
      ++a.CursorColumn;
    } else if (a.CursorRow < text_rows()) {
      a.CursorColumn = 1;
      ++a.CursorRow;
    } else {
      a.WrapPending = true;
    }
  }
  if (newline)
    next_row();
  mark_changed();
}

void clear_screen() {
  Adapter &a = adapter;
  if (in_graphics() && !a.PixelsToClear)
    std::memset(a.pixels(), 0, static_cast<std::size_t>(a.Width) * a.Height);
  else
    fill_text_rows(0, TEXT_ROWS - 1);
  a.CursorRow = 1;
  a.CursorColumn = 1;
  a.WrapPending = false;
  mark_changed();
}

std::span<const uint8_t, 4000> text_memory() {
  return std::span<const uint8_t, 4000>(adapter.TextMemory);
}

} // namespace dos
