// The palette editor's command loop: one key at a time, each command run to its end. Commands
// that need a screen of their own keep the graphics screen and WorkPalette in the screen stash
// meanwhile. A command that meets a file or device error does not end the program: the message
// shows on the description row, and the editor goes on with the screen and palette it had.
#include "common/memory_image.h"
#include "common/messages.h"
#include "common/palette_file.h"
#include "common/picker.h"
#include "common/shared_state.h"
#include "convert/background.h"
#include "convert/picture_preview.h"
#include "palette/palette_editor.h"
#include "platform/display.h"
#include "platform/host.h"

namespace tessera {

namespace {

void load_current_colour() {
  const uint8_t *entry = &Shared.WorkPalette[static_cast<std::size_t>(3 * Editor.CurrentIndex)];
  Editor.CurrentRed = entry[0];
  Editor.CurrentGreen = entry[1];
  Editor.CurrentBlue = entry[2];
}

void show_description() {
  clear_description_row();
  dos::locate(25, 1);
  const std::string &text =
      Shared.ColourDescriptions[static_cast<std::size_t>(Editor.CurrentIndex)];
  dos::print(std::string_view(text).substr(0, DESCRIPTION_WIDTH));
}

// Picks a file with the graphics screen kept in the stash.
std::optional<std::string> pick_with_stash(const char *extension) {
  save_screen_stash();
  std::optional<std::string> path = pick_file(extension);
  restore_screen_stash();
  return path;
}

} // namespace

void move_cursor(int16_t key) {
  EditorState &e = Editor;
  e.CursorColour = 0;
  draw_cursor_frame();
  switch (key) {
  case KEY_UP:
    e.GridRow = static_cast<int16_t>(e.GridRow == 0 ? 15 : e.GridRow - 1);
    break;
  case KEY_DOWN:
    e.GridRow = static_cast<int16_t>(e.GridRow == 15 ? 0 : e.GridRow + 1);
    break;
  case KEY_LEFT:
    e.GridColumn = static_cast<int16_t>(e.GridColumn == 0 ? 15 : e.GridColumn - 1);
    break;
  case KEY_RIGHT:
    e.GridColumn = static_cast<int16_t>(e.GridColumn == 15 ? 0 : e.GridColumn + 1);
    break;
  default:
    break;
  }
  e.CurrentIndex = static_cast<int16_t>(16 * e.GridRow + e.GridColumn);
  // The frame shows at the new cell even while F2 has it hidden; CursorHidden stays as it is.
  e.CursorColour = 15;
  draw_cursor_frame();
}

void toggle_cursor() {
  EditorState &e = Editor;
  e.CursorHidden = !e.CursorHidden;
  e.CursorColour = e.CursorHidden ? 0 : 15;
  draw_cursor_frame();
}

void load_background_command() {
  const std::optional<std::string> path = pick_with_stash("DZV");
  if (!path)
    return;
  clear_lower_area();
  load_background(*path);
  Background.ScrollOffset = 0;
  show_background();
}

void show_picture_command() {
  const std::optional<std::string> path = pick_with_stash("pcx");
  if (!path)
    return;
  clear_picture_area();
  preview_picture(*path);
}

void scroll_background(int32_t step) {
  int32_t &offset = Background.ScrollOffset;
  offset += step;
  if (offset < 0)
    offset = SCROLL_MAX;
  if (offset > SCROLL_MAX)
    offset = 0;
  show_background();
}

bool editor_command(int16_t key) {
  if (colour_command(key))
    return true;
  switch (key) {
  case KEY_ESC:
    return false;
  case KEY_UP:
  case KEY_DOWN:
  case KEY_LEFT:
  case KEY_RIGHT:
    move_cursor(key);
    break;
  case 'D':
  case 'd':
    save_screen_stash();
    define_user_shift();
    restore_screen_stash();
    break;
  case KEY_F8:
    blink_current_colour();
    break;
  case KEY_F7:
    Shared.WorkPalette = Shared.SavedPalette;
    apply_work_palette();
    break;
  case KEY_INS:
    edit_description();
    break;
  case 'L':
  case 'l':
    load_palette_command();
    break;
  case 'K':
  case 'k':
    save_palette_pcx();
    break;
  case KEY_F6:
    print_palette();
    break;
  case KEY_F1:
    show_help();
    break;
  case KEY_F2:
    toggle_cursor();
    break;
  case KEY_F3:
    load_background_command();
    break;
  case KEY_F4:
    show_picture_command();
    break;
  case KEY_F5:
    clear_picture_area();
    clear_lower_area();
    break;
  case KEY_F9:
    scroll_background(-SCROLL_STEP);
    break;
  case KEY_F10:
    scroll_background(SCROLL_STEP);
    break;
  default:
    break;
  }
  return true;
}

void editor_command_loop() {
  draw_editor_frame();
  Editor.CurrentIndex = Editor.GridColumn = Editor.GridRow = 0;
  Editor.CursorColour = 15;
  draw_cursor_frame();
  for (;;) {
    load_current_colour();
    show_colour_status();
    show_description();
    read_key();
    const Palette before = Shared.WorkPalette;
    try {
      if (!editor_command(Shared.LastKey))
        return;
    } catch (const dos::DosError &err) {
      recover_from_error(before);
      load_current_colour();
      show_editor_message(err.what());
    }
    show_colour_status();
  }
}

} // namespace tessera
