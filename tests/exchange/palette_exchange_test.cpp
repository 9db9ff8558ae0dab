// Palette conversion: exact round trips through every format tessera writes, files of the other
// programs' formats written by independent writers, the format told from the content, colour
// descriptions as GIMP colour names and back, and refusals of what is not a palette.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/palette_levels.h"
#include "exchange/palette_convert.h"
#include "tests/exchange/oracle.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/pcx_fixture.h"

using namespace tessera;

namespace {

using oracle::Rgb;

// A 6-bit palette that holds every level in each component.
std::vector<uint8_t> sample_prc() {
  // Each component stays within 0 to 63, so the bytes read as 6-bit levels. Other tests compare
  // against this same palette and count on entry 0 being 0, 7, 63.
  std::vector<uint8_t> p;
  for (int i = 0; i < 256; ++i) {
    p.push_back(static_cast<uint8_t>(i % 64));
    // 5 shares no factor with 64, so any 64 entries in a row take every level once, in another
    // order than the first component. A mix-up of components or entries therefore shows.
    p.push_back(static_cast<uint8_t>((i * 5 + 7) % 64));
    p.push_back(static_cast<uint8_t>(63 - i % 64));
  }
  return p;
}

// Expected colours come from the oracle's rule, not from the program's own level code, so a wrong
// scale in the program cannot agree with itself.
std::vector<Rgb> eight_bit(const std::vector<uint8_t> &prc) {
  std::vector<Rgb> out;
  // The length must be a multiple of three: written_colour reads three bytes of each entry without
  // a check.
  for (std::size_t i = 0; i < prc.size(); i += 3)
    out.push_back(oracle::written_colour(prc, i / 3));
  return out;
}

// The first component is the index itself, so the colours are distinct for n up to 256. Colour 10
// is 10, 245, 114 (370 % 256). Levels go above 63 from the very first entry, so the set cannot
// pass for a 6-bit palette.
std::vector<Rgb> colour_set(int n) {
  std::vector<Rgb> out;
  for (int i = 0; i < n; ++i)
    out.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                   static_cast<uint8_t>(i * 37 % 256)});
  return out;
}

// The 256 colours of a raw 8-bit table.
std::vector<Rgb> table_colours(const std::vector<uint8_t> &bytes) {
  std::vector<Rgb> out;
  // One or two bytes left over at the end are dropped without notice, so a test that cares about
  // the exact length must check it separately.
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
    out.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  return out;
}

// Works on its own copy of the list. A converted table has 256 entries in all cases, and those the
// source did not fill come out black.
std::vector<Rgb> padded(std::vector<Rgb> colours) {
  colours.resize(256, Rgb{0, 0, 0});
  return colours;
}

// Keeps zero bytes and line ends as they are, so a comparison of text is still one of every byte.
std::string text_of(const std::vector<uint8_t> &bytes) {
  return {bytes.begin(), bytes.end()};
}

// Looks at one message at a time: a text that spans two messages is not found.
bool mentions(const Outcome &o, const std::string &text) {
  for (const std::string &m : o.Messages)
    if (m.find(text) != std::string::npos)
      return true;
  return false;
}

// Joined for the failure output, so that a failing check shows what the program said.
std::string messages(const Outcome &o) {
  std::string all;
  for (const std::string &m : o.Messages)
    all += m + "\n";
  return all;
}

// put, get and host take a bare file name, while convert_palette gets the same file as C:\NAME.
// The oracle works on host paths, so it is given host(name).
class PaletteExchange : public Machine {};

