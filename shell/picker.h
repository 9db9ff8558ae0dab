// The file picker (a directory browser on the 80x25 text screen fed by the interpreter's dir
// listing) and the blocking key reader that every interactive screen uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int PICK_LIST_LAST = 80;

struct PickerState {
  std::string PickExtension;
  std::string PickExtraExtension; // "xxxx" lists nothing
  std::string PickDir;
  std::string PickName;
  std::array<std::string, PICK_LIST_LAST + 1> PickList;
  int16_t PickCount = 0;
  int16_t PickIndex = 0;
  int HighlightForeground = 7; // set by the menu before each tool
  int HighlightBackground = 4;
};
extern PickerState Picker;

// The code of a polled key text as LastKey holds it: the first character's code, or 256 + the
// scan code after a 0 byte.
int16_t key_text_code(std::string_view key);
void read_key();
void pick_file();
void choose_in_listing();
void draw_picker_frame();
