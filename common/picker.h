// The file picker (a directory browser on the 80x25 text screen fed by the interpreter's dir
// listing) and the blocking key reader that every interactive screen uses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/mouse.h"

namespace tessera {

constexpr int PICK_LIST_LAST = 80;

// Key codes as LastKey holds them (read_key): the ASCII code of an ordinary key, 256 + the scan
// code of an extended key.
constexpr int KEY_CTRL_C = 3, KEY_CTRL_V = 22, KEY_CTRL_Y = 25, KEY_CTRL_Z = 26;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_F1 = 315, KEY_F2 = 316, KEY_F3 = 317, KEY_F4 = 318, KEY_F5 = 319;
constexpr int KEY_F6 = 320, KEY_F7 = 321, KEY_F8 = 322, KEY_F9 = 323, KEY_F10 = 324;
constexpr int KEY_HOME = 327, KEY_UP = 328, KEY_PGUP = 329, KEY_LEFT = 331, KEY_RIGHT = 333;
constexpr int KEY_END = 335, KEY_DOWN = 336, KEY_PGDN = 337, KEY_INS = 338, KEY_DEL = 339;

// The second extension of a pick that wants none: no listing line holds " xxxx".
constexpr const char *NO_EXTRA_EXTENSION = "xxxx";

struct PickerState {
  std::string PickDir; // the directory listed last, as its frame shows it
  std::array<std::string, PICK_LIST_LAST + 1> PickList;
  int16_t PickCount = 0;
  int16_t PickIndex = 0;
  int HighlightForeground = 7; // set by the menu before each tool
  int HighlightBackground = 4;
  void reset() { *this = PickerState{}; }
};
extern PickerState Picker;

// The code of a polled key text as LastKey holds it: the first character's code, or 256 + the
// scan code after a 0 byte.
int16_t key_text_code(std::string_view key);
void read_key();
// Waits for a key or a mouse event: a key goes into LastKey and nothing is returned; a mouse
// event is returned, with LastKey 0.
std::optional<dos::MouseEvent> read_key_or_mouse();
// Lets the user walk the directories and pick a file with the extension (or the second one);
// gives the picked file's full path, or nothing when the user pressed Esc.
std::optional<std::string> pick_file(std::string extension,
                                     const std::string &extra_extension = NO_EXTRA_EXTENSION);

} // namespace tessera
