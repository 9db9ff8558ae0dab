// The main menu end to end: highlight movement, the colour cycle, Enter on every item, the drive
// change and the exit, run headless against a temporary drive C: holding the fixture menu art.
#include <algorithm>

#include "tests/app/tessera_run.h"

using namespace app_test;

namespace {

using Menu = TesseraRun;

TEST_F(Menu, UpAndDownWrapAndOtherKeysChangeNothing) {
  // Buttons: H highlighted, P plain, S as stored in the menu art (not yet passed over).
  struct Step {
    std::string Keys;
    std::string Looks;
  };
  const std::vector<Step> steps = {
      {"", "HPSSSSS"},
      {keys("up"), "PPSSSSH"},
      {keys("up"), "PPSSSHP"},
      {keys("down", 2), "HPSSSPP"},
      {keys("down", 6), "PPPPPPH"},
      {keys("down"), "HPPPPPP"},
      {keys("down", 3), "PPPHPPP"},
      // Keys the menu does not use.
      {keys("left") + keys("right") + keys("home") + keys("end") + keys("pgup") + keys("pgdn") +
           keys("ins") + keys("del") + keys("f1") + keys("tab") + keys("space") +
           keys("backspace") + "text a7\n",
       "PPPHPPP"},
  };
  std::string script;
  for (std::size_t i = 0; i < steps.size(); ++i)
    script += steps[i].Keys + dump("step" + std::to_string(i));
  script += keys("esc");
  run(script);
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    screen_reader::Graphics d = graphics("step" + std::to_string(i));
    EXPECT_EQ(button_looks(d), steps[i].Looks) << "step " << i;
    EXPECT_TRUE(picture_intact(d)) << "step " << i;
  }
  EXPECT_EQ(graphics("step6").Pixels, graphics("step7").Pixels);
}

// The DAC the menu palette gives after `steps` rotations of entries 128..133.
std::vector<uint8_t> rotated_palette(int steps) {
  auto palette = menu_palette();
  std::vector<uint8_t> expected = palette;
  for (int i = 0; i < 6; ++i) {
    int j = ((i - steps) % 6 + 6) % 6;
    std::copy_n(palette.begin() + 3 * (128 + j), 3, expected.begin() + 3 * (128 + i));
  }
  return expected;
}

TEST_F(Menu, ColoursCycleEveryPointSixSeconds) {
  // Dumps are taken halfway between two rotation steps: at 0.3 s, 0.9 s, 3.3 s, 3.9 s and 4.5 s.
  // Six steps give the menu palette back and the seventh starts the next round, so a cycle of
  // any other length shows.
  struct Point {
    double Wait;
    int Steps;
  };
  const std::vector<Point> points = {{0.3, 0}, {0.6, 1}, {2.4, 5}, {0.6, 6}, {0.6, 7}};
  std::string script;
  for (std::size_t i = 0; i < points.size(); ++i)
    script += "wait " + std::to_string(points[i].Wait) + "\n" + dump("c" + std::to_string(i));
  run(script + keys("esc"));
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  EXPECT_NE(rotated_palette(0), rotated_palette(1));
  for (std::size_t n = 0; n < points.size(); ++n)
    EXPECT_EQ(graphics("c" + std::to_string(n)).Dac, rotated_palette(points[n].Steps))
        << "after " << points[n].Steps << " steps";
}

TEST_F(Menu, ColoursKeepCyclingAcrossMidnight) {
  Env["TESSERA_CLOCK"] = "2027-01-01 23:59:59";
  run("wait 1.5\n" + dump("c") + keys("esc"));
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  EXPECT_EQ(graphics("c").Dac, rotated_palette(2));
}