// The way back can be exact because the 64 written levels (0, 7, 11 and so on up to 255) all
// differ. Each pass overwrites BACK.PRC, and the ASSERTs stop the test before an earlier pass's
// file could be compared.
TEST_F(PaletteExchange, PrcThroughEveryWrittenFormatAndBackIsTheSameFile) {
  const std::vector<uint8_t> prc = sample_prc();
  put("DEMO.PRC", prc);
  struct Case {
    const char *Name;
    std::optional<PaletteFormat> Format;
  };
  // Without a format the extension of the output chooses it. A .PAL then becomes JASC text, so
  // RIFF has to be asked for. On the way back no format is given, and the reader must tell the two
  // .PAL kinds apart itself.
  for (const Case c : {Case{"A.GPL", {}}, Case{"A.PAL", {}}, Case{"A.ACT", {}}, Case{"A.HEX", {}},
                       Case{"R.PAL", PaletteFormat::Riff}, Case{"A.PRC", {}}}) {
    SCOPED_TRACE(c.Name);
    const std::string out = std::string("C:\\") + c.Name;
    const Outcome there = convert_palette("C:\\DEMO.PRC", out, {std::nullopt, c.Format});
    ASSERT_TRUE(there.ok()) << messages(there);
    // A palette of 256 colours leaves nothing to report; a message here would mean that colours
    // were lost or filled in.
    EXPECT_TRUE(there.Messages.empty()) << messages(there);
    const Outcome back = convert_palette(out, "C:\\BACK.PRC");
    ASSERT_TRUE(back.ok()) << messages(back);
    EXPECT_EQ(get("BACK.PRC"), prc);
  }
}

// What each written file holds, byte for byte as the published layouts give it.
TEST_F(PaletteExchange, WrittenFilesFollowTheirLayoutsWithThePicturesLevels) {
  const std::vector<uint8_t> prc = sample_prc();
  const std::vector<Rgb> levels = eight_bit(prc);
  // Checks the expected values before they are used: for the first 64 entries the first component
  // equals the index, so entry 63 is the top level, 4 * 63 + 3 = 255.
  ASSERT_EQ(levels[63][0], 255);
  ASSERT_EQ(levels[32][0], 131); // 4 * 32 + 3
  ASSERT_EQ(levels[0][0], 0);
  put("DEMO.PRC", prc);
  ASSERT_TRUE(convert_palette("C:\\DEMO.PRC", "C:\\A.ACT").ok());
  ASSERT_TRUE(convert_palette("C:\\DEMO.PRC", "C:\\A.PAL").ok());
  ASSERT_TRUE(convert_palette("C:\\DEMO.PRC", "C:\\A.HEX").ok());
  ASSERT_TRUE(
      convert_palette("C:\\DEMO.PRC", "C:\\R.PAL", {std::nullopt, PaletteFormat::Riff}).ok());

  EXPECT_EQ(table_colours(get("A.ACT")), levels);
  // table_colours passes over one or two surplus bytes, so the length needs its own check.
  EXPECT_EQ(get("A.ACT").size(), 768u);

  // JASC lines end in CR LF, while the hex lines below end in LF alone; the comparison of bytes
  // holds the writer to both.
  std::string jasc = "JASC-PAL\r\n0100\r\n256\r\n", hex;
  // Numbers are stored low byte first. The RIFF size 0x0410 is 1040, the whole file of 1048 bytes
  // less the first 8. The data size 0x0404 is 1028: 4 bytes of version and count, then 256 entries
  // of 4 bytes. The last pair, 0x0100, is the count 256.
  std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 0x10, 0x04, 0, 0, 'P',  'A',  'L',  ' ',
                               'd', 'a', 't', 'a', 0x04, 0x04, 0, 0, 0x00, 0x03, 0x00, 0x01};
  for (const Rgb &c : levels) {
    jasc += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\r\n";
    // Six digits and the closing zero take seven of the eight bytes.
    char line[8];
    std::snprintf(line, sizeof line, "%02x%02x%02x", c[0], c[1], c[2]);
    hex += std::string(line) + "\n";
    // A RIFF entry has a fourth byte for flags, written as 0.
    riff.insert(riff.end(), {c[0], c[1], c[2], 0});
  }
  EXPECT_EQ(text_of(get("A.PAL")), jasc);
  EXPECT_EQ(text_of(get("A.HEX")), hex);
  EXPECT_EQ(get("R.PAL"), riff);
}

