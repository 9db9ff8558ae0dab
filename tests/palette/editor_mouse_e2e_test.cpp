// The mouse in the palette editor end to end: a click on a cell moves the cursor there, so that
// the next colour key changes the clicked entry; clicks elsewhere leave the cursor; the wheel over
// the background strip scrolls it and stops at its ends; the picker takes the wheel and a double
// click.
#include "tests/support/editor_fixture.h"

#include <string>

namespace palette_test {
namespace {

// Each step clicks at (X, Y) and raises red by one ("R") at the cursor's entry.
TEST(EditorMouse, AClickOnACellMovesTheCursorThereAndElsewhereLeavesIt) {
  struct Step {
    const char *Action;
    int X, Y;
    int Entry; // where the cursor is after the click
  };
  const Step steps[] = {
      {"click", 40, 19, 37},        // inside cell (5, 2)
      {"click", 2, 2, 0},           // the first cell's frame corner
      {"click", 113, 113, 255},     // the last pixel of the last cell
      {"click", 114, 50, 255},      // just right of the grid
      {"click", 200, 100, 255},     // the picture area
      {"click", 50, 160, 255},      // the strip
      {"click", 500, 10, 255},      // outside the screen: no event at all
      {"click", 8, 8, 0},           // the first cell's swatch edge
      {"click", 9, 9, 17},          // one pixel on: the next cell down and across
      {"double-click", 40, 19, 37}, // a double click moves it too
      {"double-click", 1, 1, 37},   // the outer frame
  };
  std::string script = open_editor();
  Bytes expected = original_palette();
  for (const Step &s : steps) {
    script += std::string(s.Action) + " " + std::to_string(s.X) + " " + std::to_string(s.Y) +
              "\ntext R\n";
    Rgb c = rgb_of(expected, s.Entry);
    c[0] = c[0] == 63 ? 0 : c[0] + 1;
    set_rgb(expected, s.Entry, c);
  }
  Workspace ws;
  auto r = ws.run(script + "dump end.bin\n" + close_editor("Y") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ws.palette_in_file(), expected);
  screen_reader::Graphics end(ws.file("end.bin"));
  EXPECT_TRUE(end.shows(16, 9, "c  37"));
  EXPECT_EQ(end.pixel(7 * 5 + 2, 7 * 2 + 2), 15) << "the cursor frame at the clicked cell";
  EXPECT_EQ(end.pixel(2, 2), 0) << "and gone from the first";
}

TEST(EditorMouse, TheWheelOverTheStripScrollsItAndStopsAtItsEnds) {
  Workspace ws;
  auto value = [](int o) { return (o * 31 + o / 1200) & 255; };
  Bytes dzv = {'D', 'Z', 'V', 0};
  for (int o = 0; o < 56400; o += 120) {
    dzv.push_back(120);
    for (int k = 0; k < 120; ++k)
      dzv.push_back(static_cast<uint8_t>(value(o + k)));
  }
  e2e::write_file(ws.Dir.Path / "STRIP.DZV", dzv);
  auto r = ws.run(open_editor() + "key f3\nkey down 2\nkey enter\n" +
                  "wheel -2 100 160\ndump w64.bin\n" +    // down: to the right, 32 a notch
                  "wheel 1\ndump w32.bin\n" +             // up, where the pointer was left
                  "wheel 5\ndump w0.bin\n" +              // stops at the start
                  "wheel -3 100 60\ndump picture.bin\n" + // over the picture: nothing
                  "wheel -100 318 190\ndump wmax.bin\n" + // stops at the last offset
                  close_editor("N") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  struct Strip {
    const char *Dump;
    int Offset;
  };
  for (const Strip &s : {Strip{"w64.bin", 64},
                         {"w32.bin", 32},
                         {"w0.bin", 0},
                         {"picture.bin", 0},
                         {"wmax.bin", 1681}}) {
    SCOPED_TRACE(s.Dump);
    screen_reader::Graphics screen(ws.file(s.Dump));
    for (int row : {0, 46})
      for (int c = 0; c < 318; ++c) {
        const int o = 1200 * row + s.Offset + c;
        ASSERT_EQ(screen.pixel(1 + c, 144 + row), o < 56400 ? value(o) : 0) << row << "," << c;
      }
  }
}

// The picker of palette files through the mouse alone: the wheel walks the entries and stops at
// the ends, a double click on a blank place does nothing, one on an entry opens it.
TEST(EditorMouse, ThePickerTakesTheWheelAndADoubleClickOpensTheEntry) {
  Workspace ws;
  Bytes other(1000, 9); // a second palette file, all entries (9, 9, 9)
  e2e::write_file(ws.Dir.Path / "OTHER.PRC", other);
  // The menu's first item by a double click, then the picker: root, parent, and the two files.
  auto r = ws.run("double-click 200 15\nwheel -9\ndump last.bin\nwheel 1\ndump up.bin\n" +
                  std::string("double-click 400 200\ndump blank.bin\n") + "key esc\n" + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  // Which of the two files is listed third depends on the folder's order: find TEST.PRC's row.
  screen_reader::Text last = screen_reader::read_text(ws.Dir.Path / "last.bin");
  const int test_row = last.text(4, 3, 8) == "TEST.PRC" ? 4 : 5;
  ASSERT_EQ(last.text(test_row, 3, 8), "TEST.PRC") << last.all_text();
  EXPECT_NE(last.attribute(5, 3), last.attribute(4, 3)) << "the wheel stops at the last entry";
  EXPECT_EQ(last.attribute(4, 3), last.attribute(2, 3));
  screen_reader::Text up = screen_reader::read_text(ws.Dir.Path / "up.bin");
  EXPECT_NE(up.attribute(4, 3), up.attribute(5, 3));
  EXPECT_NE(up.attribute(4, 3), up.attribute(3, 3)) << "one notch up: the third entry";
  screen_reader::Text blank = screen_reader::read_text(ws.Dir.Path / "blank.bin");
  EXPECT_EQ(blank.all_text(), up.all_text()) << "a double click on no entry stays in the picker";

  // Open TEST.PRC by a double click on its row: the editor shows its palette.
  auto opened =
      ws.run("double-click 200 15\ndouble-click 40 " + std::to_string(16 * (test_row - 1) + 8) +
             "\ndump editor.bin\n" + close_editor("N") + leave_menu);
  ASSERT_EQ(opened.Status, 0) << opened.Err;
  screen_reader::Graphics editor(ws.file("editor.bin"));
  ASSERT_TRUE(editor.valid());
  for (int i : {0, 100, 255})
    EXPECT_EQ(editor.dac(i), rgb_of(original_palette(), i)) << i;
}

} // namespace
} // namespace palette_test
