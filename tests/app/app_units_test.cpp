// The app's operations in-process on the emulated machine: the files of menu choice 1, and the
// picker's listing and highlight movement driven by a key script.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "app/menu.h"
#include "common/memory_image.h"
#include "common/picker.h"
#include "common/shared_state.h"
#include "palette/palette_editor.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "tests/support/e2e.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/terrain_fixture.h"

using namespace tessera;

namespace fs = std::filesystem;

namespace {

using ChoiceOneFiles = Machine;

// A shift file that is not three 16-bit numbers keeps the default shift and says so; the file
// stays as it was.
TEST_F(ChoiceOneFiles, UserShiftIsReadOnlyFromAFileOfMoreThanEightBytes) {
  const std::string invalid = "RGB.USR not valid: shift 2, 1, -1 used";
  struct Case {
    const char *Content; // nullptr: no file
    UserShiftValues Shift;
    std::string Notice;
  };
  const Case cases[] = {
      {nullptr, {2, 1, -1}, ""},
      {"10,20,30", {2, 1, -1}, ""},     // 8 bytes
      {"10,20,-30", {10, 20, -30}, ""}, // 9 bytes
      {"5\r\n-6\r\n 7\r\n", {5, -6, 7}, ""},
      {"2.5, x, 32767.4\r\n", {2, 0, 32767}, ""}, // rounded half to even; no number is 0
      {"1, 2, 32768\r\n", {2, 1, -1}, invalid},   // out of range
      {"-40000,1,1\r\n", {2, 1, -1}, invalid},
      {"1e999,1,1\r\n", {2, 1, -1}, invalid},
      {"nan,1,1\r\n", {2, 1, -1}, invalid},
      {"12, 13\r\n    ", {2, 1, -1}, invalid}, // the third number missing
      {"          ", {2, 1, -1}, invalid},
  };
  for (const Case &c : cases) {
    const std::string name = c.Content ? c.Content : "none";
    start("", "HOME");
    find_home_dir();
    if (c.Content)
      e2e::write_text(Dir.Path / "HOME" / "rgb.usr", c.Content);
    Colours.UserShift = {9, 9, 9};
    EXPECT_EQ(read_user_shift(), c.Notice) << name;
    EXPECT_EQ(Colours.UserShift.Red, c.Shift.Red) << name;
    EXPECT_EQ(Colours.UserShift.Green, c.Shift.Green) << name;
    EXPECT_EQ(Colours.UserShift.Blue, c.Shift.Blue) << name;
    EXPECT_EQ(fixtures::file_names(Dir.Path),
              c.Content ? std::vector<std::string>{"HOME/rgb.usr"} : std::vector<std::string>{});
    if (c.Content) {
      EXPECT_EQ(e2e::read_file(Dir.Path / "HOME" / "rgb.usr"),
                std::vector<uint8_t>(c.Content, c.Content + std::strlen(c.Content)));
    }
  }
}

TEST_F(ChoiceOneFiles, ShortDescriptionFilesLeaveTheRestEmpty) {
  std::string full;
  for (int i = 0; i < 256; ++i)
    full += "colour " + std::to_string(i) + "\r\n";
  e2e::write_text(Dir.Path / "FULL.CDT", full);
  e2e::write_text(Dir.Path / "SHORT.CDT", "sky\r\n\r\n  grass  \nwater");
  read_descriptions("C:\\FULL.CDT");
  EXPECT_EQ(Colours.ColourDescriptions[0], "colour 0");
  EXPECT_EQ(Colours.ColourDescriptions[255], "colour 255");
  EXPECT_EQ(read_descriptions("C:\\SHORT.CDT"), "");
  std::vector<std::string> expected(256);
  expected[0] = "sky";
  expected[2] = "  grass  ";
  expected[3] = "water";
  EXPECT_EQ(Colours.ColourDescriptions, expected);
}

// A description file is read to its 256th line, each line kept to 255 characters; a longer line is
// cut and said so, and a huge file is read no further than 256 such lines take.
TEST_F(ChoiceOneFiles, LongDescriptionLinesAreCutAndHugeFilesReadInPart) {
  const std::string cut = ": long lines cut to 255";
  std::string long_line = std::string(300, 'a') + "\r\nnext\r\n";
  e2e::write_text(Dir.Path / "LONG.CDT", long_line);
  EXPECT_EQ(read_descriptions("C:\\LONG.CDT"), "LONG.CDT" + cut);
  EXPECT_EQ(Colours.ColourDescriptions[0], std::string(255, 'a'));
  EXPECT_EQ(Colours.ColourDescriptions[1], "next");

  // 256 lines of 255 characters and then more: nothing to say, the rest is not read.
  std::string widest;
  for (int i = 0; i < 256; ++i)
    widest += std::string(255, static_cast<char>('A' + i % 26)) + "\r\n";
  e2e::write_text(Dir.Path / "WIDE.CDT", widest + std::string(100000, 'z'));
  EXPECT_EQ(read_descriptions("C:\\WIDE.CDT"), "");
  EXPECT_EQ(Colours.ColourDescriptions[255], std::string(255, 'A' + 255 % 26));

  // A sparse gigabyte: one line of zero bytes, of which 255 are kept.
  e2e::write_file(Dir.Path / "HUGE.CDT", {});
  fs::resize_file(Dir.Path / "HUGE.CDT", std::uintmax_t{1} << 30);
  EXPECT_EQ(read_descriptions("C:\\HUGE.CDT"), "HUGE.CDT" + cut);
  EXPECT_EQ(Colours.ColourDescriptions[0], std::string(255, '\0'));
  EXPECT_EQ(Colours.ColourDescriptions[1], "");
}

using PickerKeys = Machine;

// Makes `files` .PRC files in the start folder, so the picker has files + 2 entries.
void make_prc_files(const fs::path &dir, int files) {
  for (int i = 0; i < files; ++i)
    e2e::write_file(dir / ("F" + std::to_string(100 + i) + ".PRC"), {});
}

TEST_F(PickerKeys, HighlightMovesAndWrapsAsTheArrowsSay) {
  struct Case {
    int Entries;
    std::string Keys;
    int Index;
  };
  const std::vector<Case> cases = {
      {10, "key up", 9},
      {10, "key up\nkey down", 0},
      {10, "key down 3", 3},
      {10, "key left", 9},              // first column, fewer than 20 entries: the last entry
      {10, "key down 3\nkey right", 4}, // no entry 20 further on: the next row
      {10, "key up\nkey right", 0},
      {45, "key down 5\nkey left", 23},
      {45, "key down 5\nkey right", 25},
      {45, "key down 5\nkey right 2", 6}, // 45 is past the end: 25 mod 20 + 1
      {45, "key down 25\nkey left", 5},
      {45, "key down 39\nkey right", 0}, // from the last row of a column: entry 0
      {45, "key down 44\nkey right", 5},
      {20, "key down 5\nkey left", 3},
      {40, "key left", 18},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.Entries) + " entries, " + c.Keys);
    start(c.Keys + "\nkey esc\n", "LIST" + std::to_string(c.Entries));
    make_prc_files(Dir.Path / ("LIST" + std::to_string(c.Entries)), c.Entries - 2);
    EXPECT_EQ(pick_file("prc"), std::nullopt);
    EXPECT_EQ(Shared.LastKey, 27);
    EXPECT_EQ(Picker.PickCount, c.Entries);
    EXPECT_EQ(Picker.PickIndex, c.Index);
  }
}

