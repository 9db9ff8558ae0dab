// The palette editor end to end: tessera headless, the editor opened from the menu on a palette
// file, keys applied, the save question answered, and the file and the screen dumps checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tests/palette/editor_fixture.h"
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
