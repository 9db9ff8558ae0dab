// The home directory, the screen stash and the loading of WorkPalette into the DAC, in-process on
// the emulated machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "common/memory_image.h"
#include "common/shared_state.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/host.h"
#include "tests/support/e2e.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/terrain_fixture.h"

namespace {

using HomeDir = Machine;

TEST_F(HomeDir, IsTheStartDirectoryWithoutATrailingBackslash) {
  struct Case {
    std::string Start;
    std::string Home;
  };
  // No *.bl file anywhere: the listing's header still names the directory.
  for (const Case &c : {Case{"", "C:"}, Case{"ART/GREENS", "C:\\ART\\GREENS"}}) {
    start("", c.Start);
    find_home_dir();
    EXPECT_EQ(Shared.HomeDir, c.Home);
    EXPECT_FALSE(dos::file_exists("TPLRS"));
  }
}

using ScreenStash = Machine;

// The stash is kept in memory: nothing is written, so a home folder that cannot be written costs
// nothing, and a user's file of the old stash name stays as it was.
TEST_F(ScreenStash, RoundTripGivesBackScreenAndPaletteAndWritesNothing) {
  for (const bool full_disk : {false, true}) {
    start("", "WORK");
    find_home_dir();
    const std::vector<uint8_t> users_file = {'m', 'i', 'n', 'e'};
    e2e::write_file(host("WORK/TVRAKV.VID"), users_file);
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
    EXPECT_EQ(fixtures::file_names(Dir.Path), std::vector<std::string>{"WORK/TVRAKV.VID"});
    EXPECT_EQ(get("WORK/TVRAKV.VID"), users_file);
  }
}

TEST_F(ScreenStash, ASecondSaveReplacesTheFirstAndARestoreNeedsASave) {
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

} // namespace
