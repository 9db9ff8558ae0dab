// The file picker end to end through the menu's pickers: what it lists and where, the 80-entry
// cap, and walking the directory tree.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "tests/app/tessera_run.h"

using namespace app_test;

namespace {

using PickerScreen = TesseraRun;

const std::string ROOT = "\\  (ROOT DIR)";
const std::string PARENT = ".. (PREV DIR)";

void expect_screen(const screen_reader::Text &shown, const std::vector<std::string> &expected) {
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(shown.row(row), expected[row - 1]) << "row " << row;
}

TEST_F(PickerScreen, ListsMatchingFilesAndEveryDirectory) {
  make_entries(Home, {"A.PRC", "B.PRC", "NOTE.TXT", "MAPS/", "OLD.AB/", "SUB.PRC/", "OTHER.PCX"});
  // A file of the user's named like a listing file is neither listed nor touched.
  e2e::write_text(Home / "tplrs", "my notes\r\n");
  run(keys("enter") + dump("list") + keys("esc") + keys("esc")); // item 1 lists *.PRC
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  screen_reader::Text shown = text("list");
  // A directory whose extension matches is listed twice; a two-letter extension keeps a blank.
  expect_screen(shown, picker_screen("C:\\HOME\\", 36,
                                     {ROOT, PARENT, "A.PRC", "B.PRC", "MAPS.       <DIR>",
                                      "OLD.AB      <DIR>", "SUB.PRC", "SUB.PRC     <DIR>"}));
  EXPECT_EQ(shown.attribute(1, 1), 0x0C);  // frame: 12 on 0
  EXPECT_EQ(shown.attribute(1, 36), 0x30); // title: 0 on 3
  EXPECT_EQ(shown.attribute(2, 3), 0x47);  // highlighted entry: 7 on 4
  EXPECT_EQ(shown.attribute(3, 3), 0x07);
  EXPECT_EQ(shown.attribute(24, 22), 0x07);
  EXPECT_EQ(e2e::read_file(Home / "tplrs"),
            (std::vector<uint8_t>{'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\r', '\n'}));
}

TEST_F(PickerScreen, ShowsAtMostSeventyEightNames) {
  std::vector<std::string> names, entries = {ROOT, PARENT};
  for (int i = 0; i < 100; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03d.PCX", i);
    names.emplace_back(name);
    if (i < 78)
      entries.emplace_back(name);
  }
  make_entries(Home, names);
  // Item 2 lists *.PCX; up from entry 0 goes to the last entry shown (79).
  run(keys("down") + keys("enter") + dump("list") + keys("up") + dump("last") + keys("esc") +
      keys("esc"));
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  expect_screen(text("list"), picker_screen("C:\\HOME\\", 36, entries));
  EXPECT_EQ(text("last").attribute(21, 60), 0x47);
  EXPECT_EQ(text("last").text(21, 60, 8), "P077.PCX");
}

TEST_F(PickerScreen, WalksIntoDirectoriesUpAndToTheRoot) {
  make_entries(Home, {"MAPS/"});
  make_entries(Home / "MAPS", {"DEEP.PRC", "LOW.TXT"});
  std::string script = keys("enter");                          // item 1: C:\HOME\ (PRC)
  script += keys("down", 2) + keys("enter") + dump("maps");    // MAPS.       <DIR>
  script += keys("down") + keys("enter") + dump("up");         // .. (PREV DIR)
  script += keys("enter") + dump("root");                      // \  (ROOT DIR)
  script += keys("down") + keys("enter") + dump("root_again"); // .. at the root
  script += keys("esc") + keys("esc");
  run(script);
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  // 13 characters put the title at 33.5, rounded to 34; 3 characters at 38.5, rounded to 38.
  expect_screen(text("maps"), picker_screen("C:\\HOME\\MAPS\\", 34, {ROOT, PARENT, "DEEP.PRC"}));
  expect_screen(text("up"), picker_screen("C:\\HOME\\", 36, {ROOT, PARENT, "MAPS.       <DIR>"}));
  expect_screen(text("root"), picker_screen("C:\\", 38, {ROOT, PARENT, "HOME.       <DIR>"}));
  expect_screen(text("root_again"), picker_screen("C:\\", 38, {ROOT, PARENT, "HOME.       <DIR>"}));
  auto listed = commands(Last.Trace);
  std::vector<std::string> moves;
  std::copy_if(listed.begin(), listed.end(), std::back_inserter(moves),
               [](const std::string &c) { return c.rfind("cd", 0) == 0 || c.rfind("CD", 0) == 0; });
  EXPECT_EQ(moves, (std::vector<std::string>{"cd MAPS.       ", "CD ..", "cd\\", "cd C:\\HOME"}));
}

// A folder too deep for the frame's title keeps the end of its path, from a backslash on, behind
// "..."; one that fits between the corners is shown whole.
TEST_F(PickerScreen, ATitleTooLongForTheFrameKeepsItsEnd) {
  const struct {
    std::vector<std::string> Folders;
    std::string Title;
    int Column;
  } cases[] = {
      {{"DIR00001", "DIR00002", "DIR00003", "DIR00004", "DIR00005", "DIR00006", "DIR00007",
        "ABCDE"},
       "C:\\HOME\\DIR00001\\DIR00002\\DIR00003\\DIR00004\\DIR00005\\DIR00006\\DIR00007\\ABCDE\\",
       2},
      {{"DIR00001", "DIR00002", "DIR00003", "DIR00004", "DIR00005", "DIR00006", "DIR00007",
        "DIR00008"},
       "...\\DIR00001\\DIR00002\\DIR00003\\DIR00004\\DIR00005\\DIR00006\\DIR00007\\DIR00008\\",
       2},
  };
  for (const auto &c : cases) {
    fs::path deep = Home;
    for (const std::string &folder : c.Folders)
      deep /= folder;
    fs::create_directories(deep);
    write_menu_art(deep);
    run(keys("enter") + dump("deep") + keys("esc") + keys("esc"), deep);
    ASSERT_EQ(Last.Status, 0) << Last.Err;
    EXPECT_LE(c.Title.size(), 77u);
    expect_screen(text("deep"), picker_screen(c.Title, c.Column, {ROOT, PARENT}));
    fs::remove_all(Home / "DIR00001");
  }
}

} // namespace