TEST_F(Menu, EnterOnEachToolItemRunsItAndComesBackToItemOne) {
  struct Case {
    int Item;
    std::string InTool; // keys that finish the tool
    bool Picker;
  };
  const std::vector<Case> cases = {
      {1, keys("esc"), true}, {2, keys("esc"), true}, {3, keys("esc"), true},
      {4, "line \n", false},  // "LANDPLOT.PCX does not exist" waits for a line
      {5, "line 1\n", false}, // the elevation factor; no hole pictures here
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.Item));
    run((c.Item > 1 ? keys("down", c.Item - 1) : "") + keys("enter") + dump("tool") + c.InTool +
        dump("menu") + keys("esc"));
    ASSERT_EQ(Last.Status, 0) << Last.Err;
    // The picker's screen: text, its arrows line and the title C:\HOME\.
    bool picked = fs::file_size(Dumps.Path / "tool") == 4000 &&
                  text("tool").text(24, 22, 4) == "Use " &&
                  text("tool").text(1, 36, 8) == "C:\\HOME\\";
    EXPECT_EQ(picked, c.Picker);
    EXPECT_EQ(highlighted_item(graphics("menu")), 1);
  }
}

// The mouse on the menu: a click on an item's row of the panel (its button, its name, the line
// below it) moves the highlight there and chooses nothing; elsewhere, and the wheel, nothing; a
// double click chooses the item as Enter does.
TEST_F(Menu, AClickHighlightsAnItemAndADoubleClickChoosesIt) {
  struct Step {
    std::string Action;
    std::string Looks;
  };
  const std::vector<Step> steps = {
      {"click 200 " + std::to_string(button_y(4) + 10), "PPSHSSS"}, // the item's name
      {"click 50 93", "PPSHSSS"},                                   // the picture left of it
      {"click 200 190", "PPSHSSS"},                                 // below the last item
      {"click 97 93", "PPSHSSS"},                                   // left of the panel
      {"wheel -1 200 93", "PPSHSSS"},
      {"click 317 " + std::to_string(3 + 26 * 4), "PPSPHSS"},     // item 5's first row, far right
      {"click 102 " + std::to_string(button_y(7)), "PPSPPSH"},    // item 7's button: no exit
      {"click 150 " + std::to_string(3 + 26 * 7 - 1), "PPSPPSH"}, // item 7's last row
      {"click 150 2", "PPSPPSH"},                                 // above the first
  };
  make_entries(Home, {"A.PCX", "B.PRC"});
  std::string script;
  for (std::size_t i = 0; i < steps.size(); ++i)
    script += steps[i].Action + "\n" + dump("step" + std::to_string(i));
  // A double click on item 2 opens its picker; Esc there comes back to the menu.
  script += "double-click 250 " + std::to_string(button_y(2) + 3) + "\n" + dump("tool") +
            keys("esc") + dump("menu") + keys("esc");
  run(script);
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    screen_reader::Graphics d = graphics("step" + std::to_string(i));
    EXPECT_EQ(button_looks(d), steps[i].Looks) << steps[i].Action;
    EXPECT_TRUE(picture_intact(d)) << steps[i].Action;
  }
  ASSERT_EQ(fs::file_size(Dumps.Path / "tool"), 4000u) << "the picker's text screen";
  EXPECT_EQ(text("tool").text(24, 22, 4), "Use ");
  EXPECT_EQ(highlighted_item(graphics("menu")), 1);
  EXPECT_EQ(text("tool").text(4, 3, 5), "A.PCX") << "item 2's picker, of pictures";
}

TEST_F(Menu, EscAndItemSevenGoBackToHomeDirAndEnd) {
  for (const std::string &script : {keys("esc"), keys("up") + keys("enter")}) {
    run(script);
    ASSERT_EQ(Last.Status, 0) << Last.Err;
    EXPECT_EQ(commands(Last.Trace), (std::vector<std::string>{"C:", "cd C:\\HOME"}));
    EXPECT_FALSE(fs::exists(Home / "TPLRS"));
  }
}

