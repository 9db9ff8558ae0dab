// The palette editor end to end: tessera headless, the editor opened from the menu on a palette
// file, keys applied, the save question answered, and the file and the screen dumps checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "tests/support/editor_fixture.h"
#include "tests/support/faults.h"
#include "tests/support/pcx_fixture.h"

namespace palette_test {
namespace {

Rgb lighten(Rgb c) {
  for (int &v : c)
    if (v < 63)
      ++v;
  return c;
}

TEST(PaletteEditor, SaveQuestionWritesOnlyTheTailAndOnlyAfterYes) {
  struct Case {
    std::string Answer;
    bool Written;
  };
  for (const Case &c : {Case{"Y", true}, Case{"yes", true}, Case{"N", false}, Case{"", false}}) {
    SCOPED_TRACE("answer '" + c.Answer + "'");
    Workspace ws;
    const Bytes before = ws.file("TEST.PRC");
    auto r = ws.run(open_editor() + "text R\nkey right\ntext g\nkey down\nkey pgup\n" +
                    close_editor(c.Answer) + leave_menu);
    ASSERT_EQ(r.Status, 0) << r.Err;
    Bytes expected = original_palette();
    if (c.Written) {
      Rgb e0 = rgb_of(expected, 0), e1 = rgb_of(expected, 1);
      e0[0] = e0[0] == 63 ? 0 : e0[0] + 1;
      e1[1] = e1[1] == 0 ? 63 : e1[1] - 1;
      set_rgb(expected, 0, e0);
      set_rgb(expected, 1, e1);
      set_rgb(expected, 17, lighten(rgb_of(expected, 17)));
    }
    const Bytes after = ws.file("TEST.PRC");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + PALETTE_START, after.begin()));
    EXPECT_EQ(ws.palette_in_file(), expected);
  }
}