// Checked twice: the start of the text as written, then the whole file through the oracle's
// reader, which knows nothing of tessera's writer.
TEST_F(PaletteExchange, GimpPaletteIsReadAsGimpReadsIt) {
  put("DEMO.PRC", sample_prc());
  ASSERT_TRUE(convert_palette("C:\\DEMO.PRC", "C:\\DEMO.GPL").ok());
  const std::string text = text_of(get("DEMO.GPL"));
  // rfind with position 0 matches at the start or not at all. Entry 0 is 0, 7, 63 in 6 bits and
  // thus 0, 31, 255 here; the palette's name is the file name without its extension.
  EXPECT_EQ(text.rfind("GIMP Palette\nName: DEMO\nColumns: 16\n#\n  0  31 255\tIndex 0\n", 0), 0u)
      << text.substr(0, 80);
  const oracle::GplRead gimp = oracle::read_gpl(host("DEMO.GPL"));
  EXPECT_EQ(gimp.Name, "DEMO");
  EXPECT_EQ(gimp.Columns, "16");
  EXPECT_EQ(gimp.Colours, eight_bit(sample_prc()));
  // Stops here on a short list, since the next line indexes entry 255.
  ASSERT_EQ(gimp.Names.size(), 256u);
  EXPECT_EQ(gimp.Names[255], "Index 255");
}

// Each format written by the oracle, read by us and written out as an 8-bit table.
TEST_F(PaletteExchange, FilesOfIndependentWritersAreReadToTheirColours) {
  struct Case {
    const char *Kind;
    const char *Name;
    int Colours;
  };
  // Full and short palettes of each kind, as a short one takes another path: its missing entries
  // are filled and reported. A .PAL stands for both JASC and RIFF, so those rows also need the
  // content to be looked at.
  for (const Case c :
       {Case{"act", "W.ACT", 256}, Case{"act772", "C.ACT", 16}, Case{"jasc", "W.PAL", 256},
        Case{"jasc", "S.PAL", 20}, Case{"riff", "R.PAL", 256}, Case{"riff", "T.PAL", 5},
        Case{"hex", "W.HEX", 256}, Case{"hex", "S.HEX", 8}, Case{"gpl", "W.GPL", 256},
        Case{"gpl", "S.GPL", 3}}) {
    SCOPED_TRACE(c.Name);
    const std::vector<Rgb> colours = colour_set(c.Colours);
    oracle::write_palette(c.Kind, host(c.Name), colours);
    const Outcome o = convert_palette(std::string("C:\\") + c.Name, "C:\\OUT.ACT");
    ASSERT_TRUE(o.ok()) << messages(o);
    // The source has 8-bit levels and so has the table, so the colours must come through without
    // any rounding to 6 bits.
    EXPECT_EQ(table_colours(get("OUT.ACT")), padded(colours));
    // The first filled entry has the number of the colour count: 20 colours occupy 0 to 19, and
    // the message speaks of entries 20 to 255.
    if (c.Colours < 256)
      EXPECT_TRUE(mentions(o, "holds " + std::to_string(c.Colours) + " colours; entries " +
                                  std::to_string(c.Colours) + " to 255 are black"))
          << messages(o);
    else
      EXPECT_TRUE(o.Messages.empty()) << messages(o);
  }
}

// Text palettes saved by editors that put a UTF-8 byte order mark first.
TEST_F(PaletteExchange, TextPalettesAfterAByteOrderMarkAreRead) {
  const std::vector<Rgb> colours = colour_set(256);
  for (const char *kind : {"gpl", "jasc", "hex"}) {
    SCOPED_TRACE(kind);
    oracle::write_palette(kind, host("PLAIN.TXT"), colours);
    // The mark stands before the signature, or before the first hex digits, so a reader that
    // compares the first bytes has to step over these three first.
    std::vector<uint8_t> marked = {0xEF, 0xBB, 0xBF};
    const std::vector<uint8_t> plain = get("PLAIN.TXT");
    marked.insert(marked.end(), plain.begin(), plain.end());
    // gpl and hex serve as extensions as they are; only jasc needs another one. PLAIN.TXT can keep
    // its name because the oracle goes by the kind.
    const std::string name = std::string("MARKED.") + (std::string(kind) == "jasc" ? "PAL" : kind);
    put(name, marked);
    const Outcome o = convert_palette("C:\\" + name, "C:\\OUT.ACT");
    ASSERT_TRUE(o.ok()) << messages(o);
    EXPECT_EQ(table_colours(get("OUT.ACT")), colours);
  }
}

