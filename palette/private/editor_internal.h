// Inside the palette editor: the values of one editor run and the operations its files share.
// Included by palette/*.cpp and the palette tests only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "common/shared_state.h"
#include "palette/palette_editor.h"
#include "platform/host.h"
#include "platform/mouse.h"

namespace tessera {

// The background strip moves by its own width; the last offset keeps the window inside the buffer.
constexpr int32_t SCROLL_STEP = 318;
constexpr int32_t SCROLL_MAX = 1681;

// The palette picture starts with this many bytes of the template: header, pixels, marker 12.
constexpr int PCX_TEMPLATE_SIZE = 2529;
constexpr int DESCRIPTION_WIDTH = 40;
// The longest description line kept from a description file: the editor shows and edits 40
// characters, and keeps a longer line whole up to this many for the file's next save.
constexpr std::size_t MAX_DESCRIPTION_CHARS = 255;

// The descriptions in the text of a description file: 256 lines (missing ones empty), each ending
// at CR LF, a bare CR or LF, or the end of the text, kept to MAX_DESCRIPTION_CHARS characters.
struct DescriptionText {
  std::vector<std::string> Lines;
  bool Cut = false;      // a line was longer than what is kept
  bool AllEnded = false; // the 256th line ended inside the text, by a line end
};
DescriptionText description_lines(std::string_view text);
// The user shift in the text of a shift file: three numbers separated by commas or line ends (a
// field that is not a number counts 0), each rounded to a whole number; nothing when the text ends
// before the third or one is not a 16-bit value.
std::optional<UserShiftValues> user_shift_from(std::string_view text);

// One editor run: its files, and the cursor and current colour, which start afresh at every run.
struct EditorSession {
  std::string PalettePath;
  std::string DescriptionPath;
  int16_t CurrentIndex = 0; // always 16 * GridRow + GridColumn
  int16_t GridColumn = 0;
  int16_t GridRow = 0;
  int16_t CurrentRed = 0, CurrentGreen = 0, CurrentBlue = 0;
  int16_t CursorColour = 15; // 15 shows the cursor frame, 0 erases it
};

// A file or device error met on `path`, as the outcome of a file command: "Disk full: C:\X.CDT".
Outcome failure_on(std::string_view path, const dos::DosError &err);
// The error of a failed outcome as the editor shows it, without the file.
std::string failure_text(const Outcome &failed);

// The editor screen (editor_screen.cpp).
void draw_swatches();
void draw_editor_frame(); // the three frames and the help hint
void draw_cursor_frame(const EditorSession &session);
void show_colour_status(const EditorSession &session);
void clear_picture_area();
void clear_lower_area();
void show_help();
// Shows a one-line message on the description row and waits for a key, which is discarded.
void show_editor_message(std::string_view message);
// After a command failed: closes its files, brings the editor screen back if the command had
// switched away, and puts back the palette it started with.
void recover_from_error(const EditorSession &session, const Palette6 &palette_before);

// The command loop (command_loop.cpp): shows the notices on the description row, each until a
// key, then runs until Esc.
void editor_command_loop(EditorSession &session, const std::vector<std::string> &notices = {});

// One entry changed: WorkPalette's bytes, then the DAC, so every pixel of it changes at once.
void store_colour(int index, int red, int green, int blue);

// A failed outcome of a file command as the DosError the command loop recovers from.
void raise_failure(const Outcome &outcome);

// The mouse in the editor (editor_mouse.cpp): a click on a colour's cell moves the cursor there,
// the wheel over the background strip scrolls it; elsewhere nothing.
void editor_mouse(EditorSession &session, const dos::MouseEvent &event);

// Colour operations (colour_operations.cpp). A colour key (component and yellow steps, lighten,
// darken, user shift, marks, Enter) is carried out on the current colour; false when the key is
// not one of them.
bool colour_command(EditorSession &session, int16_t key);
void define_user_shift();
void blink_current_colour(EditorSession &session);

// The file commands (palette_files.cpp, printing.cpp, descriptions.cpp). Each shows what it
// refuses; a failure is left to the command loop, which reports it.
void load_palette_command();
Outcome save_palette_pcx();
Outcome print_palette(const EditorSession &session);
Outcome edit_description(const EditorSession &session);
// All 256 descriptions into the description file, which is replaced; then every file is closed.
Outcome save_descriptions(const std::string &description_path);
// The editor's closing save: WorkPalette over the palette tail of the file.
Outcome save_palette_file(const std::string &palette_path);

} // namespace tessera
