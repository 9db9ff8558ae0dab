// The file picker and the key reader.
//
// The picker reads the interpreter's "dir" listing of the current directory by its columns (name
// 1..8, extension 10..12, "<DIR>" for directories, the " Directory of" header naming the
// directory), shows at most 80 entries in four columns of 20 on the text screen and lets the user
// walk the tree with the arrows and Enter.
#include "common/picker.h"

#include <algorithm>

#include "common/listing.h"
#include "common/shared_state.h"
#include "platform/command.h"
#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/format.h"
#include "platform/keyboard.h"

namespace tessera {

PickerState Picker;

namespace {

void draw_picker_frame();
void choose_in_listing(const std::string &extension, const std::string &extra_extension);

constexpr int ENTRIES_PER_COLUMN = 20;
constexpr int DIR_ENTRY_WIDTH = 12;
constexpr int ENTRY_COLUMNS = 19; // from one column of entries to the next
// The longest title that, centred, leaves both corners of the frame's top line.
constexpr std::size_t TITLE_ROOM = 77;

const std::string ROOT_ENTRY = "\\  (ROOT DIR)";
const std::string PARENT_ENTRY = ".. (PREV DIR)";
const std::string DIR_MARK = "<DIR>";

std::string columns(const std::string &line, std::size_t first, std::size_t count) {
  return first > line.size() ? "" : line.substr(first, count);
}

// Name (columns 1..8 without trailing blanks), ".", extension (columns 10..12 as they stand).
std::string file_entry(const std::string &line) {
  return std::string(dos::trim_right(columns(line, 0, 8))) + "." + columns(line, 9, 3);
}

std::string directory_entry(const std::string &line) {
  std::string entry = file_entry(line);
  entry.resize(DIR_ENTRY_WIDTH, ' ');
  return entry + DIR_MARK;
}

// The directory as the frame's title: a path too long to stand centred between the corners keeps
// its end, from a backslash on, behind "..." ("...\\DEEP\\FOLDER\\").
std::string frame_title(const std::string &dir) {
  if (dir.size() <= TITLE_ROOM)
    return dir;
  const std::size_t from = dir.size() - (TITLE_ROOM - 3);
  const std::size_t slash = dir.find('\\', from);
  const bool at_slash = slash != std::string::npos && slash + 1 < dir.size();
  return "..." + dir.substr(at_slash ? slash : from);
}

// Entries beyond the last shown place all go to index PICK_LIST_LAST, which is never shown.
void add_entry(const std::string &entry) {
  Picker.PickList[Picker.PickCount] = entry;
  if (Picker.PickCount < PICK_LIST_LAST)
    ++Picker.PickCount;
}

void read_listing(const std::string &extension, const std::string &extra_extension) {
  for (const std::string &line : directory_lines("")) {
    if (line.find(" Directory of") != std::string::npos) {
      Picker.PickDir = dos::trim_left(line.substr(13));
      if (Picker.PickDir.size() != 3)
        Picker.PickDir += "\\";
    }
    if (line.find(" " + extension) != std::string::npos)
      add_entry(file_entry(line));
    if (line.find(" " + extra_extension) != std::string::npos)
      add_entry(file_entry(line));
    if (line.rfind('.', 0) != 0 && line.find(DIR_MARK) != std::string::npos)
      add_entry(directory_entry(line));
  }
}

void print_entry(int index, int foreground, int background) {
  dos::locate(index % ENTRIES_PER_COLUMN + 2, ENTRY_COLUMNS * (index / ENTRIES_PER_COLUMN) + 3);
  dos::set_text_colour(foreground, background);
  dos::print(Picker.PickList[index]);
}

void move_highlight() {
  int index = Picker.PickIndex;
  int count = Picker.PickCount;
  switch (Shared.LastKey) {
  case KEY_DOWN:
    ++index;
    break;
  case KEY_UP:
    --index;
    break;
  case KEY_LEFT:
    if (index > 19)
      index -= ENTRIES_PER_COLUMN;
    else
      index = ENTRIES_PER_COLUMN * (count / ENTRIES_PER_COLUMN - 1) + index - 2;
    break;
  case KEY_RIGHT:
    if (index + ENTRIES_PER_COLUMN < count) {
      index += ENTRIES_PER_COLUMN;
    } else {
      index = index % ENTRIES_PER_COLUMN + 1;
      if (index == ENTRIES_PER_COLUMN)
        index = 0;
    }
    break;
  default:
    break;
  }
  if (index < 0)
    index = count - 1;
  if (index >= count)
    index = 0;
  Picker.PickIndex = static_cast<int16_t>(index);
}

// The entry whose place on the screen holds text pixel (x, y): the 17 columns from where it is
// printed, in its row; -1 for none.
int entry_at(int x, int y) {
  const int row = dos::text_row_of(y) - 2;
  const int column = dos::text_column_of(x) - 3;
  if (row < 0 || row >= ENTRIES_PER_COLUMN || column < 0 || column % ENTRY_COLUMNS >= 17)
    return -1;
  const int index = ENTRIES_PER_COLUMN * (column / ENTRY_COLUMNS) + row;
  return index < Picker.PickCount ? index : -1;
}

// A click highlights the entry under it, a double click chooses it as Enter does, the wheel
// moves the highlight by its notches (up towards the first entry), stopping at the ends.
void mouse_on_listing(const dos::MouseEvent &event) {
  if (event.Action == dos::MouseAction::Wheel) {
    const int index = std::clamp(Picker.PickIndex - event.Wheel, 0, Picker.PickCount - 1);
    Picker.PickIndex = static_cast<int16_t>(index);
    return;
  }
  const int index = entry_at(event.X, event.Y);
  if (index < 0)
    return;
  Picker.PickIndex = static_cast<int16_t>(index);
  if (event.Action == dos::MouseAction::DoubleClick)
    Shared.LastKey = KEY_ENTER;
}

} // namespace

int16_t key_text_code(std::string_view key) {
  if (key.empty())
    return 0;
  int code = static_cast<uint8_t>(key.front());
  if (code == 0)
    code = 256 + static_cast<uint8_t>(key.back());
  return static_cast<int16_t>(code);
}

std::optional<dos::MouseEvent> read_key_or_mouse() {
  dos::InputPoll in;
  while (in.Key.empty() && !in.Mouse)
    in = dos::poll_input();
  Shared.LastKey = key_text_code(in.Key);
  return in.Mouse;
}

void read_key() {
  std::string key;
  while (key.empty())
    key = dos::inkey();
  Shared.LastKey = key_text_code(key);
}

std::optional<std::string> pick_file(std::string extension, const std::string &extra_extension) {
  extension = dos::ascii_upper(extension);
  for (;;) {
    std::fill(Picker.PickList.begin(), Picker.PickList.end(), std::string());
    choose_in_listing(extension, extra_extension);
    if (Shared.LastKey == KEY_ESC)
      return std::nullopt;
    if (Picker.PickIndex == 0) {
      dos::run_command("cd\\");
    } else if (Picker.PickIndex == 1) {
      if (Picker.PickDir.size() > 3)
        dos::run_command("CD ..");
    } else {
      const std::string &entry = Picker.PickList[Picker.PickIndex];
      if (entry.size() >= DIR_MARK.size() &&
          entry.compare(entry.size() - DIR_MARK.size(), DIR_MARK.size(), DIR_MARK) == 0) {
        dos::run_command("cd " + entry.substr(0, entry.size() - DIR_MARK.size()));
      } else {
        return Picker.PickDir + entry;
      }
    }
  }
}

namespace {

// Lists the current directory and moves the highlight until Enter or Esc.
void choose_in_listing(const std::string &extension, const std::string &extra_extension) {
  dos::set_mode(dos::Mode::Text80);
  Shared.LastKey = 0;
  Picker.PickList[0] = ROOT_ENTRY;
  Picker.PickList[1] = PARENT_ENTRY;
  Picker.PickCount = 2;
  read_listing(extension, extra_extension);

  dos::set_text_colour(3, 0);
  dos::clear_screen();
  draw_picker_frame();
  if (extension == "CDT") {
    dos::locate(22, 4);
    dos::print(" Please select a starter color description file ");
  }
  dos::locate(24, 22);
  dos::set_text_colour(7, 0);
  dos::print("Use \x1b\x1a\x18\x19 ARROWS - then press ENTER ");
  for (int i = 0; i < Picker.PickCount; ++i)
    print_entry(i, 7, 0);

  Picker.PickIndex = 0;
  while (Shared.LastKey != KEY_ENTER && Shared.LastKey != KEY_ESC) {
    print_entry(Picker.PickIndex, Picker.HighlightForeground, Picker.HighlightBackground);
    const std::optional<dos::MouseEvent> mouse = read_key_or_mouse();
    print_entry(Picker.PickIndex, 7, 0);
    if (mouse)
      mouse_on_listing(*mouse);
    else
      move_highlight();
  }
}

void draw_picker_frame() {
  dos::set_text_colour(12, 0);
  const std::string top = "\xC9" + std::string(78, '\xCD') + "\xBB";
  dos::locate(1, 1);
  dos::print(top);
  for (int row = 2; row <= 21; ++row) {
    dos::locate(row, 1);
    dos::print("\xBA");
    dos::locate(row, 80);
    dos::print("\xBA");
  }
  dos::locate(22, 1);
  dos::print(top);
  dos::locate(22, 1);
  dos::print("\xC8");
  dos::locate(22, 80);
  dos::print("\xBC");
  dos::set_text_colour(0, 3);
  const std::string title = frame_title(Picker.PickDir);
  double column = (80.0 - static_cast<double>(title.size())) / 2.0;
  dos::locate(1, static_cast<int>(dos::round_half_even(column)));
  dos::print(title);
}

} // namespace

} // namespace tessera