TEST_F(PaletteExchange, PalettesOfPillowsIndexedPngsAtEveryDepth) {
  // n is the most colours that a depth can index, 2 to the power of bits. A width of 7 ends the
  // rows of the lower depths in the middle of a byte. The 21 pixels name only colours 0 to 20, so
  // at 8 bits the rest can come only from the palette itself.
  for (const auto &[bits, n] :
       {std::pair{1, 2}, std::pair{2, 4}, std::pair{4, 16}, std::pair{8, 256}}) {
    SCOPED_TRACE(bits);
    const std::vector<Rgb> colours = colour_set(n);
    oracle::write_png(host("PIC.PNG"), bits, colours, 7, 3);
    const Outcome o = convert_palette("C:\\PIC.PNG", "C:\\OUT.ACT");
    ASSERT_TRUE(o.ok()) << messages(o);
    EXPECT_EQ(table_colours(get("OUT.ACT")), padded(colours));
    // One check for both directions: the message must be there for a short palette and absent for
    // a full one.
    EXPECT_EQ(n < 256, mentions(o, "indexed PNG holds")) << messages(o);
  }
}

TEST_F(PaletteExchange, PalettesOfPcxPictures) {
  pcx_fixture::PcxPicture with_tail =
      pcx_fixture::indexed_picture(4, 2, [](int x, int) { return x; });
  pcx_fixture::write_pcx(host("TAIL.PCX"), with_tail);
  ASSERT_TRUE(convert_palette("C:\\TAIL.PCX", "C:\\OUT.ACT").ok());
  const std::array<uint8_t, 768> sample = pcx_fixture::sample_palette();
  // The tail is compared byte for byte, so PCX levels are taken as 8-bit and not scaled.
  EXPECT_EQ(get("OUT.ACT"), std::vector<uint8_t>(sample.begin(), sample.end()));

  // Version 3 has no tail: the 16 colours of the header.
  pcx_fixture::PcxPicture old = with_tail;
  // The version and the missing tail go together: both are changed, so that only the header's
  // colours remain to be read.
  old.Version = 3;
  old.Palette.reset();
  for (int i = 0; i < 48; ++i)
    old.Colormap[static_cast<std::size_t>(i)] = static_cast<uint8_t>(5 * i);
  pcx_fixture::write_pcx(host("OLD.PCX"), old);
  const Outcome o = convert_palette("C:\\OLD.PCX", "C:\\OUT.ACT");
  ASSERT_TRUE(o.ok()) << messages(o);
  // 48 header bytes are 16 colours; the other 240 entries are black.
  std::vector<uint8_t> expected(768, 0);
  std::copy(old.Colormap.begin(), old.Colormap.end(), expected.begin());
  EXPECT_EQ(get("OUT.ACT"), expected);
  EXPECT_TRUE(mentions(o, "PCX picture holds 16 colours")) << messages(o);
}