TEST_F(PickerKeys, EnterOnAFileGivesItsDirectoryAndName) {
  start("key down 2\nkey enter\nkey down 3\nkey enter\n", "HOME");
  fs::create_directories(Dir.Path / "HOME" / "ART");
  make_prc_files(Dir.Path / "HOME" / "ART", 2);
  EXPECT_EQ(pick_file("PRC"), "C:\\HOME\\ART\\F101.PRC");
  EXPECT_EQ(Shared.LastKey, 13);
  EXPECT_EQ(Picker.PickDir, "C:\\HOME\\ART\\");
  EXPECT_EQ(dos::current_directory(), "C:\\HOME\\ART");
}

TEST_F(PickerKeys, ListsTwoLetterExtensionsAndTheSecondExtension) {
  start("key esc\n");
  for (const char *name : {"A.PC", "B.PCX", "C.PRC", "D.TXT"})
    e2e::write_file(Dir.Path / name, {});
  // " PC" is found in the lines of A.PC and B.PCX; Esc picks nothing.
  EXPECT_EQ(pick_file("pc", "PRC"), std::nullopt);
  EXPECT_EQ(
      std::vector<std::string>(Picker.PickList.begin(), Picker.PickList.begin() + 6),
      (std::vector<std::string>{"\\  (ROOT DIR)", ".. (PREV DIR)", "A.PC ", "B.PCX", "C.PRC", ""}));
  EXPECT_EQ(Picker.PickCount, 5);
  EXPECT_EQ(Picker.PickDir, "C:\\");
}

TEST(ReadKey, CodesOrdinaryAndExtendedKeys) {
  dos::reset_machine("text aZ\nkey f1\nkey ins\nkey enter\nkey up\n");
  for (int expected : {int{'a'}, int{'Z'}, 315, 338, 13, 328}) {
    read_key();
    EXPECT_EQ(Shared.LastKey, expected);
  }
  dos::reset_machine();
}

} // namespace
