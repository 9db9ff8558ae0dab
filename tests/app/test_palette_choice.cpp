// Menu choice 1 end to end: the palette pick, the description file beside it (read at once, or
// made from a starter that the user picks), and what the editor then shows on its description row.
#include <algorithm>

#include "tests/app/shell_fixture.h"

using namespace shell_test;

namespace {

using PaletteChoice = ShellRun;

const std::string ROOT = "\\  (ROOT DIR)";
const std::string PARENT = ".. (PREV DIR)";

std::vector<uint8_t> palette_file() {
  return std::vector<uint8_t>(800, 10);
}

std::vector<uint8_t> bytes(const std::string &text) {
  return {text.begin(), text.end()};
}

// Runs the editor from menu choice 1 and leaves it without saving.
const std::string LEAVE_EDITOR = keys("esc") + "line N\n";

bool no_error(const std::string &trace) {
  return trace.find("error ") == std::string::npos;
}

TEST_F(PaletteChoice, ExistingDescriptionsAreReadAtOnce) {
  e2e::write_file(Home / "A.PRC", palette_file());
  // Fewer than 256 lines and no rgb.usr: both are fine.
  e2e::write_text(Home / "A.CDT", "alpha sky\r\nbeta\r\n");
  run(keys("enter") + keys("down", 2) + keys("enter") + dump("editor") + LEAVE_EDITOR +
      dump("menu") + keys("esc"));
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  EXPECT_TRUE(no_error(Last.Trace)) << Last.Trace;
  // No starter picker: the keys after the palette pick reach the editor.
  EXPECT_TRUE(graphics("editor").shows(25, 1, "alpha sky "));
  EXPECT_EQ(highlighted_item(graphics("menu")), 1);
  EXPECT_EQ(e2e::read_file(Home / "A.CDT"), bytes("alpha sky\r\nbeta\r\n"));
}

TEST_F(PaletteChoice, MissingOrEmptyDescriptionsAreCopiedFromAStarter) {
  for (bool empty_file : {false, true}) {
    SCOPED_TRACE(empty_file ? "empty file" : "missing file");
    fs::remove(Home / "B.CDT");
    e2e::write_file(Home / "B.PRC", palette_file());
    e2e::write_text(Home / "START.CDT", "first\r\nsecond\r\n");
    if (empty_file)
      e2e::write_file(Home / "B.CDT", {});
    // B.PRC is entry 2 of the PRC list; START.CDT entry 2 of the CDT list.
    run(keys("enter") + keys("down", 2) + keys("enter") + dump("starter") + keys("down", 2) +
        keys("enter") + dump("editor") + LEAVE_EDITOR + keys("esc"));
    ASSERT_EQ(Last.Status, 0) << Last.Err;
    EXPECT_TRUE(no_error(Last.Trace)) << Last.Trace;
    screen_reader::Text starter = text("starter");
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(starter.row(row),
                picker_screen("C:\\HOME\\", 36, {ROOT, PARENT, "START.CDT"}, true)[row - 1]);
    EXPECT_EQ(starter.attribute(22, 4), 0x30);
    auto listed = commands(Last.Trace);
    EXPECT_NE(
        std::find(listed.begin(), listed.end(), "COPY C:\\HOME\\START.CDT C:\\HOME\\B.CDT > NUL"),
        listed.end());
    EXPECT_EQ(e2e::read_file(Home / "B.CDT"), bytes("first\r\nsecond\r\n"));
    EXPECT_TRUE(graphics("editor").shows(25, 1, "first "));
  }
}

TEST_F(PaletteChoice, EscAtTheStarterKeepsTheDescriptionsOfThePreviousRun) {
  e2e::write_file(Home / "A.PRC", palette_file());
  e2e::write_text(Home / "A.CDT", "alpha\r\n");
  e2e::write_file(Home / "B.PRC", palette_file());
  e2e::write_text(Home / "START.CDT", "first\r\n");
  // PRC list: A.PRC (2), B.PRC (3). B first (nothing read yet), then A, then B again.
  const std::string pick_b_and_esc = keys("enter") + keys("down", 3) + keys("enter") + keys("esc");
  run(pick_b_and_esc + dump("first") + LEAVE_EDITOR + keys("enter") + keys("down", 2) +
      keys("enter") + LEAVE_EDITOR + pick_b_and_esc + dump("again") + LEAVE_EDITOR + keys("esc"));
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  EXPECT_TRUE(no_error(Last.Trace)) << Last.Trace;
  EXPECT_TRUE(graphics("first").shows(25, 1, std::string(40, ' ')));
  EXPECT_TRUE(graphics("again").shows(25, 1, "alpha "));
  EXPECT_FALSE(fs::exists(Home / "B.CDT"));
  auto listed = commands(Last.Trace);
  EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                          [](const std::string &c) { return c.rfind("COPY", 0) == 0; }),
            0);
}

TEST_F(PaletteChoice, EscAtThePalettePickRunsNoEditor) {
  e2e::write_file(Home / "A.PRC", palette_file());
  run(keys("enter") + keys("esc") + dump("menu") + keys("esc"));
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  EXPECT_EQ(highlighted_item(graphics("menu")), 1);
  EXPECT_FALSE(fs::exists(Home / "A.CDT"));
}

} // namespace
