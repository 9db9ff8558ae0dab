// The palette editor run and its screen on the 320x200x256 display: the palette file's last 768
// bytes are edited in WorkPalette while the 256 colours are shown as a 16x16 grid of swatches,
// with a cursor frame, the current colour's status, its description and the help panel.
//
// A palette file that cannot be read does not end the program: the editor says so and returns to
// the menu. Its palette is written back only after a "Y" answer; a failed write is reported and
// the question asked again, so the edited palette is never lost to an error, nor to the window's
// close button.
#include <array>
#include <string>

#include "common/memory_image.h"
#include "common/messages.h"
#include "common/palette_file.h"
#include "common/picker.h"
#include "common/shared_state.h"
#include "palette/private/editor_internal.h"
#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace tessera {

void draw_swatches() {
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < 16; ++r)
      dos::fill_box(7 * c + 3, 7 * r + 3, 7 * c + 8, 7 * r + 8, 16 * r + c);
}

void draw_editor_frame() {
  dos::draw_box(0, 0, 319, 191, 15);
  dos::draw_box(0, 0, 116, 116, 15);
  dos::draw_box(116, 0, 319, 143, 15);
  dos::locate(8, 20);
  dos::print("Press F1 for help");
}

void draw_cursor_frame(const EditorSession &session) {
  const int c = session.GridColumn, r = session.GridRow;
  dos::draw_box(7 * c + 2, 7 * r + 2, 7 * c + 9, 7 * r + 9, session.CursorColour);
}

void show_colour_status(const EditorSession &session) {
  const EditorSession &e = session;
  dos::locate(16, 9);
  dos::print("c " + dos::format_field(3, e.CurrentIndex));
  dos::locate(16, 2);
  dos::print("r  " + dos::format_field(2, e.CurrentRed));
  dos::locate(17, 2);
  dos::print("g  " + dos::format_field(2, e.CurrentGreen));
  dos::locate(18, 2);
  dos::print("b  " + dos::format_field(2, e.CurrentBlue));
  const int previous = e.CurrentIndex - 1 < 0 ? 255 : e.CurrentIndex - 1;
  const int next = e.CurrentIndex + 1 > 255 ? 0 : e.CurrentIndex + 1;
  dos::fill_box(59, 129, 74, 140, previous);
  dos::fill_box(75, 129, 91, 140, e.CurrentIndex);
  dos::fill_box(92, 129, 107, 140, next);
  dos::draw_box(74, 128, 92, 141, 0);
}

void clear_picture_area() {
  dos::fill_box(117, 1, 318, 142, 0);
}
void clear_lower_area() {
  dos::fill_box(1, 144, 318, 190, 0);
}

void show_help() {
  static constexpr std::pair<int, const char *> lines[] = {
      {2, "F2   Cursor off"},          {3, "F3   Load background"}, {4, "F4   Load PCX"},
      {5, "F5   Clear graphics"},      {6, "F6   Print palette"},   {7, "F7   Restore palette"},
      {8, "F8   Show pixels"},         {9, "F9   Background left"}, {10, "F10  Background right"},
      {11, "RGBY Increase RGBY"},      {12, "rgby Decrease RGBY"},  {13, "csx  Copy-Spread-Xchg"},
      {14, "PgUp Lighten color"},      {15, "PgDn Darken color"},   {16, "ESC  Quit"},
      {17, "INS  Edit color desc."},   {18, "L    Load palette"},   {19, "K    Save palette 2 PCX"},
      {20, "Uu   User defined shift"}, {21, "D    Define shift"},   {23, "Press any key"},
  };
  save_screen_stash();
  clear_picture_area();
  clear_lower_area();
  dos::draw_line(116, 143, 318, 143, 0);
  dos::draw_line(116, 143, 116, 190, 15);
  for (const auto &[row, text] : lines) {
    dos::locate(row, 17);
    dos::print_line(text);
  }
  dos::wait_for_key();
  dos::inkey(); // the key only ends the panel
  restore_screen_stash();
}

void show_editor_message(std::string_view message) {
  clear_description_row();
  dos::locate(25, 1);
  dos::print(message.substr(0, DESCRIPTION_WIDTH));
  read_key();
}

namespace {

void redraw_editor_screen(const EditorSession &session) {
  dos::set_mode(dos::Mode::Vga256);
  apply_work_palette();
  draw_swatches();
  draw_editor_frame();
  draw_cursor_frame(session);
}

} // namespace

void recover_from_error(const EditorSession &session, const Palette6 &before) {
  dos::discard_open_files(); // a save the error interrupted is not committed

  if (Stash.Pending) // the command failed between a save and its restore
    restore_screen_stash();
  else if (dos::current_mode() != dos::Mode::Vga256)
    redraw_editor_screen(session);
  if (Shared.WorkPalette != before) {
    Shared.WorkPalette = before;
    apply_work_palette();
  }
}

Outcome save_palette_file(const std::string &palette_path) {
  try {
    write_palette_tail(palette_path);
    return Outcome::written(palette_path);
  } catch (const dos::DosError &err) {
    return failure_on(palette_path, err);
  }
}

void run_palette_editor(const std::string &palette_path, const std::string &description_path,
                        const std::vector<std::string> &notices) {
  EditorSession session{palette_path, description_path};
  // The window's title names the file from the first command until the editor has ended.
  struct TitleCleared {
    ~TitleCleared() { dos::host().show_document("", false); }
  } title_cleared;
  dos::set_mode(dos::Mode::Vga256);
  Shared.WorkPalette.fill(' ');
  try {
    read_palette_tail(palette_path);
  } catch (const dos::DosError &err) {
    dos::discard_open_files();
    show_editor_message(err.what());
    return;
  }
  Shared.SavedPalette = Shared.WorkPalette;
  // What the palette file was when it was read: another program (a second copy of this one on
  // the same course) may save it meanwhile, and its save is not overwritten without asking.
  const std::optional<dos::FileStamp> loaded = dos::file_stamp(palette_path);
  // Closing the window while the palette differs from its file asks first; saving then does
  // what "Y" does below.
  dos::ScopedCloseGuard close_guard({"The palette has changes that are not saved.",
                                     [] { return Shared.WorkPalette != Shared.SavedPalette; },
                                     [&palette_path, &loaded] {
                                       // No question can be asked while the window closes: a
                                       // palette file saved meanwhile by another program stays.
                                       if (dos::file_stamp(palette_path) != loaded)
                                         throw dos::DosError(
                                             "The palette file changed on disk: not replaced");
                                       write_palette_tail(palette_path);
                                     }});
  apply_work_palette();
  draw_swatches();
  editor_command_loop(session, notices);
  clear_lower_area();
  for (;;) {
    dos::locate(22, 3);
    const std::string answer = dos::input_question("SAVE PALETTE Y/N ");
    if (answer.empty() || dos::ascii_upper(answer[0]) != 'Y')
      return;
    if (dos::file_stamp(palette_path) != loaded) {
      dos::locate(23, 3);
      const std::string replace = dos::input_question("FILE CHANGED ON DISK. REPLACE Y/N ");
      if (replace.empty() || dos::ascii_upper(replace[0]) != 'Y')
        return; // the other save stays
    }
    const Outcome saved = save_palette_file(palette_path);
    if (saved.Kind != OutcomeKind::Failed)
      return;
    dos::discard_open_files();
    show_editor_message(failure_text(saved));
    clear_lower_area();
  }
}

} // namespace tessera