// The content decides, not the name: a PRC renamed for another program keeps its brightness, a
// JASC file named .gpl is still JASC, a PNG named .pal is a PNG.
TEST_F(PaletteExchange, FormatIsToldFromTheContent) {
  // All 768 bytes are below 64, and in a .PAL that makes them 6-bit levels to be scaled up.
  // DARK.ACT below holds the same bytes and must come out unchanged, so for a bare table the
  // extension still has a say.
  const std::vector<uint8_t> prc = sample_prc();
  put("RENAMED.PAL", prc);
  ASSERT_TRUE(convert_palette("C:\\RENAMED.PAL", "C:\\OUT.ACT").ok());
  EXPECT_EQ(table_colours(get("OUT.ACT")), eight_bit(prc));

  oracle::write_palette("jasc", host("JASC.GPL"), colour_set(256));
  ASSERT_TRUE(convert_palette("C:\\JASC.GPL", "C:\\OUT.ACT").ok());
  EXPECT_EQ(table_colours(get("OUT.ACT")), colour_set(256));

  oracle::write_png(host("PNG.PAL"), 8, colour_set(256), 2, 2);
  ASSERT_TRUE(convert_palette("C:\\PNG.PAL", "C:\\OUT.ACT").ok());
  EXPECT_EQ(table_colours(get("OUT.ACT")), colour_set(256));

  // A table of 8-bit levels is taken as one, and an Adobe table is 8-bit even when every level
  // is below 64.
  std::vector<uint8_t> eight(768);
  for (std::size_t i = 0; i < eight.size(); ++i)
    eight[i] = static_cast<uint8_t>(i * 11);
  put("EIGHT.PAL", eight);
  ASSERT_TRUE(convert_palette("C:\\EIGHT.PAL", "C:\\OUT.ACT").ok());
  EXPECT_EQ(get("OUT.ACT"), eight);
  put("DARK.ACT", prc);
  ASSERT_TRUE(convert_palette("C:\\DARK.ACT", "C:\\OUT.ACT").ok());
  EXPECT_EQ(get("OUT.ACT"), prc);

  // Colours may spell a signature: a table that is no RIFF or GIMP file is still a table.
  for (const char *start : {"RIFF", "GIMP Palette\n", "\x89PNG\r\n\x1a\n"})
    for (const char *name : {"SPELT.ACT", "SPELT.PAL"}) {
      SCOPED_TRACE(name);
      // A copy for each case, so one signature does not remain under the next. Behind the
      // signature the levels above 63 stay, which keeps the table 8-bit under both names.
      std::vector<uint8_t> table = eight;
      // None of the three signatures contains a zero byte, so the string length is the whole
      // signature.
      std::copy(start, start + std::string(start).size(), table.begin());
      put(name, table);
      ASSERT_TRUE(convert_palette(std::string("C:\\") + name, "C:\\OUT.ACT").ok());
      EXPECT_EQ(get("OUT.ACT"), table);
    }
}

// A PRC of the game often carries more than its palette: the last 768 bytes count.
TEST_F(PaletteExchange, PrcPaletteIsItsLast768Bytes) {
  // 0xEE is far above 63: if the front bytes were taken as palette entries, they could not pass as
  // 6-bit levels. They are not carried over to the output either.
  std::vector<uint8_t> file(100, 0xEE);
  const std::vector<uint8_t> prc = sample_prc();
  file.insert(file.end(), prc.begin(), prc.end());
  put("LONG.PRC", file);
  ASSERT_TRUE(convert_palette("C:\\LONG.PRC", "C:\\OUT.PRC").ok());
  EXPECT_EQ(get("OUT.PRC"), prc);
}

