// A small menu art file of our own, the looks of its buttons and the picker's screen, and runs
// of tessera with screen dumps, shared by the app's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/screen_reader.h"

namespace app_test {

namespace fs = std::filesystem;

constexpr int BUTTON_X = 102;
constexpr int BUTTON_SIZE = 21;
inline int button_y(int item) {
  return 26 * (item - 1) + 5;
}

// The looks the fixture gives the buttons: item 1 highlighted, item 2 plain, items 3..7 a look of
// their own (so that a button copied from the wrong place shows).
uint8_t highlight_pixel(int dx, int dy);
uint8_t plain_pixel(int dx, int dy);
uint8_t other_pixel(int dx, int dy);

std::vector<uint8_t> menu_picture(); // 64,000 palette indices
std::vector<uint8_t> menu_palette(); // 768 bytes, 6-bit values
// Writes plomvark.bl (a memory image of menu_picture() followed by menu_palette()) into dir.
void write_menu_art(const fs::path &dir);

// The look of each button, items 1..7: 'H' highlighted, 'P' plain, 'S' the stored look of items
// 3..7, '?' anything else.
std::string button_looks(const screen_reader::Graphics &dump);
// The one item whose button shows the highlighted look while the others show a plain or stored
// look; 0 when the buttons show anything else.
int highlighted_item(const screen_reader::Graphics &dump);

// True when the dump shows the fixture's picture outside the seven buttons.
bool picture_intact(const screen_reader::Graphics &dump);

// "key NAME" repeated: "key down 3".
std::string keys(const std::string &name, int count = 1);

// Lines of the trace that record interpreter commands, without the "command " prefix.
std::vector<std::string> commands(const std::string &trace);

// The 25 rows of text the picker shows for a directory and its entries (frame, title at its column,
// entries in columns of 20, the arrows line, and the starter prompt when asked for).
std::vector<std::string> picker_screen(const std::string &dir, int title_column,
                                       const std::vector<std::string> &entries,
                                       bool starter_prompt = false);

// Makes empty files (or, for names ending in "/", folders) in dir.
void make_entries(const fs::path &dir, const std::vector<std::string> &names);

// A run of tessera with drive C: a temporary folder holding HOME (the start folder, with the
// fixture menu art) and drive D: a second one; dumps go to a third folder outside the drives.
class TesseraRun : public ::testing::Test {
protected:
  void SetUp() override;
  e2e::RunResult run(const std::string &script, const fs::path &start = {});
  // A dump line for the script, and the dump it wrote.
  std::string dump(const std::string &name) const;
  screen_reader::Graphics graphics(const std::string &name) const;
  screen_reader::Text text(const std::string &name) const;

  e2e::TempDir Drive, Second, Dumps;
  fs::path Home;
  std::map<std::string, std::string> Env; // extra variables for the runs
  e2e::RunResult Last;
};

} // namespace app_test
