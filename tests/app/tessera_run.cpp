/*
 * Builds the inputs a menu run needs and the results it should give, then starts tessera and reads
 * back what it drew. A synthetic picture and palette become the start folder's art, and the same
 * pixel functions that paint the buttons later recognise them in a dump. Tests join key and dump
 * lines into one script, run it, and only then load the dumps by the names used in the script. The
 * result and its trace stay in Last until the next run replaces them.
 */
#include "tests/app/tessera_run.h"

#include <algorithm>
#include <sstream>

#include "tests/support/menu_fixture.h"

namespace app_test {

// The edge is 44 and the inside 40 to 43; the plain look uses 60 to 64 and the stored one 80 to
// 84. Keep these ranges apart, since button_looks tells the looks apart by exact pixel value.
uint8_t highlight_pixel(int dx, int dy) {
  bool edge = dx == 0 || dy == 0 || dx == BUTTON_SIZE - 1 || dy == BUTTON_SIZE - 1;
  return static_cast<uint8_t>(edge ? 44 : 40 + (dx + 2 * dy) % 4);
}

uint8_t other_pixel(int dx, int dy) {
  bool edge = dx == 0 || dy == 0 || dx == BUTTON_SIZE - 1 || dy == BUTTON_SIZE - 1;
  return static_cast<uint8_t>(edge ? 84 : 80 + (dx + dy) % 4);
}

uint8_t plain_pixel(int dx, int dy) {
  bool edge = dx == 0 || dy == 0 || dx == BUTTON_SIZE - 1 || dy == BUTTON_SIZE - 1;
  return static_cast<uint8_t>(edge ? 64 : 60 + (dx * dy) % 4);
}

std::vector<uint8_t> menu_picture() {
  std::vector<uint8_t> pixels(64000);
  // Blocks of 8 by 8 pixels in entries 16 to 31, values that no button look or the bottom strip
  // uses.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      pixels[320 * y + x] = static_cast<uint8_t>(16 + (x / 8 + y / 8) % 16);
  for (int item = 1; item <= 7; ++item)
    for (int dy = 0; dy < BUTTON_SIZE; ++dy)
      for (int dx = 0; dx < BUTTON_SIZE; ++dx)
        pixels[320 * (button_y(item) + dy) + BUTTON_X + dx] = item == 1   ? highlight_pixel(dx, dy)
                                                              : item == 2 ? plain_pixel(dx, dy)
                                                                          : other_pixel(dx, dy);
  // A strip in the cycled colours.
  for (int y = 190; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      pixels[320 * y + x] = static_cast<uint8_t>(128 + (x / 10) % 6);
  return pixels;
}

std::vector<uint8_t> menu_palette() {
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i * 7 % 64);
    palette[3 * i + 1] = static_cast<uint8_t>(i * 13 % 64);
    palette[3 * i + 2] = static_cast<uint8_t>(i * 29 % 64);
  }
  // Replaces entries 128 to 133, which the strip at the bottom of the picture uses, with six
  // distinct colours. The products stay within 6 bits: red peaks at 55 and green falls no lower
  // than 13.
  for (int k = 0; k < 6; ++k) {
    palette[3 * (128 + k)] = static_cast<uint8_t>(10 * k + 5);
    palette[3 * (128 + k) + 1] = static_cast<uint8_t>(63 - 10 * k);
    palette[3 * (128 + k) + 2] = static_cast<uint8_t>(20 + k);
  }
  return palette;
}

void write_menu_art(const fs::path &dir) {
  menu_fixture::write_menu_art(dir / "plomvark.bl", menu_picture(), menu_palette());
}

std::vector<std::string> picker_screen(const std::string &dir, int title_column,
                                       const std::vector<std::string> &entries,
                                       bool starter_prompt) {
  // Columns count from 1. Replacing as many characters as the text has keeps a row 80 wide,
  // provided the text ends within it; a longer one would lengthen the row.
  auto put = [](std::string &row, int column, const std::string &text) {
    row.replace(column - 1, text.size(), text);
  };
  const std::string top = "\xC9" + std::string(78, '\xCD') + "\xBB";
  std::vector<std::string> rows(25, std::string(80, ' '));
  rows[0] = top;
  put(rows[0], title_column, dir);
  for (int r = 2; r <= 21; ++r)
    rows[r - 1] = "\xBA" + std::string(78, ' ') + "\xBA";
  rows[21] = "\xC8" + std::string(78, '\xCD') + "\xBC";
  if (starter_prompt)
    put(rows[21], 4, " Please select a starter color description file ");
  put(rows[23], 22, "Use \x1b\x1a\x18\x19 ARROWS - then press ENTER ");
  // Entries run down 20 rows before moving 19 columns right. Entry 79 gets index 79 % 20 + 1 = 20,
  // which is screen row 21, at column 19 * 3 + 3 = 60. An entry 80 would start at column 79 and
  // run over the frame.
  for (std::size_t i = 0; i < entries.size(); ++i)
    put(rows[i % 20 + 1], static_cast<int>(19 * (i / 20) + 3), entries[i]);
  return rows;
}

