// The editor's file commands end to end: L (a PCX picture's palette, a palette file, a file too
// short), K (the palette picture from the template), F6 (the printer listing) and Ins (the
// description editor and the rewritten description file). A printer or description file that
// cannot be written is tested in-process (editor_errors_test.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/support/editor_fixture.h"
#include "tests/support/pcx_fixture.h"

namespace palette_test {
namespace {

// A 256-colour PCX picture of 240x10 pixels whose run-length data are 2,400 literals, so that the
// header and data take 2,528 bytes and byte 2,528 is the palette marker.
Bytes template_picture() {
  pcx_fixture::PcxFields fields;
  fields.Xmax = 239;
  fields.Ymax = 9;
  fields.BytesPerLine = 240;
  fields.PaletteInfo = 1;
  pcx_fixture::PcxPicture picture(fields);
  picture.LineEncoding = pcx_fixture::Encoding::Literals;
  // k / 15 reaches 159 at most, so each pixel stays below 192. In PCX data a byte of 192 or more
  // is a run count, and such a pixel could not stand as a single literal byte.
  for (int k = 0; k < 2400; ++k)
    picture.Lines.push_back(static_cast<uint8_t>((k / 15) % 192));
  Bytes b = pcx_fixture::encode_pcx(picture);
  // The result ends with the marker and has 2529 bytes; the 768 palette bytes are left to the
  // caller to append.
  b.push_back(12);
  return b;
}

// The 8-bit level of a 6-bit component: 0 stays 0 and does not become 3, 1 gives 7, and 63 gives
// 255, so values up to 63 need no cap.
int level(int c) {
  return c == 0 ? 0 : 4 * c + 3;
}

// Runs the code from a script file, which spares it shell quoting, and returns what it printed.
// Error output goes into the same text, and a failing exit code does not stop the function, so the
// caller's comparison then shows the Python error too.
std::string run_python(const std::string &code) {
  e2e::TempDir tmp;
  e2e::write_text(tmp.Path / "read.py", code);
  const std::string cmd = "/usr/bin/python3 " + (tmp.Path / "read.py").string() + " > " +
                          (tmp.Path / "out.txt").string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  Bytes out = e2e::read_file(tmp.Path / "out.txt");
  return std::string(out.begin(), out.end());
}

TEST(PaletteFiles, LoadTakesAPictureOrAPaletteFileAndKeepsThePaletteOnAShortFile) {
  Workspace ws;
  // U.PCX: palette bytes 0, 7, 255 at entry 0, then a pattern; V.PRC: a palette file tail;
  // W.PRC: 500 bytes, too short to hold a palette. The pick lists TEST.PRC, U.PCX, V.PRC, W.PRC.
  Bytes pcx = template_picture();
  Bytes pcx_palette(768);
  for (int k = 0; k < 768; ++k)
    pcx_palette[k] = static_cast<uint8_t>(k * 37 + 11);
  // Divided by 4 these give 0, 1 and 63; the 7 shows that the fraction is dropped.
  pcx_palette[0] = 0, pcx_palette[1] = 7, pcx_palette[2] = 255;
  pcx.insert(pcx.end(), pcx_palette.begin(), pcx_palette.end());
  e2e::write_file(ws.Dir.Path / "U.PCX", pcx);
  // The palette is the last 768 bytes of the file, here behind a head of only 32.
  Bytes prc(32, 0xAA), prc_palette(768);
  for (int k = 0; k < 768; ++k)
    prc_palette[k] = static_cast<uint8_t>((k * 5 + 1) % 64);
  prc.insert(prc.end(), prc_palette.begin(), prc_palette.end());
  e2e::write_file(ws.Dir.Path / "V.PRC", prc);
  e2e::write_file(ws.Dir.Path / "W.PRC", Bytes(500, 1));

  // Down 3 picks U.PCX, 5 W.PRC and 4 V.PRC, so two entries stand before TEST.PRC in the list. The
  // order matters: the short file comes after the picture, so that kept.bin can show the picture's
  // palette still in use, and F7 comes while the loaded palette still differs from the saved one.
  // The last load is the one that Y saves.
  auto r = ws.run(open_editor() + "text L\nkey down 3\nkey enter\ndump pcx.bin\n" +
                  "text L\nkey down 5\nkey enter\ndump error.bin\ntext z\ndump kept.bin\n" +
                  "key f7\ndump f7.bin\n" + "text l\nkey down 4\nkey enter\ndump prc.bin\n" +
                  close_editor("Y") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  // A picture holds 8-bit levels and the DAC 6-bit ones, so a quarter of each byte is expected,
  // while the bytes of V.PRC are expected unchanged.
  Bytes quarter(768);
  for (int k = 0; k < 768; ++k)
    quarter[k] = static_cast<uint8_t>(pcx_palette[k] / 4);
  // Flattens the dumped colours to 768 bytes, three for each entry in turn, which is the layout of
  // a palette file.
  auto dac_of = [](const screen_reader::Graphics &s) {
    Bytes d;
    for (int i = 0; i < 256; ++i)
      for (int v : s.dac(i))
        d.push_back(static_cast<uint8_t>(v));
    return d;
  };
  screen_reader::Graphics loaded(ws.file("pcx.bin"));
  EXPECT_EQ(loaded.dac(0), (Rgb{0, 1, 63}));
  EXPECT_EQ(dac_of(loaded), quarter);
  EXPECT_EQ(loaded.text(16, 2, 5), "r   0") << "the status shows the loaded colour";
  screen_reader::Graphics error(ws.file("error.bin"));
  EXPECT_EQ(error.text(25, 1, 17), "Bad record number");
  EXPECT_EQ(dac_of(error), quarter);
  EXPECT_EQ(dac_of(screen_reader::Graphics(ws.file("kept.bin"))), quarter);
  EXPECT_EQ(dac_of(screen_reader::Graphics(ws.file("f7.bin"))), original_palette())
      << "SavedPalette untouched";
  EXPECT_EQ(dac_of(screen_reader::Graphics(ws.file("prc.bin"))), prc_palette);
  // The save goes to TEST.PRC, the file the editor was opened on, although the colours came from
  // V.PRC.
  EXPECT_EQ(ws.palette_in_file(), prc_palette);
  EXPECT_EQ(ws.file("W.PRC"), Bytes(500, 1));
}

TEST(PaletteFiles, SaveAsPictureWritesTheTemplateAndLevelsAndCutsAnOlderFile) {
  Workspace ws;
  Bytes tpl = template_picture();
  Bytes tpl_file = tpl;
  tpl_file.resize(tpl.size() + 100, 0x55); // only the first 2529 bytes are used
  e2e::write_file(ws.Dir.Path / "VRAKPAL.PRE", tpl_file);
  e2e::write_file(ws.Dir.Path / "VRAKPAL.PCX", Bytes(5000, 0xEE));

  // R comes before K, so the picture must hold the edited palette and not the one still in the
  // file.
  auto r = ws.run(open_editor() + "text R\ntext K\ndump k.bin\n" + close_editor("Y") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  Bytes edited = original_palette();
  edited[0] = 2;
  EXPECT_EQ(ws.palette_in_file(), edited) << "WorkPalette is 6-bit again after K";
  screen_reader::Graphics after(ws.file("k.bin"));
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(after.dac(i), rgb_of(edited, i)) << i;

  const Bytes pic = ws.file("VRAKPAL.PCX");
  // 2529 template bytes and 768 levels. The 100 extra bytes of the template and the rest of the
  // older 5000 would both show in the size.
  ASSERT_EQ(pic.size(), 3297u);
  EXPECT_TRUE(std::equal(tpl.begin(), tpl.end(), pic.begin()));
  for (int k = 0; k < 768; ++k)
    ASSERT_EQ(pic[2529 + k], level(edited[k])) << "byte " << 2529 + k;

  // Pillow reads it as the template's pixels in the new palette.
  const std::string out = run_python("from PIL import Image\n"
                                     "im = Image.open('" +
                                     (ws.Dir.Path / "VRAKPAL.PCX").string() +
                                     "')\n"
                                     "print(im.mode, im.size[0], im.size[1])\n"
                                     "print(bytes(im.getdata()).hex())\n"
                                     "print(bytes(im.getpalette()[:768]).hex())\n");
  // Two lowercase digits with a leading zero, as Python's bytes.hex writes them: 7 gives 07 and
  // 255 gives ff.
  auto hex = [](int v) {
    const char *digits = "0123456789abcdef";
    return std::string{digits[v >> 4], digits[v & 15]};
  };
  std::string pixels, levels;
  for (int k = 0; k < 2400; ++k)
    pixels += hex((k / 15) % 192);
  for (int k = 0; k < 768; ++k)
    levels += hex(level(edited[k]));
  // P is Pillow's mode for images with a palette. Since run_python mixes in the error output, a
  // mere warning would fail this too.
  EXPECT_EQ(out, "P 240 10\n" + pixels + "\n" + levels + "\n");
}

TEST(PaletteFiles, SaveAsPictureRefusesAMissingOrShortTemplate) {
  struct Case {
    const char *What;
    int TemplateSize; // -1: no template
    const char *Message;
  };
  for (const Case &c : {Case{"missing", -1, "VRAKPAL.PRE missing: nothing written"},
                        Case{"short", 2528, "VRAKPAL.PRE too short: nothing written"}}) {
    SCOPED_TRACE(c.What);
    Workspace ws;
    // A negative size leaves the file out altogether; 2528 is one byte less than K needs.
    if (c.TemplateSize >= 0)
      e2e::write_file(ws.Dir.Path / "VRAKPAL.PRE",
                      Bytes(static_cast<std::size_t>(c.TemplateSize), 9));
    // The R after the refused K needs an editor that still takes commands, and Y saves its change
    // for the last check.
    auto r = ws.run(open_editor() + "text K\ndump k.bin\ntext z\ntext R\n" + close_editor("Y") +
                    leave_menu);
    ASSERT_EQ(r.Status, 0) << r.Err;
    // The message is padded to the 40 columns read, 36 characters and 4 blanks for the missing
    // template, so leftover text on the row would show. A message here must not exceed 40
    // characters, or the count of blanks would wrap round.
    EXPECT_EQ(screen_reader::Graphics(ws.file("k.bin")).text(25, 1, 40),
              std::string(c.Message).append(40 - std::string(c.Message).size(), ' '));
    EXPECT_FALSE(fs::exists(ws.Dir.Path / "VRAKPAL.PCX"));
    if (c.TemplateSize < 0)
      EXPECT_FALSE(fs::exists(ws.Dir.Path / "VRAKPAL.PRE"));
    else
      EXPECT_EQ(fs::file_size(ws.Dir.Path / "VRAKPAL.PRE"), static_cast<uintmax_t>(c.TemplateSize));
    EXPECT_EQ(ws.palette_in_file()[0], 2) << "the editor went on";
  }
}

// An entry of the listing: "=" in its first column when an earlier entry has its colour.
std::string entry_text(int index, const Bytes &palette) {
  char buf[32];
  // This makes 16 characters for an index from 0 to 255. Such an index fills at most three of its
  // four columns, so the mark set below never covers a digit.
  std::snprintf(buf, sizeof buf, "%4d |%3d%3d%3d|", index, palette[3 * index],
                palette[3 * index + 1], palette[3 * index + 2]);
  // Whole bytes are compared, which agrees with a comparison of the low 6 bits as long as the
  // components are below 64.
  for (int j = 0; j < index; ++j)
    if (std::equal(&palette[3 * j], &palette[3 * j + 3], &palette[3 * index]))
      buf[0] = '=';
  return buf;
}

TEST(PaletteFiles, PrintSendsTheFiftyFiveLineListing) {
  // The listing's seconds are rounded to the nearest, carrying into the minutes.
  struct Clock {
    const char *Start;
    const char *Wait; // before F6
    const char *Shown;
  };
  // In the second case 59.7 seconds round to 60, which must appear as 05:07:00 and not as
  // 05:06:60.
  for (const Clock &c :
       {Clock{"05:06:07", "", "05:06:07"}, Clock{"05:06:59", "wait 0.7\n", "05:07:00"}}) {
    SCOPED_TRACE(c.Start);
    Workspace ws;
    // N leaves the palette file as it was, so the darker entry can reach the listing only from the
    // palette being edited. The clock is given year first, while the listing prints the month
    // first.
    auto r = ws.run(open_editor() + "key right 5\nkey pgdn\n" + c.Wait + "key f6\n" +
                        close_editor("N") + leave_menu,
                    {{"TESSERA_CLOCK", std::string("2027-03-04 ") + c.Start}});
    ASSERT_EQ(r.Status, 0) << r.Err;
    Bytes pal = original_palette();
    Rgb darker = rgb_of(pal, 5); // PgDn on entry 5: the listing shows WorkPalette as edited
    for (int &v : darker)
      v = v > 0 ? v - 1 : 0;
    set_rgb(pal, 5, darker);
    std::string expected = "Palette for C:\\TEST.PRC 03-04-2027 " + std::string(c.Shown) + "\r\n";
    for (int i = 0; i < 5; ++i)
      expected += "   #    r  g  b ";
    expected += "\r\n" + std::string(80, '-') + "\r\n";
    // Rows 0 to 50 hold entries 0 to 254, as 5 * 50 + 4 = 254. Entry 255 follows alone and ends in
    // a form feed without a line end.
    for (int j = 0; j <= 50; ++j) {
      for (int i = 0; i < 5; ++i)
        expected += entry_text(5 * j + i, pal);
      expected += "\r\n";
    }
    expected += entry_text(255, pal) + "\x0C";
    const Bytes printed = e2e::read_file(ws.Printer);
    const std::string listing(printed.begin(), printed.end());
    // The title is compared by itself first, so that a wrong time shows as one short line and not
    // inside the whole listing.
    const std::size_t title_end = expected.find("\r\n");
    EXPECT_EQ(listing.substr(0, title_end), expected.substr(0, title_end));
    EXPECT_EQ(listing, expected);
  }
}

TEST(PaletteFiles, DescriptionEditorKeysAndTheRewrittenFile) {
  const std::string digits = "0123456789012345678901234567890123456789";
  struct Case {
    const char *What;
    std::string Before;
    std::string Keys;
    std::string After;
  };
  // After is the line as the file has it, without trailing blanks. In the first case End goes to
  // column 40, Z lands there and Y wraps to column 1. In the seventh, Backspace at column 4
  // removes the c, Ins opens a gap at column 3 and X fills it: abcdef, abdef, ab def, abXdef.
  const Case cases[] = {
      {"typing over the 40th character wraps to 1", digits, "key end\ntext ZY\n",
       "Y" + digits.substr(1, 38) + "Z"},
      {"Tab at 38 goes to 1", digits, "key end\nkey left 2\nkey tab\ntext Q\n",
       "Q" + digits.substr(1)},
      {"Ins at 40 does nothing", digits, "key end\nkey ins\n", digits},
      {"Ins at 1 pushes the 40th character out", digits, "key ins\n", " " + digits.substr(0, 39)},
      {"Del at 40 blanks the last character", digits, "key end\nkey del\n", digits.substr(0, 39)},
      {"Backspace at 1 removes nothing and wraps to 40", "abc", "key backspace\ntext Z\n",
       "abc" + std::string(36, ' ') + "Z"},
      {"Backspace, Ins and typing inside", "abcdef",
       "key right 3\nkey backspace\nkey ins\ntext X\n", "abXdef"},
      {"leading blanks stay, trailing ones go", "", "text   ab  \n", "  ab"},
      {"Esc keeps the edit too", "old", "text new\nkey esc\n", "new"},
  };
  Workspace ws;
  std::string cdt, script = open_editor();
  // Case n belongs to entry n. The entries after the cases keep their usual descriptions, to show
  // that rewriting the file preserves them.
  for (int i = 0; i < 256; ++i) {
    const std::size_t n = static_cast<std::size_t>(i);
    cdt += (n < std::size(cases) ? cases[n].Before : description_of(i)) + "\r\n";
  }
  e2e::write_text(ws.Dir.Path / "TEST.CDT", cdt);
  // Ins opens the description of the current entry and Right moves on to the next, so the script
  // must follow the table's order. Enter ends an edit unless the case has already ended it with
  // Esc.
  for (const Case &c : cases) {
    script += "key ins\n" + c.Keys;
    if (c.Keys.find("key esc") == std::string::npos)
      script += "key enter\n";
    script += "key right\n";
  }
  // N declines the palette save, yet the descriptions must be in the file: they are written by the
  // edits themselves.
  auto r = ws.run(script + close_editor("N") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::string expected;
  for (int i = 0; i < 256; ++i) {
    const std::size_t n = static_cast<std::size_t>(i);
    expected += (n < std::size(cases) ? cases[n].After : description_of(i)) + "\r\n";
  }
  const Bytes written = ws.file("TEST.CDT");
  const std::string text(written.begin(), written.end());
  std::vector<std::string> lines;
  // Text after the last CR LF would not become a line here; the comparison of the whole text below
  // would catch it.
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), 256u);
  for (std::size_t n = 0; n < std::size(cases); ++n)
    EXPECT_EQ(lines[n], cases[n].After) << cases[n].What;
  EXPECT_EQ(text, expected);
}

} // namespace
} // namespace palette_test
