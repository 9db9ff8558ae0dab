// The palette editor: its program-wide state, the editor run, and the operations other parts
// of tessera call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessera {

constexpr int16_t MARK_NONE = 0;
constexpr int16_t MARK_SPREAD = 1;
constexpr int16_t MARK_EXCHANGE = 2;
constexpr int16_t MARK_COPY = 3;

// The background strip moves by its own width; the last offset keeps the window inside the buffer.
constexpr int32_t SCROLL_STEP = 318;
constexpr int32_t SCROLL_MAX = 1681;

// The palette picture starts with this many bytes of the template: header, pixels, marker 12.
constexpr int PCX_TEMPLATE_SIZE = 2529;
constexpr int DESCRIPTION_WIDTH = 40;

struct EditorState {
  int16_t CurrentIndex = 0;
  int16_t GridColumn = 0;
  int16_t GridRow = 0;
  int16_t CurrentRed = 0, CurrentGreen = 0, CurrentBlue = 0;
  int16_t CursorColour = 15;
  bool CursorHidden = false;
  int16_t MarkMode = MARK_NONE;
  int16_t MarkedIndex = 0, MarkedRed = 0, MarkedGreen = 0, MarkedBlue = 0;
  int PrinterFile = 0; // file number of "LPT1:" while a listing is printed
  void reset() { *this = EditorState{}; }
};
extern EditorState Editor;

// Menu choice 1: DescriptionPath's lines into ColourDescriptions (missing lines become empty),
// and UserShift from HomeDir\rgb.usr (2, 1, -1 when it is missing or 8 bytes or shorter).
void read_descriptions();
void read_user_shift();

// The editor run and its screen (editor_screen.cpp).
void run_palette_editor();
void draw_swatches();
void draw_editor_frame(); // the three frames and the help hint
void draw_cursor_frame();
void show_colour_status();
void clear_picture_area();
void clear_lower_area();
void show_help();
// Shows a one-line message on the description row and waits for a key, which is discarded.
void show_editor_message(std::string_view message);
// After a command failed: closes its files, brings the editor screen back if the command had
// switched away, and puts back the palette it started with.
void recover_from_error(const std::array<uint8_t, 768> &palette_before);
void redraw_editor_screen();

// The command loop (command_loop.cpp).
void editor_command_loop();
// Carries out one key of the key table; returns false for Esc.
bool editor_command(int16_t key);
void move_cursor(int16_t key);
void toggle_cursor();
void load_background_command();
void show_picture_command();
void scroll_background(int32_t step);

// Colour operations (colour_operations.cpp).
void store_current_colour();
// Carries out a colour key (component and yellow steps, lighten, darken, user shift, marks,
// Enter); returns false when the key is not one of them.
bool colour_command(int16_t key);
void define_user_shift();
void mark_colour(int16_t mode);
void carry_out_mark();
void spread_colours();
void exchange_colours();
void copy_colour();
void blink_current_colour();

// Palette files, listing and descriptions (palette_files.cpp, printing.cpp, descriptions.cpp).
void load_palette_command();
void save_palette_pcx();
void print_palette();
void print_palette_entry(int index);
void edit_description();
void save_descriptions();

} // namespace tessera