// Every line gets its CR LF, the last one too, so 256 empty descriptions make a file of 512 bytes.
std::vector<uint8_t> description_file(const std::vector<std::string> &lines) {
  std::vector<uint8_t> out;
  for (const std::string &l : lines) {
    out.insert(out.end(), l.begin(), l.end());
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

TEST_F(PaletteExchange, DescriptionsBecomeColourNamesAndComeBackUnchanged) {
  // One line for each palette entry. Those left empty must become empty names, not the "Index n"
  // that is written when no descriptions are given.
  std::vector<std::string> lines(256);
  lines[0] = "Fairway green";
  lines[1] = "  rough, two blanks first";
  lines[2] = "caf\x82 au lait"; // code page 437 e acute
  // 40 characters is the longest description that is kept whole; the next test cuts a longer one.
  lines[255] = std::string(40, 'x');
  const std::vector<uint8_t> cdt = description_file(lines);
  put("DEMO.PRC", sample_prc());
  put("DEMO.CDT", cdt);
  // The first option names the description file. Its direction follows from the palettes: it is
  // read when the output is a GIMP palette and written when the input is one, as in the second
  // call.
  const Outcome out = convert_palette("C:\\DEMO.PRC", "C:\\DEMO.GPL", {"C:\\DEMO.CDT", {}});
  ASSERT_TRUE(out.ok()) << messages(out);
  const oracle::GplRead gimp = oracle::read_gpl(host("DEMO.GPL"));
  ASSERT_EQ(gimp.Names.size(), 256u);
  EXPECT_EQ(gimp.Names[0], "Fairway green");
  EXPECT_EQ(gimp.Names[1], "  rough, two blanks first");
  // The single byte 0x82 becomes the two UTF-8 bytes of the same letter, and the way back must
  // restore the one byte.
  EXPECT_EQ(gimp.Names[2], "caf\xC3\xA9 au lait");
  EXPECT_EQ(gimp.Names[3], "");
  EXPECT_EQ(gimp.Colours, eight_bit(sample_prc()));

  const Outcome back = convert_palette("C:\\DEMO.GPL", "C:\\BACK.PRC", {"C:\\BACK.CDT", {}});
  ASSERT_TRUE(back.ok()) << messages(back);
  // The files are listed in this order, the palette before its descriptions.
  EXPECT_EQ(back.Files, (std::vector<std::string>{"C:\\BACK.PRC", "C:\\BACK.CDT"}));
  EXPECT_EQ(get("BACK.CDT"), cdt);
  EXPECT_EQ(get("BACK.PRC"), sample_prc());
}

TEST_F(PaletteExchange, NamesOfAnotherProgramsGimpPaletteBecomeDescriptions) {
  // No Columns line, both blanks and a tab before the name, and padded numbers. The last literal
  // is split before the "e" because a hex escape would otherwise take it as one more digit.
  e2e::write_text(host("NAMED.GPL"), "GIMP Palette\r\nName: Course\r\n# comment\r\n"
                                     "255 0 0 Red\r\n0 255 0\t" +
                                         std::string(50, 'g') +
                                         "\r\n  0   0 255\tBl\xE2\x82\xAC"
                                         "e\r\n");
  const Outcome o = convert_palette("C:\\NAMED.GPL", "C:\\N.PRC", {"C:\\N.CDT", {}});
  ASSERT_TRUE(o.ok()) << messages(o);
  std::vector<std::string> expected(256);
  expected[0] = "Red";
  expected[1] = std::string(40, 'g');
  // Code page 437 has no euro sign. Its three UTF-8 bytes give one question mark, not three.
  expected[2] = "Bl?e";
  EXPECT_EQ(get("N.CDT"), description_file(expected));
  EXPECT_TRUE(mentions(o, "1 name was cut to the 40 characters")) << messages(o);
  EXPECT_TRUE(mentions(o, "holds 3 colours")) << messages(o);
}

// Neither a PRC nor an ACT has room for names, so the request is refused as a whole instead of
// converting the colours and dropping the names.
TEST_F(PaletteExchange, NamesNeedAGimpPaletteOnOneSide) {
  put("DEMO.PRC", sample_prc());
  put("DEMO.CDT", description_file(std::vector<std::string>(256)));
  const Outcome o = convert_palette("C:\\DEMO.PRC", "C:\\DEMO.ACT", {"C:\\DEMO.CDT", {}});
  EXPECT_EQ(o.Kind, OutcomeKind::Refused);
  EXPECT_TRUE(mentions(o, "GIMP palette")) << messages(o);
  EXPECT_FALSE(std::filesystem::exists(host("DEMO.ACT")));

  // With a valid pair of palettes the missing description file alone must stop the conversion,
  // before the output is created.
  const Outcome missing = convert_palette("C:\\DEMO.PRC", "C:\\DEMO.GPL", {"C:\\NONE.CDT", {}});
  EXPECT_EQ(missing.Kind, OutcomeKind::Refused);
  EXPECT_TRUE(mentions(missing, "C:\\NONE.CDT: File not found")) << messages(missing);
  EXPECT_FALSE(std::filesystem::exists(host("DEMO.GPL")));
}

// Goes by the string's length, so a zero byte inside, as in H3.HEX, is kept.
std::vector<uint8_t> bytes_of(const std::string &s) {
  return {s.begin(), s.end()};
}

std::string lines_of(int n, const std::string &line) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += line;
  return s;
}

TEST_F(PaletteExchange, WhatIsNotAPaletteIsRefusedAndNothingIsWritten) {
  std::vector<uint8_t> riff_cut;
  {
    oracle::write_palette("riff", host("FULL.PAL"), colour_set(256));
    riff_cut = get("FULL.PAL");
    // The header still promises 256 colours, which at four bytes each cannot fit into 500 bytes.
    riff_cut.resize(500);
  }
  oracle::write_png(host("FULL.PNG"), 8, colour_set(256), 30, 30);
  std::vector<uint8_t> png_cut = get("FULL.PNG");
  // The signature and the header chunk take 33 bytes, so the cut falls within the first 8 bytes of
  // the next chunk: the size and depth can be read, the palette cannot.
  png_cut.resize(40);
  oracle::write_rgb_png(host("RGB.PNG"));
  std::vector<uint8_t> high = sample_prc();
  // The second component of entry 9, one above the highest 6-bit level.
  high[3 * 9 + 1] = 64;
  std::vector<uint8_t> act_count(772, 1);
  act_count[768] = 0x01;
  // The count is stored high byte first: 1 * 256 + 44.
  act_count[769] = 0x2C; // 300
  std::vector<uint8_t> junk(1000);
  for (std::size_t i = 0; i < junk.size(); ++i)
    junk[i] = static_cast<uint8_t>(i * 7 + 1);

  struct Case {
    const char *Name;
    std::vector<uint8_t> Bytes;
    const char *Says;
  };
  const std::vector<Case> cases = {
      {"G1.GPL", bytes_of("GIMP Palette\n0 0 0 black\nhello world\n"),
       "line 3 is not a colour (\"R G B name\", each 0 to 255): \"hello world\""},
      {"G2.GPL", bytes_of("GIMP Palette\n300 0 0\n"), "line 2 is not a colour"},
      {"G3.GPL", bytes_of("GIMP Palette\n" + lines_of(257, "1 2 3\n")),
       "257 colours, more than the 256"},
      {"G4.GPL", bytes_of("GIMP Palette\nName: x\n# nothing\n"), "GIMP palette without colours"},
      {"G5.GPL", bytes_of("hello\n"), "not a GIMP palette: its first line is not"},
      {"J1.PAL", bytes_of("JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n4 5 6\r\n"),
       "ends after 2 colours of the 3"},
      {"J2.PAL", bytes_of("JASC-PAL\r\n0100\r\n300\r\n"), "300 colours, more than the 256"},
      {"J3.PAL", bytes_of("JASC-PAL\r\n0200\r\n1\r\n1 2 3\r\n"), "line 2 is not the version"},
      {"J4.PAL", bytes_of("JASC-PAL\r\n0100\r\n1\r\n1 2 3\r\n4 5 6\r\n"),
       "line 5 follows the 1 colours"},
      {"H1.HEX", bytes_of("ff0000\n12345G\n"), "line 2 is not a colour (six hex digits"},
      {"H2.HEX", bytes_of(lines_of(257, "00ff00\n")), "257 colours, more than the 256"},
      {"H3.HEX", bytes_of(std::string("ff00") + '\0'), "binary data"},
      {"R1.PAL", riff_cut, "ends after"},
      {"R2.PAL",
       {'R', 'I', 'F', 'F', 8, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a'},
       "not a palette (no \"PAL \" form)"},
      {"CUT.PNG", png_cut, "not a readable PNG: the file ends early"},
      {"RGB.PNG", get("RGB.PNG"), "RGB PNG, not an indexed one"},
      {"EMPTY.PAL", {}, "is empty"},
      {"HIGH.PRC", high, "entry 9 holds the level 64, above the 63"},
      {"SHORT.PRC", std::vector<uint8_t>(100, 1), "at least 768 bytes, this one 100 bytes"},
      {"COUNT.ACT", act_count, "colour count (bytes 768 and 769) is 300"},
      {"SIZE.ACT", std::vector<uint8_t>(700, 1), "768 or 772 bytes, this file 700 bytes"},
      {"JUNK.PAL", junk, "a .pal file is JASC-PAL text, a RIFF palette or a table of 768 bytes"},
      {"JUNK.DAT", junk, "not a palette tessera reads"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    put(c.Name, c.Bytes);
    // All cases share one output name, so a file written by a wrongly accepted case also fails
    // every case after it.
    const Outcome o = convert_palette(std::string("C:\\") + c.Name, "C:\\OUT.PRC");
    EXPECT_EQ(o.Kind, OutcomeKind::Refused);
    EXPECT_TRUE(mentions(o, std::string("C:\\") + c.Name + ": ")) << messages(o);
    EXPECT_TRUE(mentions(o, c.Says)) << messages(o);
    EXPECT_FALSE(std::filesystem::exists(host("OUT.PRC")));
  }
}

TEST_F(PaletteExchange, OutputOfAnUnknownKindIsRefused) {
  // The input is a good palette, so the refusal can only come from the name of the output.
  put("DEMO.PRC", sample_prc());
  const Outcome o = convert_palette("C:\\DEMO.PRC", "C:\\DEMO.TXT");
  EXPECT_EQ(o.Kind, OutcomeKind::Refused);
  EXPECT_TRUE(mentions(o, "C:\\DEMO.TXT: tessera writes palettes as .prc, .gpl")) << messages(o);
  EXPECT_FALSE(std::filesystem::exists(host("DEMO.TXT")));
}

// The bytes this process has read so far (the kernel's count of read calls).
uint64_t bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  // Each line is a name with its colon and a number, which the two reads take apart. rchar counts
  // what read calls delivered, cached or not, so reading the holes of a sparse file counts as
  // well.
  while (io >> key >> value)
    if (key == "rchar:")
      return value;
  return 0;
}

// Files of 30 GB (sparse) cost only the bytes a format needs: a text palette is refused by its
// size, a PRC is read from its last 768 bytes.
TEST_F(PaletteExchange, HugeFilesAreJudgedWithoutReadingThem) {
  for (const char *name : {"BIG.GPL", "BIG.HEX", "BIG.PAL", "BIG.PNG", "BIG.PRC", "BIG.DAT"}) {
    SCOPED_TRACE(name);
    // The file gets its length without data on the disk and reads as zeros. The quotes keep a path
    // with blanks in one piece.
    ASSERT_TRUE(oracle::run("truncate -s 30G '" + host(name).string() + "'"));
    const uint64_t before = bytes_read_so_far();
    const Outcome o = convert_palette(std::string("C:\\") + name, "C:\\OUT.ACT");
    // The count covers the whole process, its own look at /proc included, so the limit is a roomy
    // 1 MiB, still far below 30 GB.
    EXPECT_LT(bytes_read_so_far() - before, 1u << 20);
    if (std::string(name) == "BIG.PRC") {
      ASSERT_TRUE(o.ok()) << messages(o);
      // The last 768 bytes are zeros, and level 0 is written as 0, not as 3.
      EXPECT_EQ(get("OUT.ACT"), std::vector<uint8_t>(768, 0));
    } else {
      EXPECT_EQ(o.Kind, OutcomeKind::Refused);
      EXPECT_FALSE(o.Messages.empty());
    }
    std::filesystem::remove(host(name));
  }
  EXPECT_TRUE(mentions(convert_palette("C:\\NONE.GPL", "C:\\OUT.ACT"), "File not found"));
}

} // namespace
