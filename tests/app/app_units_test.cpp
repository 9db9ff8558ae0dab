// The app's operations in-process on the emulated machine: the home directory, memory image
// files, the screen stash, apply_work_palette, the files of menu choice 1, and the picker's
// listing and highlight movement driven by a key script.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <optional>

#include "app/menu.h"
#include "app/program_state.h"
#include "common/memory_image.h"
#include "common/picker.h"
#include "common/shared_state.h"
#include "formats/screen_image.h"
#include "palette/palette_editor.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "tests/support/e2e.h"
#include "tests/support/machine.h"
#include "tests/support/program_state.h"
#include "tests/terrain/fixtures.h"

using namespace tessera;

namespace fs = std::filesystem;

namespace {

class Machine : public ::testing::Test {
protected:
  // Powers the machine on with `script`, drive C: on the temporary folder, started in `start`.
  void boot(const std::string &script = "", const std::string &start = "") {
    test_kit::boot({.Script = script,
                    .Drives = {{'C', Drive.Path}},
                    .Current = Drive.Path / start,
                    .Program = test_kit::tessera_state("")});
  }
  void TearDown() override { dos::reset_machine(); }

  std::vector<uint8_t> screen() const {
    return {dos::screen_memory(), dos::screen_memory() + dos::screen_memory_size()};
  }

