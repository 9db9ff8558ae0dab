// Menu choice 1 end to end: the palette pick, the description file beside it (read at once, or
// made from a starter that the user picks), and what the editor then shows on its description row.
#include <algorithm>
#include <optional>

#include "tests/app/tessera_run.h"
#include "tests/support/faults.h"

using namespace app_test;

namespace {

using PaletteChoice = TesseraRun;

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

// A description file that cannot be made (a folder that cannot be written, a full disk) or that a
// folder stands in the place of: the editor runs with empty descriptions, says why once on its
// description row and waits for a key; every file stays as it was.
TEST_F(PaletteChoice, WithoutADescriptionFileTheEditorGoesOnAndSaysWhy) {
  enum class Fault { ReadOnly, Full, FolderInTheWay };
  const struct {
    Fault What;
    const char *Notice;
  } cases[] = {
      {Fault::ReadOnly, "B.CDT not made: Permission denied"},
      {Fault::Full, "B.CDT not made: Disk full"},
      {Fault::FolderInTheWay, "B.CDT is a folder"},
  };
  std::string skipped;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Notice);
    fs::remove_all(Home / "B.CDT");
    e2e::write_file(Home / "B.PRC", palette_file());
    e2e::write_text(Home / "START.CDT", "first\r\n");
    std::string pick = keys("enter") + keys("down", 2) + keys("enter") + keys("down", 2) +
                       keys("enter"); // B.PRC, then the starter START.CDT
    if (c.What == Fault::FolderInTheWay) {
      fs::create_directory(Home / "B.CDT");
      e2e::write_text(Home / "B.CDT" / "KEEP.TXT", "kept");
      pick = keys("enter") + keys("down", 3) + keys("enter"); // the folder B.CDT comes first
    }
    const auto before = faults::files_below(Home);
    std::optional<faults::ReadOnlyFolder> read_only;
    std::optional<faults::FullFolder> full;
    std::string why_not;
    if (c.What == Fault::ReadOnly)
      why_not = read_only.emplace(Home).why_not();
    if (c.What == Fault::Full)
      why_not = full.emplace(Home).why_not();
    if (!why_not.empty()) {
      skipped += " " + why_not;
      continue;
    }
    std::string script = pick;
    script += dump("notice") + "text x\n";
    script += dump("editor") + LEAVE_EDITOR + keys("esc");
    run(script);
    ASSERT_EQ(Last.Status, 0) << Last.Err;
    EXPECT_TRUE(no_error(Last.Trace)) << Last.Trace;
    const std::string notice(c.Notice);
    EXPECT_TRUE(graphics("notice").shows(25, 1, notice + std::string(40 - notice.size(), ' ')));
    // The key only ended the notice: the x of the exchange mark did not reach the editor.
    EXPECT_TRUE(graphics("editor").shows(25, 1, std::string(40, ' ')));
    // Behind the notice the editor screen is drawn already; only the description row changes.
    const auto above_row_25 = [](const screen_reader::Graphics &g) {
      return std::vector<uint8_t>(g.Pixels.begin(), g.Pixels.begin() + 320 * 192);
    };
    EXPECT_EQ(above_row_25(graphics("notice")), above_row_25(graphics("editor")));
    EXPECT_EQ(faults::files_below(Home), before);
  }
  if (!skipped.empty())
    GTEST_SKIP() << "not tried:" << skipped;
}

// A shift file that is not three 16-bit numbers: the editor says so once and U uses the default
// shift 2, 1, -1; the file stays as it was.
TEST_F(PaletteChoice, AShiftFileThatIsNotThreeNumbersKeepsTheDefaultShift) {
  for (const char *shift : {"12, 99999\r\n", "12, 13\r\n      "}) {
    SCOPED_TRACE(shift);
    e2e::write_file(Home / "A.PRC", palette_file());
    e2e::write_text(Home / "A.CDT", "alpha sky\r\n");
    e2e::write_text(Home / "rgb.usr", shift);
    run(keys("enter") + keys("down", 2) + keys("enter") + dump("notice") + "text U\n" +
        dump("editor") + "text U\n" + dump("shifted") + LEAVE_EDITOR + keys("esc"));
    ASSERT_EQ(Last.Status, 0) << Last.Err;
    EXPECT_TRUE(no_error(Last.Trace)) << Last.Trace;
    EXPECT_TRUE(graphics("notice").shows(25, 1, "RGB.USR not valid: shift 2, 1, -1 used  "));
    EXPECT_TRUE(graphics("editor").shows(25, 1, "alpha sky "));
    EXPECT_TRUE(graphics("editor").shows(16, 2, "r  10")) << "the first U only ended the notice";
    // Colour 0 is 10, 10, 10.
    EXPECT_TRUE(graphics("shifted").shows(16, 2, "r  12"));
    EXPECT_TRUE(graphics("shifted").shows(17, 2, "g  11"));
    EXPECT_TRUE(graphics("shifted").shows(18, 2, "b   9"));
    EXPECT_EQ(e2e::read_file(Home / "rgb.usr"), bytes(shift));
  }
}

TEST_F(PaletteChoice, EscAtThePalettePickRunsNoEditor) {
  e2e::write_file(Home / "A.PRC", palette_file());
  run(keys("enter") + keys("esc") + dump("menu") + keys("esc"));
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  EXPECT_EQ(highlighted_item(graphics("menu")), 1);
  EXPECT_FALSE(fs::exists(Home / "A.CDT"));
}

} // namespace