TEST(PaletteEditor, ScreenLayoutAtTheFirstAndLastIndex) {
  Workspace ws;
  auto r = ws.run(open_editor() + "dump first.bin\nkey up\nkey left\ndump last.bin\n" +
                  close_editor("N") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  screen_reader::Graphics first(ws.file("first.bin")), last(ws.file("last.bin"));
  ASSERT_TRUE(first.valid() && last.valid());

  for (int r16 = 0; r16 < 16; ++r16)
    for (int c = 0; c < 16; ++c) {
      const int colour = 16 * r16 + c;
      EXPECT_EQ(first.pixel(7 * c + 3, 7 * r16 + 3), colour);
      EXPECT_EQ(first.pixel(7 * c + 8, 7 * r16 + 8), colour);
    }
  const Bytes pal = original_palette();
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(first.dac(i), rgb_of(pal, i)) << "DAC entry " << i;
  // Frames: work, grid, picture; the gaps around the swatches are black but for the cursor.
  for (auto [x, y] : {std::pair{319, 100},
                      {160, 191},
                      {0, 150},
                      {116, 60},
                      {60, 116},
                      {200, 143},
                      {319, 10},
                      {200, 0}})
    EXPECT_EQ(first.pixel(x, y), 15) << x << "," << y;
  for (auto [x, y] : {std::pair{2, 2}, {9, 9}, {5, 2}, {2, 6}, {9, 4}})
    EXPECT_EQ(first.pixel(x, y), 15) << "cursor at " << x << "," << y;
  EXPECT_EQ(first.pixel(16, 5), 0);
  EXPECT_EQ(first.pixel(5, 16), 0);
  // Previous, current and next swatch inside the black swatch frame.
  EXPECT_EQ(first.pixel(60, 135), 255);
  EXPECT_EQ(first.pixel(80, 135), 0);
  EXPECT_EQ(first.pixel(100, 135), 1);
  for (auto [x, y] : {std::pair{74, 135}, {92, 135}, {80, 128}, {80, 141}})
    EXPECT_EQ(first.pixel(x, y), 0) << x << "," << y;
  EXPECT_EQ(first.text(8, 20, 17), "Press F1 for help");
  EXPECT_EQ(first.text(16, 2, 12), "r   1  c   0");
  EXPECT_EQ(first.text(17, 2, 5), "g   2");
  EXPECT_EQ(first.text(18, 2, 5), "b  63");
  EXPECT_EQ(first.text(25, 1, 10), "colour 0  ");

  // Up then Left from index 0 wraps within the column and the row: index 255.
  const Rgb e255 = rgb_of(pal, 255);
  EXPECT_EQ(last.pixel(2, 2), 0) << "the old frame is erased";
  EXPECT_EQ(last.pixel(107, 107), 15);
  EXPECT_EQ(last.pixel(114, 110), 15);
  EXPECT_EQ(last.pixel(60, 135), 254);
  EXPECT_EQ(last.pixel(80, 135), 255);
  EXPECT_EQ(last.pixel(100, 135), 0);
  EXPECT_EQ(last.text(16, 2, 12),
            "r  " + std::string(e255[0] < 10 ? " " : "") + std::to_string(e255[0]) + "  c 255");
  EXPECT_EQ(last.text(25, 1, 10), "colour 255");
}

TEST(PaletteEditor, CursorToggleAndArrowKeysKeepTheHiddenFlagQuirk) {
  Workspace ws;
  // F2 hides; Right shows the frame at index 1 with the flag still set; F2 then shows it and
  // clears the flag; only a further F2 hides it.
  auto r =
      ws.run(open_editor() + "key f2\ndump a.bin\nkey right\ndump b.bin\nkey f2\ndump c.bin\n" +
             "key f2\ndump d.bin\n" + close_editor("N") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const int frame_x = 9, frame_y = 5; // left edge of the frame around index 1
  EXPECT_EQ(screen_reader::Graphics(ws.file("a.bin")).pixel(2, 5), 0);
  EXPECT_EQ(screen_reader::Graphics(ws.file("b.bin")).pixel(frame_x + 7, frame_y), 15);
  EXPECT_EQ(screen_reader::Graphics(ws.file("c.bin")).pixel(frame_x + 7, frame_y), 15);
  EXPECT_EQ(screen_reader::Graphics(ws.file("d.bin")).pixel(frame_x + 7, frame_y), 0);
}

TEST(PaletteEditor, HelpPanelGivesBackTheIdenticalScreenAndPalette) {
  Workspace ws;
  auto r = ws.run(open_editor() + "text R\ndump before.bin\nkey f1\ndump help.bin\ntext R\n" +
                  "dump after.bin\n" + close_editor("N") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  screen_reader::Graphics help(ws.file("help.bin"));
  EXPECT_EQ(help.text(2, 17, 15), "F2   Cursor off");
  EXPECT_EQ(help.text(19, 17, 23), "K    Save palette 2 PCX");
  EXPECT_EQ(help.text(23, 17, 13), "Press any key");
  EXPECT_EQ(help.pixel(116, 170), 15);
  EXPECT_EQ(help.pixel(200, 143), 0);
  // Identical pixels and DAC; the R that closed the panel did not reach the loop either.
  EXPECT_EQ(ws.file("before.bin"), ws.file("after.bin"));
  EXPECT_FALSE(fs::exists(ws.Dir.Path / "TVRAKV.VID"));
}

// The commands that only show another screen meanwhile (help, the pickers of F3, F4 and L, the
// shift prompts of D, the drive change) write nothing, so they work in a home folder that cannot
// be written, and a user's files of the names the screen stash and the land plot's scratch file
// once had stay as they were.
TEST(PaletteEditor, CommandsThatOnlyReadNeedNoWritableHome) {
  enum class Fault { ReadOnly, Full };
  std::string skipped;
  for (const Fault fault : {Fault::ReadOnly, Fault::Full}) {
    SCOPED_TRACE(fault == Fault::ReadOnly ? "read-only home" : "full home");
    Workspace ws;
    e2e::TempDir dumps;
    Bytes background = {'b', 's', 0x2A, 0xDE};
    for (int p = 0; p < 440; ++p) // 129 copies of 77 each: the whole strip
      background.insert(background.end(), {128, 77});
    e2e::write_file(ws.Dir.Path / "ART.DZV", background);
    pcx_fixture::write_pcx(ws.Dir.Path / "PIC.PCX",
                           pcx_fixture::indexed_picture(20, 10, [](int x, int) { return 40 + x; }));
    e2e::write_text(ws.Dir.Path / "TVRAKV.VID", "the user's own");
    e2e::write_text(ws.Dir.Path / "tmp.tmp", "also the user's");
    const auto before = faults::files_below(ws.Dir.Path);

    std::optional<faults::ReadOnlyFolder> read_only;
    std::optional<faults::FullFolder> full;
    const std::string why_not = fault == Fault::ReadOnly ? read_only.emplace(ws.Dir.Path).why_not()
                                                         : full.emplace(ws.Dir.Path).why_not();
    if (!why_not.empty()) {
      skipped += " " + why_not;
      continue;
    }
    auto dump = [&](const std::string &name) {
      return "dump " + (dumps.Path / name).string() + "\n";
    };
    // The pickers list ART.DZV, PIC.PCX and PIC.PCX (before TEST.PRC) as entry 2.
    const auto r = ws.run(
        open_editor() + "key f1\n" + dump("help") + "key x\n" + "key f3\nkey down 2\nkey enter\n" +
        dump("f3") + "key f4\nkey down 2\nkey enter\n" + dump("f4") +
        "text L\nkey down 2\nkey enter\n" + "text D\nline 5\nline 6\nline 7\n" + "text U\n" +
        dump("u") + close_editor("N") + "key up 2\nkey enter\nline \n" + dump("menu") + leave_menu);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Trace.find("error "), std::string::npos) << r.Trace;
    EXPECT_EQ(screen_reader::read_graphics(dumps.Path / "help").text(23, 17, 13), "Press any key");
    const auto f3 = screen_reader::read_graphics(dumps.Path / "f3");
    EXPECT_EQ(f3.pixel(1, 144), 77);
    EXPECT_EQ(f3.pixel(318, 190), 77);
    const auto f4 = screen_reader::read_graphics(dumps.Path / "f4");
    EXPECT_EQ(f4.pixel(117, 1), 40);
    EXPECT_EQ(f4.pixel(136, 10), 59);
    // L took the picture's palette (entry 0: 0, 255, 3 in 8 bits), U added the shift D set.
    const auto u = screen_reader::read_graphics(dumps.Path / "u");
    EXPECT_EQ(u.text(16, 2, 5), "r   5");
    EXPECT_EQ(u.text(17, 2, 5), "g  63");
    EXPECT_EQ(u.text(18, 2, 5), "b   7");
    EXPECT_EQ(u.text(25, 1, 8), "colour 0");
    EXPECT_TRUE(screen_reader::read_graphics(dumps.Path / "menu").valid());
    EXPECT_EQ(faults::files_below(ws.Dir.Path), before);
  }
  if (!skipped.empty())
    GTEST_SKIP() << "not tried:" << skipped;
}

// F3 on a file too large for a background says so on the description row until a key; the strip
// and its scroll offset stay as they were.
TEST(PaletteEditor, F3RefusesAFileTooLargeForABackground) {
  Workspace ws;
  Bytes background = {'b', 's', 0x2A, 0xDE};
  for (int line = 0; line < 47; ++line)
    for (int k = 0; k < 10; ++k) { // a line of 1200 bytes, each its column's value
      const int size = k < 9 ? 127 : 57;
      background.push_back(static_cast<uint8_t>(size));
      for (int i = 0; i < size; ++i)
        background.push_back(static_cast<uint8_t>((127 * k + i) % 256));
    }
  e2e::write_file(ws.Dir.Path / "ART.DZV", background);
  e2e::write_file(ws.Dir.Path / "HUGE.DZV", {'b', 's', 0x2A, 0xDE, 128, 9});
  fs::resize_file(ws.Dir.Path / "HUGE.DZV", std::uintmax_t{3} << 30); // sparse
  // The DZV picker lists ART.DZV (entry 2) and HUGE.DZV (entry 3).
  const auto r = ws.run(open_editor() + "key f3\nkey down 2\nkey enter\nkey f10\n" +
                        "dump strip.bin\nkey f3\nkey down 3\nkey enter\ndump refused.bin\n" +
                        "text x\ndump after.bin\n" + close_editor("N") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const screen_reader::Graphics strip(ws.file("strip.bin")), refused(ws.file("refused.bin")),
      after(ws.file("after.bin"));
  EXPECT_EQ(strip.pixel(1, 144), 318 % 256) << "F10 moved the strip on by 318 columns";
  EXPECT_TRUE(refused.shows(25, 1, "HUGE.DZV too large for a background    "));
  EXPECT_TRUE(after.shows(25, 1, "colour 0"));
  for (int y = 144; y <= 190; ++y)
    for (int x = 1; x <= 318; ++x)
      ASSERT_EQ(after.pixel(x, y), strip.pixel(x, y)) << x << "," << y;
  EXPECT_EQ(fs::file_size(ws.Dir.Path / "HUGE.DZV"), std::uintmax_t{3} << 30);
}

TEST(PaletteEditor, ShowPixelsEndsOnlyOnAKeyWhichTheLoopNeverSees) {
  Workspace ws;
  auto r = ws.run(open_editor() + "key f8\nwait 0.5\ndump white.bin\nwait 1\ndump black.bin\n" +
                  "wait 5\ntext R\ndump after.bin\n" + close_editor("Y") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Rgb own = rgb_of(original_palette(), 0);
  EXPECT_EQ(screen_reader::Graphics(ws.file("white.bin")).dac(0), (Rgb{63, 63, 63}));
  EXPECT_EQ(screen_reader::Graphics(ws.file("black.bin")).dac(0), (Rgb{0, 0, 0}));
  screen_reader::Graphics after(ws.file("after.bin"));
  EXPECT_EQ(after.dac(0), own);
  EXPECT_EQ(after.text(16, 2, 5), "r   1");
  EXPECT_EQ(ws.palette_in_file(), original_palette()) << "the R that ended F8 changed nothing";

  // Without a key the blink goes on until the script runs out.
  Workspace ws2;
  auto r2 = ws2.run(open_editor() + "key f8\nwait 30\n");
  EXPECT_EQ(r2.Status, 3);
}

TEST(PaletteEditor, DefineShiftAsksThreeNumbersAndUUsesThem) {
  Workspace ws;
  auto r = ws.run(open_editor() + "key right 9\ndump before.bin\ntext d\ndump prompt.bin\n" +
                  "line 5\nline -3\nline 70\ndump after.bin\ntext U\nkey right\ntext u\n" +
                  close_editor("Y") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  screen_reader::Graphics prompt(ws.file("prompt.bin"));
  EXPECT_EQ(prompt.text(10, 3, 16), "Enter r value ? ");
  EXPECT_EQ(prompt.text(11, 1, 10), std::string(10, ' ')) << "the screen was cleared";
  EXPECT_EQ(prompt.pixel(7 * 5 + 3, 7 * 5 + 3), 0);
  EXPECT_EQ(ws.file("before.bin"), ws.file("after.bin")) << "the editor screen comes back";
  Bytes expected = original_palette();
  auto shifted = [](Rgb c, int sign) {
    const Rgb shift{5, -3, 70};
    for (int k = 0; k < 3; ++k)
      c[k] = std::clamp(c[k] + sign * shift[k], 0, 63);
    return c;
  };
  set_rgb(expected, 9, shifted(rgb_of(expected, 9), 1));
  set_rgb(expected, 10, shifted(rgb_of(expected, 10), -1));
  EXPECT_EQ(ws.palette_in_file(), expected);
}

TEST(PaletteEditor, ARefusedShiftReplyIsNotOverwrittenByTheNextPrompts) {
  Workspace ws;
  auto r = ws.run(open_editor() + "text d\nline x\nline 3\nline 0\ndump prompt.bin\nline 0\n" +
                  "text U\n" + close_editor("Y") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  screen_reader::Graphics prompt(ws.file("prompt.bin"));
  EXPECT_EQ(prompt.text(10, 3, 17), "Enter r value ? x");
  EXPECT_EQ(prompt.text(11, 1, 15), "Redo from start");
  EXPECT_EQ(prompt.text(12, 1, 17), "Enter r value ? 3");
  EXPECT_EQ(prompt.text(13, 1, 19), "  Enter g value ? 0");
  EXPECT_EQ(prompt.text(14, 1, 18), "  Enter b value ? ");
  Bytes expected = original_palette();
  Rgb c = rgb_of(expected, 0);
  c[0] = std::min(c[0] + 3, 63);
  set_rgb(expected, 0, c);
  EXPECT_EQ(ws.palette_in_file(), expected) << "the shift is 3, 0, 0";
}

TEST(PaletteEditor, MarkFromOneEditorRunIsCarriedOutInTheNext) {
  Workspace ws;
  auto r = ws.run(open_editor() + "key right 2\ntext S\n" + close_editor("N") + open_editor() +
                  "key right 6\nkey enter\n" + close_editor("Y") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  Bytes expected = original_palette();
  const Rgb a = rgb_of(expected, 2), b = rgb_of(expected, 6);
  for (int i = 3; i < 6; ++i) {
    Rgb c;
    for (int k = 0; k < 3; ++k) {
      const int num = (b[k] - a[k]) * (i - 2);
      c[k] = a[k] + (num >= 0 ? num / 4 : -((-num + 3) / 4));
    }
    set_rgb(expected, i, c);
  }
  EXPECT_EQ(ws.palette_in_file(), expected);
}

TEST(PaletteEditor, BackgroundStripAndPictureCommands) {
  Workspace ws;
  // A background of 47 lines of 1200 pixels in literal packets of 120 bytes.
  auto value = [](int o) { return (o * 31 + o / 1200) & 255; };
  Bytes dzv = {'D', 'Z', 'V', 0};
  for (int o = 0; o < 56400; o += 120) {
    dzv.push_back(120);
    for (int k = 0; k < 120; ++k)
      dzv.push_back(static_cast<uint8_t>(value(o + k)));
  }
  e2e::write_file(ws.Dir.Path / "STRIP.DZV", dzv);
  // An 8x3 picture, 256 colours, pixel (x, y) = 10 + 8y + x as literals, with a palette tail.
  pcx_fixture::PcxFields fields;
  fields.Xmax = 7;
  fields.Ymax = 2;
  fields.BytesPerLine = 8;
  pcx_fixture::PcxPicture pcx(fields);
  for (int k = 0; k < 24; ++k)
    pcx.Lines.push_back(static_cast<uint8_t>(10 + k));
  pcx.Palette.emplace().fill(200);
  pcx_fixture::write_pcx(ws.Dir.Path / "P.PCX", pcx);

  auto r = ws.run(open_editor() + "key f3\nkey down 2\nkey enter\ndump s0.bin\nkey f10\n" +
                  "dump s318.bin\nkey f10 5\ndump back.bin\nkey f9\ndump s1681.bin\n" +
                  "key f4\nkey down 2\nkey enter\ndump picture.bin\nkey f5\ndump clear.bin\n" +
                  close_editor("N") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  struct Strip {
    const char *Dump;
    int Offset;
  };
  for (const Strip &s :
       {Strip{"s0.bin", 0}, {"s318.bin", 318}, {"back.bin", 0}, {"s1681.bin", 1681}}) {
    SCOPED_TRACE(s.Dump);
    screen_reader::Graphics screen(ws.file(s.Dump));
    for (int row : {0, 20, 46})
      for (int c = 0; c < 318; ++c) {
        const int o = 1200 * row + s.Offset + c;
        ASSERT_EQ(screen.pixel(1 + c, 144 + row), o < 56400 ? value(o) : 0) << row << "," << c;
      }
  }
  screen_reader::Graphics picture(ws.file("picture.bin"));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(picture.pixel(117 + x, 1 + y), 10 + 8 * y + x);
  EXPECT_EQ(picture.pixel(125, 1), 0);
  EXPECT_EQ(picture.text(8, 20, 17), std::string(17, ' ')) << "the area was cleared first";
  EXPECT_EQ(picture.dac(10), rgb_of(original_palette(), 10)) << "shown in the edited colours";
  EXPECT_EQ(picture.pixel(1, 144), value(1681)) << "the strip stays";
  screen_reader::Graphics clear(ws.file("clear.bin"));
  EXPECT_EQ(clear.pixel(117, 1), 0);
  EXPECT_EQ(clear.pixel(1, 144), 0);
  EXPECT_EQ(clear.pixel(7 * 4 + 3, 7 * 4 + 3), 16 * 4 + 4) << "the grid stays";
}

} // namespace
} // namespace palette_test