  e2e::TempDir Drive;
};

using HomeDir = Machine;

TEST_F(HomeDir, IsTheStartDirectoryWithoutATrailingBackslash) {
  struct Case {
    std::string Start;
    std::string Home;
  };
  // No *.bl file anywhere: the listing's header still names the directory.
  for (const Case &c : {Case{"", "C:"}, Case{"ART/GREENS", "C:\\ART\\GREENS"}}) {
    boot("", c.Start);
    find_home_dir();
    EXPECT_EQ(Shared.HomeDir, c.Home);
    EXPECT_FALSE(dos::file_exists("TPLRS"));
  }
}

using MemoryImage = Machine;

TEST_F(MemoryImage, WritesAHeaderAndTheScreenBytes) {
  boot();
  dos::set_mode(dos::Mode::Vga256);
  std::vector<uint8_t> picture(64000);
  for (int i = 0; i < 64000; ++i)
    picture[i] = static_cast<uint8_t>(i * 7 + i / 320);
  dos::write_screen(0, picture.data(), picture.size());
  const uint8_t *memory = dos::screen_memory();
  write_memory_image("C:\\FULL.VID", 0, 64000);
  write_memory_image("C:\\TOP.QSP", 0, 320 * 3);
  auto full = e2e::read_file(Drive.Path / "FULL.VID");
  ASSERT_EQ(full.size(), 64007u);
  EXPECT_EQ(std::vector<uint8_t>(full.begin(), full.begin() + 7),
            (std::vector<uint8_t>{0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA}));
  EXPECT_TRUE(std::equal(full.begin() + 7, full.end(), memory));
  auto top = e2e::read_file(Drive.Path / "TOP.QSP");
  ASSERT_EQ(top.size(), 7u + 960);
  EXPECT_EQ(top[5] | top[6] << 8, 960);
  EXPECT_TRUE(std::equal(top.begin() + 7, top.end(), memory));
}

TEST_F(MemoryImage, ReadPutsTheDataWhereTheHeaderSaysAndIgnoresTrailingBytes) {
  boot();
  dos::set_mode(dos::Mode::Vga256);
  // 640 bytes at offset 320 (rows 1 and 2), then a palette tail of 768 bytes of 99.
  std::vector<uint8_t> file = {0xFD, 0x00, 0xA0, 0x40, 0x01, 0x80, 0x02};
  for (int i = 0; i < 640; ++i)
    file.push_back(static_cast<uint8_t>(1 + i % 200));
  file.insert(file.end(), 768, 99);
  e2e::write_file(Drive.Path / "PART.BL", file);
  auto dac_before = std::vector<uint8_t>(dos::dac().begin(), dos::dac().end());
  read_memory_image("C:\\PART.BL");
  auto shown = screen();
  for (int i = 0; i < 64000; ++i) {
    int expected = i >= 320 && i < 960 ? 1 + (i - 320) % 200 : 0;
    ASSERT_EQ(shown[i], expected) << "pixel offset " << i;
  }
  EXPECT_EQ(std::vector<uint8_t>(dos::dac().begin(), dos::dac().end()), dac_before);
}

TEST_F(MemoryImage, RefusesMissingForeignAndShortFiles) {
  boot();
  dos::set_mode(dos::Mode::Vga256);
  std::vector<uint8_t> wrong_signature = {0xFE, 0x00, 0xA0, 0x00, 0x00, 0x04, 0x00, 1, 2, 3, 4};
  std::vector<uint8_t> short_data = {0xFD, 0x00, 0xA0, 0x00, 0x00, 0x05, 0x00, 1, 2, 3, 4};
  e2e::write_file(Drive.Path / "WRONG.BL", wrong_signature);
  e2e::write_file(Drive.Path / "SHORT.BL", short_data);
  for (const char *name : {"C:\\MISSING.BL", "C:\\WRONG.BL", "C:\\SHORT.BL"}) {
    EXPECT_THROW(read_memory_image(name), dos::DosError) << name;
    EXPECT_EQ(dos::screen_memory()[0], 0) << name;
  }
  EXPECT_FALSE(dos::file_exists("C:\\MISSING.BL"));
}

using ScreenStash = Machine;

// The stash is kept in memory: nothing is written, so a home folder that cannot be written costs
// nothing, and a user's file of the old stash name stays as it was.
TEST_F(ScreenStash, RoundTripGivesBackScreenAndPaletteAndWritesNothing) {
  for (const bool full_disk : {false, true}) {
    boot("", "WORK");
    find_home_dir();
    const std::vector<uint8_t> users_file = {'m', 'i', 'n', 'e'};
    e2e::write_file(Drive.Path / "WORK" / "TVRAKV.VID", users_file);
    dos::set_mode(dos::Mode::Vga256);
    std::vector<uint8_t> picture(64000);
    for (int i = 0; i < 64000; ++i)
      picture[i] = static_cast<uint8_t>(i % 251);
    dos::write_screen(0, picture.data(), picture.size());
    for (int i = 0; i < 768; ++i)
      Shared.WorkPalette[i] = static_cast<uint8_t>(i % 64);
    apply_work_palette();
    dos::dac_write(130, 1, 2, 3); // a rotated menu colour: not kept
    auto saved_screen = screen();
    auto saved_palette = Shared.WorkPalette;
    {
      // Every write of this process fails while it lives, as on a full disk.
      std::optional<faults::FileSizeLimit> full;
      if (full_disk)
        full.emplace(0);
      save_screen_stash();
      dos::set_mode(dos::Mode::Text80);
      dos::print("a prompt");
      Shared.WorkPalette.fill(5);
      restore_screen_stash();
    }
    EXPECT_EQ(dos::current_mode(), dos::Mode::Vga256);
    EXPECT_EQ(screen(), saved_screen);
    EXPECT_EQ(Shared.WorkPalette, saved_palette);
    EXPECT_TRUE(std::equal(saved_palette.begin(), saved_palette.end(), dos::dac().begin()));
    EXPECT_EQ(fixtures::file_names(Drive.Path), std::vector<std::string>{"WORK/TVRAKV.VID"});
    EXPECT_EQ(e2e::read_file(Drive.Path / "WORK" / "TVRAKV.VID"), users_file);
  }
}

TEST_F(ScreenStash, ASecondSaveReplacesTheFirstAndARestoreNeedsASave) {
  boot();
  dos::set_mode(dos::Mode::Vga256);
  const uint8_t one = 1, two = 2;
  dos::write_screen(5, &one, 1);
  save_screen_stash();
  dos::write_screen(5, &two, 1);
  save_screen_stash();
  dos::set_mode(dos::Mode::Vga256);
  restore_screen_stash();
  EXPECT_EQ(dos::screen_memory()[5], 2);
  EXPECT_THROW(restore_screen_stash(), dos::DosError);
}

TEST(ApplyWorkPalette, TurnsComponentsOf255IntoZero) {
  dos::reset_machine();
  reset_program_state();
  for (int i = 0; i < 768; ++i)
    Shared.WorkPalette[i] = static_cast<uint8_t>(i % 64);
  Shared.WorkPalette[0] = 255;          // red of 0
  Shared.WorkPalette[3 * 77 + 1] = 255; // green of 77
  Shared.WorkPalette[767] = 255;        // blue of 255
  auto expected = Shared.WorkPalette;
  expected[0] = expected[3 * 77 + 1] = expected[767] = 0;
  apply_work_palette();
  EXPECT_EQ(Shared.WorkPalette, expected);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dos::dac().begin()));
  dos::reset_machine();
}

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
    boot("", "HOME");
    find_home_dir();
    if (c.Content)
      e2e::write_text(Drive.Path / "HOME" / "rgb.usr", c.Content);
    Colours.UserShift = {9, 9, 9};
    EXPECT_EQ(read_user_shift(), c.Notice) << name;
    EXPECT_EQ(Colours.UserShift.Red, c.Shift.Red) << name;
    EXPECT_EQ(Colours.UserShift.Green, c.Shift.Green) << name;
    EXPECT_EQ(Colours.UserShift.Blue, c.Shift.Blue) << name;
    EXPECT_EQ(fixtures::file_names(Drive.Path),
              c.Content ? std::vector<std::string>{"HOME/rgb.usr"} : std::vector<std::string>{});
    if (c.Content) {
      EXPECT_EQ(e2e::read_file(Drive.Path / "HOME" / "rgb.usr"),
                std::vector<uint8_t>(c.Content, c.Content + std::strlen(c.Content)));
    }
  }
}

