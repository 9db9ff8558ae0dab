// tessera's start-up and main menu.
//
// The menu screen comes from the menu art file HomeDir\plomvark.bl (a memory image of the screen
// followed by its palette). Seven buttons in a column, 26 pixels apart; the highlighted one is
// drawn from a copy of item 1's stored button, the others from item 2's. While the menu waits
// for a key it rotates display colours 128..133 every 0.6 s. Enter on an item switches to the
// text screen and runs its tool, after which the menu is entered again from the start; item 6
// changes the drive over the menu screen; item 7 and Esc go back to HomeDir and end. After items
// 2, 4 and 5 have converted, pictures whose palette disagrees with the other holes' or with the
// one palette file beside them are named in a note that waits for a key.
#include "app/menu.h"
#include "app/menu_state.h"
#include "app/program_state.h"

#include <algorithm>
#include <string>
#include <vector>

#include "check/course_check.h"
#include "common/memory_image.h"
#include "common/messages.h"
#include "common/picker.h"
#include "common/shared_state.h"
#include "convert/background.h"
#include "formats/screen_image.h"
#include "palette/palette_editor.h"
#include "platform/command.h"
#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "terrain/terrain.h"

namespace tessera {

namespace {

constexpr int PRINTER_FILE = 5;
constexpr int PRINTER_WIDTH = 255;
constexpr int BUTTON_WORDS = 227; // 16-bit words 0..226
constexpr int BUTTON_X = 102;
constexpr int BUTTON_SIZE = 21;
constexpr int MENU_ITEMS = 7;
// The panel of items in the menu art, each item a row of ITEM_PITCH pixels from PANEL_TOP across
// it, the lines between them included: where a click chooses an item.
constexpr int PANEL_LEFT = 98;
constexpr int PANEL_RIGHT = 317;
constexpr int PANEL_TOP = 3;
constexpr int ITEM_PITCH = 26;
constexpr int ITEM_DRIVE = 6;
constexpr int ITEM_EXIT = 7;
constexpr int CYCLE_FIRST = 128;
constexpr int CYCLE_COLOURS = 6;
constexpr double CYCLE_SECONDS = 0.6;
constexpr double SECONDS_PER_DAY = 86400.0;
constexpr std::size_t NOTE_WIDTH = 38; // a palette note's lines, from column 2
constexpr int NOTE_LAST_ROW = 24;      // "Press any key" follows on row 25

// Time since `start`; the clock goes back to 0 at midnight.
double seconds_since(double start) {
  double elapsed = dos::timer_seconds() - start;
  return elapsed < 0 ? elapsed + SECONDS_PER_DAY : elapsed;
}

int button_y(int item) {
  return 26 * (item - 1) + 5;
}

std::string menu_art_file() {
  return Shared.HomeDir + "\\plomvark.bl";
}

void put_button(const std::vector<uint8_t> &button, int item) {
  dos::put_block(BUTTON_X, button_y(item), button, dos::BlockOp::Replace);
}

void copy_button(std::vector<uint8_t> &button, int item) {
  int y = button_y(item);
  dos::get_block(BUTTON_X, y, BUTTON_X + BUTTON_SIZE - 1, y + BUTTON_SIZE - 1, button);
}

void start_up() {
  dos::open_output(PRINTER_FILE, "LPT1:");
  dos::set_width(PRINTER_FILE, PRINTER_WIDTH);
  reset_program_state();
  Menu.HighlightButton.assign(2 * BUTTON_WORDS, 0);
  Menu.PlainButton.assign(2 * BUTTON_WORDS, 0);
  find_home_dir();
}

// Switches to the menu's mode, loads its palette and picture and takes the two button looks.
void enter_menu() {
  dos::set_mode(dos::Mode::Vga256);
  dos::close_all();
  Shared.WorkPalette.fill(0);
  std::string art = menu_art_file();
  // Opening for byte access would leave an empty file in HomeDir behind a missing one.
  const int file = dos::open_existing(art);
  dos::seek(file, dos::file_length(file) - 767);
  dos::get_bytes(file, Shared.WorkPalette.data(), Shared.WorkPalette.size());
  dos::close_all();
  apply_work_palette();
  read_memory_image(art);
  copy_button(Menu.PlainButton, 2);
  copy_button(Menu.HighlightButton, 1);
  Menu.MenuItem = 1;
}

void change_drive() {
  save_screen_stash();
  dos::fill_box(127, 134, 283, 158, 0);
  dos::locate(19, 18);
  std::string reply = dos::input_line("Enter drive letter ");
  // The reply becomes a command line, so nothing but a drive letter (or nothing, which the
  // interpreter refuses) is passed on: a typed command such as "del X > NUL" would otherwise run.
  bool drive_letter = reply.size() == 1 && dos::is_ascii_letter(reply[0]);
  if (reply.empty() || drive_letter) {
    dos::locate(19, 17);
    dos::run_command(reply + ":\r");
  }
  restore_screen_stash();
}

// The item whose row of the menu's panel holds pixel (x, y), or 0 for none.
int menu_item_at(int x, int y) {
  if (x < PANEL_LEFT || x > PANEL_RIGHT || y < PANEL_TOP)
    return 0;
  const int item = (y - PANEL_TOP) / ITEM_PITCH + 1;
  return item <= MENU_ITEMS ? item : 0;
}

// A click on an item highlights it; a double click chooses it, as Enter does (LastKey becomes
// Enter). Elsewhere, and for the wheel, nothing.
void mouse_on_menu(const dos::MouseEvent &event) {
  if (event.Action == dos::MouseAction::Wheel)
    return;
  const int item = menu_item_at(event.X, event.Y);
  if (item == 0)
    return;
  put_button(Menu.PlainButton, Menu.MenuItem);
  Menu.MenuItem = static_cast<int16_t>(item);
  put_button(Menu.HighlightButton, Menu.MenuItem);
  if (event.Action == dos::MouseAction::DoubleClick)
    Shared.LastKey = KEY_ENTER;
}

// Runs the menu loop until Enter on a tool's item or the exit; returns the item.
int run_menu_loop() {
  for (;;) {
    put_button(Menu.PlainButton, Menu.MenuItem);
    put_button(Menu.HighlightButton, Menu.MenuItem);
    if (const std::optional<dos::MouseEvent> mouse = read_key_cycling())
      mouse_on_menu(*mouse);
    switch (Shared.LastKey) {
    case KEY_UP:
      put_button(Menu.PlainButton, Menu.MenuItem);
      if (--Menu.MenuItem == 0)
        Menu.MenuItem = MENU_ITEMS;
      put_button(Menu.HighlightButton, Menu.MenuItem);
      break;
    case KEY_DOWN:
      put_button(Menu.PlainButton, Menu.MenuItem);
      if (++Menu.MenuItem == MENU_ITEMS + 1)
        Menu.MenuItem = 1;
      put_button(Menu.HighlightButton, Menu.MenuItem);
      break;
    case KEY_ENTER:
      if (Menu.MenuItem != ITEM_DRIVE)
        return Menu.MenuItem;
      change_drive();
      break;
    case KEY_ESC:
      Menu.MenuItem = ITEM_EXIT;
      return ITEM_EXIT;
    default:
      break;
    }
  }
}

void prepare_palette_editor() {
  const std::optional<std::string> palette = pick_file("PRC");
  if (!palette)
    return;
  const std::string descriptions = replace_last_three(*palette, "CDT");
  // What could not be read or made is said in the editor, which goes on without it.
  std::vector<std::string> notices = {prepare_descriptions(descriptions), read_user_shift()};
  std::erase(notices, std::string());
  run_palette_editor(*palette, descriptions, notices);
}

// After a conversion: when pictures came with another palette than the others (`among`) or
// than the palette file beside them, a note naming them over the screen the conversion left, in
// the default colours so that it can be read whatever palette the last picture brought, and a
// wait for a key. Nothing is shown when everything agrees.
void show_palette_notes(const PaletteGuard &guard, bool among) {
  const std::vector<std::string> notes = palette_notes(guard.Pictures, among, "the other holes");
  if (notes.empty())
    return;
  std::vector<std::string> lines;
  for (const std::string &note : notes)
    for (std::string &line : wrap_words(note, NOTE_WIDTH))
      lines.push_back(std::move(line));
  dos::restore_default_palette();
  dos::set_text_colour(15);
  const int first = std::max(2, NOTE_LAST_ROW - static_cast<int>(lines.size()) + 1);
  for (std::size_t k = 0; k < lines.size() && first + static_cast<int>(k) <= NOTE_LAST_ROW; ++k) {
    const int row = first + static_cast<int>(k);
    dos::fill_box(0, 8 * (row - 1), 319, 8 * row - 1, 0); // over whatever the row showed
    dos::locate(row, 2);
    dos::print(lines[k]);
  }
  press_any_key(NOTE_LAST_ROW + 1);
}

void run_item(int item) {
  PaletteGuard guard; // records the palettes of the pictures converted
  switch (item) {
  case 1:
    prepare_palette_editor();
    break;
  case 2:
    if (const std::optional<std::string> picture = pick_file("PCX")) {
      if (encode_background(*picture, replace_last_three(*picture, "DZV"), PictureFormats::PcxOnly,
                            &guard)
              .ok())
        show_palette_notes(guard, false);
    }
    break;
  case 3:
    if (const std::optional<std::string> palette = pick_file("PRC"))
      write_background_pcx(*palette, replace_last_three(*palette, "DZV"),
                           replace_last_three(*palette, "PCX"));
    break;
  case 4:
    if (convert_land_plot(&guard).ok())
      show_palette_notes(guard, false);
    break;
  case 5:
    if (convert_holes(&guard).Kind != OutcomeKind::Failed)
      show_palette_notes(guard, true);
    break;
  default:
    break;
  }
}

void leave_program() {
  dos::set_mode(dos::Mode::Text80);
  dos::run_command(Shared.HomeDir.substr(0, 2) + "\r");
  dos::close_all();
  dos::run_command("cd " + Shared.HomeDir);
  dos::clear_screen();
}

} // namespace

std::optional<dos::MouseEvent> read_key_cycling() {
  dos::InputPoll in;
  int phase = 0;
  while (in.Key.empty() && !in.Mouse) {
    in = dos::poll_input();
    for (int i = CYCLE_COLOURS - 1; i >= 0; --i) {
      int j = i + phase;
      if (j < 0)
        j += CYCLE_COLOURS;
      dos::dac_write_range(CYCLE_FIRST + i, 1, &Shared.WorkPalette[3 * (CYCLE_FIRST + j)]);
    }
    double start = dos::timer_seconds();
    while (in.Key.empty() && !in.Mouse && seconds_since(start) < CYCLE_SECONDS)
      in = dos::poll_input();
    if (--phase < -(CYCLE_COLOURS - 1))
      phase = 0;
  }
  Shared.LastKey = key_text_code(in.Key);
  return in.Mouse;
}

void tessera_main() {
  start_up();
  for (;;) {
    enter_menu();
    int item = run_menu_loop();
    Picker.HighlightForeground = 7;
    Picker.HighlightBackground = 4;
    dos::set_mode(dos::Mode::Text80);
    dos::clear_screen();
    if (item == ITEM_EXIT) {
      leave_program();
      return;
    }
    run_item(item);
  }
}

} // namespace tessera
