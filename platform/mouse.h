// The mouse as the programs see it: clicks, double clicks and wheel turns at a pixel of the
// screen, queued in the keyboard's buffer behind and before the keys, so that a click and the key
// typed after it arrive in the order the user gave them.
//
// Positions are the screen's own pixels, as a screenshot holds them: 320x200 in the 320x200
// modes, 640x480 in the 640x480 ones, 720x400 on the text screen (9x16 a character cell). The
// hosts turn what they get (the window's pointer through the scaler, the key script's numbers)
// into these events; a click outside the picture gives none.
#pragma once

#include <optional>
#include <string>

namespace dos {

enum class MouseAction { Click, DoubleClick, Wheel };

struct MouseEvent {
  MouseAction Action = MouseAction::Click;
  int X = 0;
  int Y = 0;
  int Wheel = 0; // notches of a Wheel event: positive away from the user (up), negative towards
  bool operator==(const MouseEvent &) const = default;
};

// Called by the hosts. Returns false (event dropped, as a key would be) when the buffer is full.
bool push_mouse(const MouseEvent &event);

// A poll for a reader that takes the mouse too: either the key inkey() would give (Key not
// empty) or the mouse event at the head of the buffer, or neither.
struct InputPoll {
  std::string Key;
  std::optional<MouseEvent> Mouse;
};
InputPoll poll_input();

// The character cell (1-based row and column, as locate takes them) of a text screen pixel.
constexpr int text_row_of(int y) {
  return y / 16 + 1;
}
constexpr int text_column_of(int x) {
  return x / 9 + 1;
}

} // namespace dos