TEST_F(ChoiceOneFiles, ShortDescriptionFilesLeaveTheRestEmpty) {
  boot();
  std::string full;
  for (int i = 0; i < 256; ++i)
    full += "colour " + std::to_string(i) + "\r\n";
  e2e::write_text(Drive.Path / "FULL.CDT", full);
  e2e::write_text(Drive.Path / "SHORT.CDT", "sky\r\n\r\n  grass  \nwater");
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
  boot();
  const std::string cut = ": long lines cut to 255";
  std::string long_line = std::string(300, 'a') + "\r\nnext\r\n";
  e2e::write_text(Drive.Path / "LONG.CDT", long_line);
  EXPECT_EQ(read_descriptions("C:\\LONG.CDT"), "LONG.CDT" + cut);
  EXPECT_EQ(Colours.ColourDescriptions[0], std::string(255, 'a'));
  EXPECT_EQ(Colours.ColourDescriptions[1], "next");

  // 256 lines of 255 characters and then more: nothing to say, the rest is not read.
  std::string widest;
  for (int i = 0; i < 256; ++i)
    widest += std::string(255, static_cast<char>('A' + i % 26)) + "\r\n";
  e2e::write_text(Drive.Path / "WIDE.CDT", widest + std::string(100000, 'z'));
  EXPECT_EQ(read_descriptions("C:\\WIDE.CDT"), "");
  EXPECT_EQ(Colours.ColourDescriptions[255], std::string(255, 'A' + 255 % 26));

  // A sparse gigabyte: one line of zero bytes, of which 255 are kept.
  e2e::write_file(Drive.Path / "HUGE.CDT", {});
  fs::resize_file(Drive.Path / "HUGE.CDT", std::uintmax_t{1} << 30);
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
    boot(c.Keys + "\nkey esc\n", "LIST" + std::to_string(c.Entries));
    make_prc_files(Drive.Path / ("LIST" + std::to_string(c.Entries)), c.Entries - 2);
    EXPECT_EQ(pick_file("prc"), std::nullopt);
    EXPECT_EQ(Shared.LastKey, 27);
    EXPECT_EQ(Picker.PickCount, c.Entries);
    EXPECT_EQ(Picker.PickIndex, c.Index);
  }
}

TEST_F(PickerKeys, EnterOnAFileGivesItsDirectoryAndName) {
  boot("key down 2\nkey enter\nkey down 3\nkey enter\n", "HOME");
  fs::create_directories(Drive.Path / "HOME" / "ART");
  make_prc_files(Drive.Path / "HOME" / "ART", 2);
  EXPECT_EQ(pick_file("PRC"), "C:\\HOME\\ART\\F101.PRC");
  EXPECT_EQ(Shared.LastKey, 13);
  EXPECT_EQ(Picker.PickDir, "C:\\HOME\\ART\\");
  EXPECT_EQ(dos::current_directory(), "C:\\HOME\\ART");
}

TEST_F(PickerKeys, ListsTwoLetterExtensionsAndTheSecondExtension) {
  boot("key esc\n");
  for (const char *name : {"A.PC", "B.PCX", "C.PRC", "D.TXT"})
    e2e::write_file(Drive.Path / name, {});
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