// Names must not be empty, because the last character decides between folder and file.
void make_entries(const fs::path &dir, const std::vector<std::string> &names) {
  for (const std::string &name : names) {
    if (name.back() == '/')
      fs::create_directories(dir / name.substr(0, name.size() - 1));
    else
      e2e::write_file(dir / name, {});
  }
}

namespace {

// A single differing pixel rejects the look, so a partly redrawn button ends up as '?'.
bool button_is(const screen_reader::Graphics &dump, int item, uint8_t (*look)(int, int)) {
  for (int dy = 0; dy < BUTTON_SIZE; ++dy)
    for (int dx = 0; dx < BUTTON_SIZE; ++dx)
      if (dump.pixel(BUTTON_X + dx, button_y(item) + dy) != look(dx, dy))
        return false;
  return true;
}

} // namespace

std::string button_looks(const screen_reader::Graphics &dump) {
  std::string looks;
  for (int item = 1; item <= 7; ++item)
    looks += button_is(dump, item, highlight_pixel) ? 'H'
             : button_is(dump, item, plain_pixel)   ? 'P'
             : button_is(dump, item, other_pixel)   ? 'S'
                                                    : '?';
  return looks;
}

int highlighted_item(const screen_reader::Graphics &dump) {
  std::string looks = button_looks(dump);
  if (looks.find('?') != std::string::npos || std::count(looks.begin(), looks.end(), 'H') != 1)
    return 0;
  return static_cast<int>(looks.find('H')) + 1;
}

bool picture_intact(const screen_reader::Graphics &dump) {
  auto picture = menu_picture();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // Buttons repeat every 26 rows and fill the first 21, so y = 30 gives 25 and counts as
      // background. The bounds on y matter: above 5 the remainder would be negative and pass as a
      // button, and row 187 would pass as an eighth one.
      bool in_button = x >= BUTTON_X && x < BUTTON_X + BUTTON_SIZE && y >= 5 && y < 182 &&
                       (y - 5) % 26 < BUTTON_SIZE;
      if (!in_button && dump.pixel(x, y) != picture[320 * y + x])
        return false;
    }
  return true;
}

std::string keys(const std::string &name, int count) {
  return "key " + name + (count == 1 ? "" : " " + std::to_string(count)) + "\n";
}

std::vector<std::string> commands(const std::string &trace) {
  std::vector<std::string> out;
  std::istringstream in(trace);
  std::string line;
  // Searching backwards from position 0 can match only at the start of the line. The 8 cut off is
  // the length of "command "; trailing blanks stay, and the picker tests compare them.
  while (std::getline(in, line))
    if (line.rfind("command ", 0) == 0)
      out.push_back(line.substr(8));
  return out;
}

// HOME has to exist before the art is written into it. A test that starts a run in another folder
// writes the art there itself.
void TesseraRun::SetUp() {
  Home = Drive.Path / "HOME";
  fs::create_directory(Home);
  write_menu_art(Home);
}

e2e::RunResult TesseraRun::run(const std::string &script, const fs::path &start) {
  e2e::RunOptions options;
  options.Script = script;
  options.Cwd = start.empty() ? Home : start;
  options.Drives = {{'C', Drive.Path}, {'D', Second.Path}};
  options.Env = Env;
  Last = e2e::run(TESSERA_BIN, options);
  return Last;
}

// Gives only the script line; the file appears when a run executes it. Keeping dumps off both
// drives stops them from showing up in the picker's lists.
std::string TesseraRun::dump(const std::string &name) const {
  return "dump " + (Dumps.Path / name).string() + "\n";
}

screen_reader::Graphics TesseraRun::graphics(const std::string &name) const {
  return screen_reader::read_graphics(Dumps.Path / name);
}

screen_reader::Text TesseraRun::text(const std::string &name) const {
  return screen_reader::read_text(Dumps.Path / name);
}

} // namespace app_test
