// Editing the current colour's description (Ins) on the description row: a 40-character line
// edited in place with a cursor underline, then stored without its trailing blanks, and the
// description file rewritten with all 256 descriptions, one CR LF line each.
#include <string>

#include "common/picker.h"
#include "common/shared_state.h"
#include "palette/private/editor_internal.h"
#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/files.h"

namespace tessera {

namespace {

void draw_text_cursor(int p, int colour) {
  dos::draw_line(8 * (p - 1), 199, 8 * p - 1, 199, colour);
}

// Removes the character at p; the rest moves left and a blank comes in at the end.
void delete_at(std::string &buffer, int p) {
  buffer.erase(static_cast<std::size_t>(p - 1), 1);
  buffer.push_back(' ');
}

} // namespace

Outcome save_descriptions(const std::string &description_path) {
  try {
    const int f = dos::free_file();
    dos::open_output(f, description_path);
    dos::make_durable(f); // the user's own text: on the disk before it replaces the old file
    for (const std::string &description : Colours.ColourDescriptions)
      dos::write_text(f, description);
    dos::close_all();
    return Outcome::written(description_path);
  } catch (const dos::DosError &err) {
    return failure_on(description_path, err);
  }
}

Outcome edit_description(const EditorSession &session) {
  std::string &description =
      Colours.ColourDescriptions[static_cast<std::size_t>(session.CurrentIndex)];
  std::string buffer = description.substr(0, DESCRIPTION_WIDTH);
  buffer.resize(DESCRIPTION_WIDTH, ' ');
  int p = 1;
  for (bool editing = true; editing;) {
    dos::locate(25, 1);
    dos::print(buffer);
    draw_text_cursor(p, 15);
    read_key();
    draw_text_cursor(p, 0);
    const int key = Shared.LastKey;
    if (key == KEY_ENTER || key == KEY_ESC) {
      editing = false;
    } else if ((key >= 32 && key <= 126) || (key >= 128 && key <= 255)) { // code page 437
      buffer[static_cast<std::size_t>(p - 1)] = static_cast<char>(key);
      ++p;
    } else if (key == KEY_RIGHT) {
      ++p;
    } else if (key == KEY_LEFT) {
      --p;
    } else if (key == KEY_HOME) {
      p = 1;
    } else if (key == KEY_END) {
      p = DESCRIPTION_WIDTH;
    } else if (key == KEY_TAB) {
      p += 5;
    } else if (key == KEY_INS) { // a blank at p, the 40th character is lost
      if (p < DESCRIPTION_WIDTH) {
        buffer.insert(static_cast<std::size_t>(p - 1), 1, ' ');
        buffer.resize(DESCRIPTION_WIDTH);
      }
    } else if (key == KEY_DEL) {
      delete_at(buffer, p);
    } else if (key == KEY_BACKSPACE) { // at column 1 nothing is removed and p wraps to 40
      --p;
      if (p >= 1)
        delete_at(buffer, p);
    }
    if (p > DESCRIPTION_WIDTH)
      p = 1;
    if (p < 1)
      p = DESCRIPTION_WIDTH;
  }
  description = dos::trim_right(buffer);
  return save_descriptions(session.DescriptionPath);
}

} // namespace tessera
