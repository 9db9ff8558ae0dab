// The palette editor's command loop: one key at a time, each command run to its end. Commands
// that need a screen of their own keep the graphics screen and WorkPalette in the screen stash
// meanwhile. A command that meets a file or device error does not end the program: the message
// shows on the description row, and the editor goes on with the screen and palette it had.
#include "common/memory_image.h"
#include "common/messages.h"
#include "common/palette_file.h"
#include "common/picker.h"
#include "common/shared_state.h"
#include "formats/background_buffer.h"
#include "palette/picture_preview.h"
#include "palette/private/edit_history.h"
#include "palette/private/editor_internal.h"
#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/host.h"

namespace tessera {

namespace {

void load_current_colour(EditorSession &session) {
  const uint8_t *entry = &Shared.WorkPalette[static_cast<std::size_t>(3 * session.CurrentIndex)];
  session.CurrentRed = entry[0];
  session.CurrentGreen = entry[1];
  session.CurrentBlue = entry[2];
}

void show_description(const EditorSession &session) {
  clear_description_row();
  dos::locate(25, 1);
  const std::string &text =
      Colours.ColourDescriptions[static_cast<std::size_t>(session.CurrentIndex)];
  dos::print(std::string_view(text).substr(0, DESCRIPTION_WIDTH));
}

// Picks a file with the graphics screen kept in the stash.
std::optional<std::string> pick_with_stash(const char *extension) {
  save_screen_stash();
  std::optional<std::string> path = pick_file(extension);
  restore_screen_stash();
  return path;
}

void move_cursor(EditorSession &e, int16_t key) {
  e.CursorColour = 0;
  draw_cursor_frame(e);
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
  draw_cursor_frame(e);
}

void toggle_cursor(EditorSession &session) {
  Editor.CursorHidden = !Editor.CursorHidden;
  session.CursorColour = Editor.CursorHidden ? 0 : 15;
  draw_cursor_frame(session);
}

void load_background_command() {
  const std::optional<std::string> path = pick_with_stash("DZV");
  if (!path)
    return;
  clear_lower_area();
  const Outcome loaded = load_background(*path);
  if (loaded.Kind == OutcomeKind::Refused) {
    show_background(); // the strip as it was
    show_editor_message(loaded.Messages.front());
    return;
  }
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

// Carries out one key of the key table; returns false for Esc.
bool editor_command(EditorSession &session, int16_t key) {
  if (colour_command(session, key))
    return true;
  switch (key) {
  case KEY_ESC:
    return false;
  case KEY_UP:
  case KEY_DOWN:
  case KEY_LEFT:
  case KEY_RIGHT:
    move_cursor(session, key);
    break;
  case 'D':
  case 'd':
    save_screen_stash();
    define_user_shift();
    restore_screen_stash();
    break;
  case KEY_F8:
    blink_current_colour(session);
    break;
  case KEY_F7:
    Shared.WorkPalette = Shared.SavedPalette;
    apply_work_palette();
    break;
  case KEY_INS:
    raise_failure(edit_description(session));
    break;
  case 'L':
  case 'l':
    load_palette_command();
    break;
  case 'K':
  case 'k':
    raise_failure(save_palette_pcx());
    break;
  case KEY_F6:
    raise_failure(print_palette(session));
    break;
  case KEY_F1:
    show_help();
    break;
  case KEY_F2:
    toggle_cursor(session);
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

// The palette file's name, for the window's title.
std::string file_name(const std::string &path) {
  return dos::split_dos_path(path).Name;
}

} // namespace

void raise_failure(const Outcome &outcome) {
  if (outcome.Kind == OutcomeKind::Failed)
    throw dos::DosError(failure_text(outcome));
}

void editor_command_loop(EditorSession &session, const std::vector<std::string> &notices) {
  draw_editor_frame();
  session.CurrentIndex = session.GridColumn = session.GridRow = 0;
  session.CursorColour = 15;
  draw_cursor_frame(session);
  if (!notices.empty()) {
    load_current_colour(session);
    show_colour_status(session);
    for (const std::string &notice : notices)
      show_editor_message(notice);
  }
  EditHistory history(editor_snapshot());
  bool unsaved = Shared.WorkPalette != Shared.SavedPalette;
  dos::host().show_document(file_name(session.PalettePath), unsaved);
  for (;;) {
    load_current_colour(session);
    show_colour_status(session);
    show_description(session);
    if (const std::optional<dos::MouseEvent> mouse = read_key_or_mouse()) {
      editor_mouse(session, *mouse);
      continue;
    }
    const Palette6 before = Shared.WorkPalette;
    try {
      if (!desktop_command(session, history, Shared.LastKey) &&
          !editor_command(session, Shared.LastKey))
        return;
    } catch (const dos::DosError &err) {
      recover_from_error(session, before);
      load_current_colour(session);
      show_editor_message(err.what());
    }
    history.record(editor_snapshot());
    if (unsaved != (Shared.WorkPalette != Shared.SavedPalette)) {
      unsaved = !unsaved;
      dos::host().show_document(file_name(session.PalettePath), unsaved);
    }
    show_colour_status(session);
  }
}

} // namespace tessera