TEST_F(Menu, DriveChange) {
  e2e::write_file(Second.Path / "ON_D.PCX", {1, 2, 3});
  e2e::write_file(Home / "ON_C.PCX", {1, 2, 3});
  struct Case {
    std::string Typed;
    std::string PickDir; // the picker of item 2 then lists this directory
    std::string Pcx;
  };
  const std::vector<Case> cases = {
      {"D", "D:\\", "ON_D.PCX"},
      {"Q", "C:\\HOME\\", "ON_C.PCX"}, // no drive Q
      {"", "C:\\HOME\\", "ON_C.PCX"},
      {"del ON_C.PCX > NUL", "C:\\HOME\\", "ON_C.PCX"}, // not a drive letter: not run
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("typed '" + c.Typed + "'");
    run(keys("up", 2) + dump("before") + keys("enter") + dump("prompt") + "line " + c.Typed + "\n" +
        dump("after") + keys("down", 3) + keys("enter") + dump("picker") + keys("esc") +
        keys("esc"));
    ASSERT_EQ(Last.Status, 0) << Last.Err;
    screen_reader::Graphics before = graphics("before"), prompt = graphics("prompt"),
                            after = graphics("after");
    EXPECT_EQ(highlighted_item(before), 6);
    // The prompt area is cleared; the prompt itself is on row 19 from column 18.
    for (int y = 134; y <= 158; ++y)
      for (int x = 127; x <= 283; ++x)
        if (y < 144 || y > 151 || x < 136) {
          ASSERT_EQ(prompt.pixel(x, y), 0) << x << "," << y;
        }
    EXPECT_TRUE(prompt.shows(19, 18, "Enter drive letter "));
    // The menu screen and its palette come back with item 6 still highlighted.
    EXPECT_EQ(after.Pixels, before.Pixels);
    EXPECT_EQ(after.Dac, menu_palette());
    EXPECT_EQ(highlighted_item(after), 6);
    // Only a drive letter or an empty line reaches the interpreter. The exit goes back to
    // C:\HOME whatever drive is current.
    std::vector<std::string> expected;
    if (c.Typed.size() <= 1)
      expected.push_back(c.Typed + ":");
    for (const char *line : {"C:", "cd C:\\HOME"})
      expected.emplace_back(line);
    EXPECT_EQ(commands(Last.Trace), expected);
    screen_reader::Text picker = text("picker");
    EXPECT_NE(picker.row(1).find(c.PickDir), std::string::npos) << picker.row(1);
    EXPECT_EQ(picker.text(4, 3, 8), c.Pcx);
    EXPECT_FALSE(fs::exists(Home / "TVRAKV.VID"));
  }
}

TEST_F(Menu, StashFileIsRemovedWhenTheRunEndsDuringTheDriveChange) {
  run(keys("up", 2) + keys("enter") + "text D\n");
  EXPECT_EQ(Last.Status, 3) << Last.Err;
  EXPECT_FALSE(fs::exists(Home / "TVRAKV.VID"));
}

TEST_F(Menu, HomeDirAtDriveRoot) {
  write_menu_art(Drive.Path);
  run(keys("up", 2) + keys("enter") + "line \n" + dump("after") + keys("esc"), Drive.Path);
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  EXPECT_EQ(highlighted_item(graphics("after")), 6);
  EXPECT_EQ(commands(Last.Trace), (std::vector<std::string>{":", "C:", "cd C:"}));
  EXPECT_FALSE(fs::exists(Drive.Path / "TVRAKV.VID"));
}

TEST_F(Menu, MissingOrShortMenuArtEndsWithAMessage) {
  for (std::size_t size : {std::size_t{0}, std::size_t{700}}) {
    fs::remove(Home / "plomvark.bl");
    if (size > 0)
      e2e::write_file(Home / "plomvark.bl", std::vector<uint8_t>(size, 0));
    run(keys("esc"));
    EXPECT_EQ(Last.Status, 1) << size;
    EXPECT_NE(Last.Err, "") << size;
    EXPECT_EQ(fs::exists(Home / "plomvark.bl"), size > 0); // a missing one is not created
  }
  EXPECT_EQ(fs::file_size(Home / "plomvark.bl"), 700u);
}

} // namespace
