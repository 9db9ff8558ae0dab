// The game's files drawn as indexed PNGs, each checked with Pillow (mode "P", the indices and
// the palette) and identified by ImageMagick; the files come from tessera's and pictor's own
// conversions where they write them. Files that are not what their names say are refused.
#include <gtest/gtest.h>

#include <set>

#include "common/palette_levels.h"
#include "common/png_indexed.h"
#include "exchange/render.h"
#include "formats/screen_image.h"
#include "pictor/pictor.h"
#include "platform/display.h"
#include "terrain/private/terrain_internal.h"
#include "terrain/terrain.h"
#include "tests/exchange/oracle.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/pcx_fixture.h"
#include "tests/support/terrain_fixture.h"

using namespace tessera;

namespace {

using oracle::Rgb;

// The joined text serves both the failure output and mentions below.
std::string messages(const Outcome &o) {
  std::string all;
  for (const std::string &m : o.Messages)
    all += m + "\n";
  return all;
}

bool mentions(const Outcome &o, const std::string &text) {
  return messages(o).find(text) != std::string::npos;
}

// All bytes are below 64, as a 6-bit palette needs. Entry 0 is 5, 34, 63, written as 23, 139, 255,
// so its three components can be told apart.
std::vector<uint8_t> sample_prc() {
  std::vector<uint8_t> p;
  for (int i = 0; i < 768; ++i)
    p.push_back(static_cast<uint8_t>((i * 29 + 5) % 64));
  return p;
}

// Lets the tests index with an int; the level rule stays in the oracle.
Rgb written(const std::vector<uint8_t> &six, int index) {
  return oracle::written_colour(six, static_cast<std::size_t>(index));
}

Rgb grey(int v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)};
}

class Render : public Machine {
protected:
  // Renders and reads the picture back with Pillow; ImageMagick must see an indexed PNG.
  oracle::PngRead rendered(const std::string &input, const RenderOptions &options = {},
                           const std::string &expected_identify = "") {
    // Checks with EXPECT and not ASSERT, because gtest's ASSERT can only be used in functions that
    // return void. After a failed render the rest still runs, and OUT.PNG may then be the picture
    // of an earlier call.
    const Outcome o = render_file("C:\\" + input, "C:\\OUT.PNG", options);
    EXPECT_TRUE(o.ok()) << messages(o);
    LastOutcome = o;
    const std::string id = oracle::identify(host("OUT.PNG"));
    EXPECT_EQ(id.substr(0, 4), "PNG ") << id;
    // An empty expectation skips the exact comparison. Otherwise it holds width, height, colour
    // type (3 is indexed) and bit depth.
    if (!expected_identify.empty()) {
      EXPECT_EQ(id, expected_identify);
    }
    oracle::PngRead r = oracle::read_png(host("OUT.PNG"));
    EXPECT_EQ(r.Mode, "P");
    return r;
  }
  // Replaced by each call of rendered, so a test must check the messages before it renders the
  // next picture.
  Outcome LastOutcome;
};

// A background the encoder's way (literal packets) and the same pixels in repeat packets.
std::vector<uint8_t> background_file(const std::vector<uint8_t> &pixels, bool repeats) {
  // Both encodings start with the same four bytes and need all 56,400 pixels. They differ only in
  // the packets, so the decoded pictures must be equal.
  std::vector<uint8_t> f = {'b', 's', 0x2A, 0xDE};
  if (!repeats) {
    for (int line = 0; line < 47; ++line)
      for (int k = 0; k < 10; ++k) {
        // Nine packets of 127 and one of 57 make 1200, so no packet crosses the end of a line. A
        // literal packet is its count followed by that many pixels.
        const int n = k < 9 ? 127 : 57;
        f.push_back(static_cast<uint8_t>(n));
        const auto first = pixels.begin() + line * 1200 + k * 127;
        f.insert(f.end(), first, first + n);
      }
    return f;
  }
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t run = 1;
    // Grows the run up to the end of the pixels or 129, the longest one whose packet byte stays at
    // 128 or more.
    while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 129)
      ++run;
    if (run >= 2) {
      // Repeat packets use the bytes 128 to 255: a run of 2 gives 255, a run of 129 gives 128. The
      // literal counts end at 127, so the first byte tells the two kinds apart.
      f.push_back(static_cast<uint8_t>(257 - run));
      f.push_back(pixels[i]);
    } else {
      // A pixel without an equal neighbour goes out as a literal packet of one.
      f.push_back(1);
      f.push_back(pixels[i]);
    }
    i += run;
  }
  return f;
}

TEST_F(Render, BackgroundInItsPaletteOrInGreyLevels) {
  // x / 5 makes runs of exactly five equal pixels, and they do not join across line ends. In
  // RUNS.DZV every packet is therefore a repeat with the byte 252, which is 257 - 5.
  std::vector<uint8_t> pixels(1200 * 47);
  for (int y = 0; y < 47; ++y)
    for (int x = 0; x < 1200; ++x)
      pixels[static_cast<std::size_t>(y) * 1200 + x] = static_cast<uint8_t>(x / 5 + y * 3);
  put("BACK.DZV", background_file(pixels, false));
  put("RUNS.DZV", background_file(pixels, true));
  put("BACK.PRC", sample_prc());

  const oracle::PngRead plain = rendered("BACK.DZV", {}, "PNG 1200 47 3 8");
  EXPECT_EQ(plain.Width, 1200);
  EXPECT_EQ(plain.Height, 47);
  // More pixels to the unit across than down: they are taller than wide, as on a 320x200 screen of
  // 4:3.
  EXPECT_EQ(plain.Aspect, "6:5");
  EXPECT_EQ(plain.Pixels, pixels);
  ASSERT_EQ(plain.Palette.size(), 256u);
  // Without a palette, index n is shown as grey level n, so the picture still carries the raw
  // values.
  EXPECT_EQ(plain.Palette[77], grey(77));
  EXPECT_TRUE(mentions(LastOutcome, "drawn in grey levels"));

  // The other encoding with a palette: the pixels must equal those of the literal file, and now
  // only the colours change.
  const oracle::PngRead coloured = rendered("RUNS.DZV", {"C:\\BACK.PRC", {}});
  EXPECT_EQ(coloured.Pixels, pixels);
  for (int i : {0, 1, 100, 255})
    EXPECT_EQ(coloured.Palette[static_cast<std::size_t>(i)], written(sample_prc(), i));
  EXPECT_TRUE(LastOutcome.Messages.empty()) << messages(LastOutcome);
}

// The class colours and the legend of the map pictures.
void expect_legend(const oracle::PngRead &r, int rows) {
  std::set<Rgb> classes;
  for (int k = 0; k < 8; ++k) {
    // Swatches are 30 pixels apart and are probed one pixel in, four rows below the maps. Class k
    // is drawn with palette index k, which the tests of the maps rely on too.
    EXPECT_EQ(r.index(30 * k + 1, rows + 4), k) << "class swatch " << k;
    classes.insert(r.Palette[static_cast<std::size_t>(k)]);
  }
  EXPECT_EQ(classes.size(), 8u) << "eight distinct class colours";
  // The legend adds 16 rows. The width is two maps of 240 with a gap of 8 between them.
  EXPECT_EQ(r.Height, rows + 16);
  EXPECT_EQ(r.Width, 488);
}

TEST_F(Render, HoleFileAsClassMapBesideElevationMap) {
  // A pixel carries two values: its top three bits are the class and its low five bits the level.
  // Pixel (100, 10) is 130, so class 4 and level 2.
  auto pixel = [](int x, int y) { return static_cast<uint8_t>((x + 3 * y) % 256); };
  pcx_fixture::write_pcx(host("H7.pcx"), pcx_fixture::indexed_picture(240, 80, pixel));
  put("hole.pre", fixtures::template_bytes(HOLE_TEMPLATE_BYTES));
  // The same factor goes into the conversion and into the expected elevation below; with two
  // different ones the right-hand map would not match.
  const float factor = 2.5f;
  ASSERT_TRUE(convert_holes(factor, "C:\\", "C:\\hole.pre").ok());

  const oracle::PngRead r = rendered("H7.H7", {}, "PNG 488 96 3 8");
  expect_legend(r, 80);
  // Samples are enough here; the steps still reach all parts of both maps.
  for (int y = 0; y < 80; y += 7)
    for (int x = 0; x < 240; x += 3) {
      const uint8_t v = pixel(x, y);
      ASSERT_EQ(r.index(x, y), v >> 5) << x << "," << y;
      // The elevation comes from the program's own function, so this checks that the right value
      // lands at the right place, not the elevation rule itself.
      const uint8_t e = hole_elevation(v, factor);
      ASSERT_EQ(r.rgb(248 + x, y), grey(e)) << x << "," << y;
    }
  // The gap between the maps and the row above the legend are white.
  EXPECT_EQ(r.rgb(243, 10), grey(255));
  EXPECT_EQ(r.rgb(10, 82), grey(255));
}

TEST_F(Render, LandPlotAsItsMapsOrInAPalette) {
  auto pixel = [](int x, int y) { return static_cast<uint8_t>((7 * x + y) % 256); };
  pcx_fixture::write_pcx(host("landplot.pcx"), pcx_fixture::indexed_picture(240, 120, pixel));
  put("landplot.pre", fixtures::template_bytes(LAND_PLOT_TEMPLATE_BYTES));
  ASSERT_TRUE(convert_land_plot("C:\\", "C:\\landplot.pre").ok());

  const oracle::PngRead maps = rendered("landplot.ldm");
  expect_legend(maps, 120);
  for (int y = 0; y < 120; y += 5)
    for (int x = 0; x < 240; x += 3) {
      const uint8_t v = pixel(x, y);
      const uint8_t level = v & 31;
      ASSERT_EQ(maps.index(x, y), v >> 5);
      // Five bits are spread over eight by repeating the top bits below: 0 stays 0, 16 becomes 132
      // and 31 becomes 255, so the greys reach full white.
      ASSERT_EQ(maps.rgb(248 + x, y), grey(level << 3 | level >> 2));
    }

  put("COURSE.PRC", sample_prc());
  // With a palette, class and level are put together again into the original index and drawn once,
  // without the second map and the legend.
  const oracle::PngRead coloured = rendered("landplot.ldm", {"C:\\COURSE.PRC", {}});
  EXPECT_EQ(coloured.Width, 240);
  EXPECT_EQ(coloured.Height, 120);
  for (int y = 0; y < 120; y += 9)
    for (int x = 0; x < 240; x += 7)
      ASSERT_EQ(coloured.index(x, y), pixel(x, y));
  EXPECT_EQ(coloured.Palette[200], written(sample_prc(), 200));
}

// QSP pictures written by pictor, in each display mode pictor shows a picture in.
TEST_F(Render, QspPicturesInTheModeTheyWereSavedFrom) {
  // 256 colours, version 5: the palette is saved in 6 bits.
  auto pixel = [](int x, int y) { return static_cast<uint8_t>(x * 2 + y); };
  pcx_fixture::write_pcx(host("PIC.PCX"), pcx_fixture::indexed_picture(100, 50, pixel));
  ASSERT_TRUE(convert_pcx_to_qsp("C:\\PIC.PCX", "C:\\PIC.QSP").ok());
  // The picture is 100 wide but the row is a whole screen line of 320, filled with index 0 from
  // column 100 on. The height stays at the 50 lines saved.
  const oracle::PngRead full = rendered("PIC.QSP", {}, "PNG 320 50 3 8");
  EXPECT_EQ(full.Aspect, "6:5");
  EXPECT_EQ(full.index(99, 49), pixel(99, 49));
  EXPECT_EQ(full.index(100, 0), 0);
  const std::array<uint8_t, 768> tail = pcx_fixture::sample_palette();
  // Each level loses its low two bits on the way into the file and comes out by the written rule:
  // 200 becomes 50 and then 203.
  for (int i : {0, 3, 200})
    EXPECT_EQ(
        full.Palette[static_cast<std::size_t>(i)],
        (Rgb{oracle::written_level(tail[3 * i] / 4), oracle::written_level(tail[3 * i + 1] / 4),
             oracle::written_level(tail[3 * i + 2] / 4)}));

  // Two bits a pixel, 4 colours: the 320x200 mode of 4 colours, the header's colours 8-bit.
  std::array<uint8_t, 48> colormap{};
  // The last value is 200 - 141 = 59, so nothing wraps below zero. Colour 1 takes the values at 3,
  // 4 and 5: 191, 188, 185.
  for (int i = 0; i < 48; ++i)
    colormap[static_cast<std::size_t>(i)] = static_cast<uint8_t>(200 - 3 * i);
  // 80 bytes of four pixels fill a line of 320. 0x1B is the bits 00 01 10 11, so each line starts
  // with the indices 0, 1, 2, 3.
  std::vector<uint8_t> lines;
  for (int y = 0; y < 60; ++y)
    for (int b = 0; b < 80; ++b)
      lines.push_back(static_cast<uint8_t>(b % 4 == 0 ? 0x1B : y)); // 0, 1, 2, 3
  pcx_fixture::PcxPicture cga = pcx_fixture::packed_picture(2, 1, 320, 60, 80, lines);
  cga.Version = 3;
  cga.Colormap = colormap;
  pcx_fixture::write_pcx(host("CGA.PCX"), cga);
  ASSERT_TRUE(convert_pcx_to_qsp("C:\\CGA.PCX", "C:\\CGA.QSP").ok());
  // Only 60 lines were supplied, yet the picture has the 200 lines of the mode's full screen. Four
  // colours need a depth of 2.
  const oracle::PngRead four = rendered("CGA.QSP", {}, "PNG 320 200 3 2");
  EXPECT_EQ(four.Palette.size(), 4u);
  // 188 would turn into 191 if it passed through 6 bits (47, then 4 * 47 + 3), so this also shows
  // that the header's levels are left as they are.
  EXPECT_EQ(four.Palette[1], (Rgb{191, 188, 185}));
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(four.index(x, 10), x);
  EXPECT_TRUE(mentions(LastOutcome, "320x200 4-colour screen"));

  // One bit a pixel: the 640x480 mode, two colours.
  std::vector<uint8_t> mono;
  // 40 bytes of eight pixels make 320. 0xA0 starts with the bits 1010, which the check of the
  // first four pixels expects.
  for (int y = 0; y < 30; ++y)
    for (int b = 0; b < 40; ++b)
      mono.push_back(static_cast<uint8_t>(b == 0 ? 0xA0 : 0));
  pcx_fixture::PcxPicture one = pcx_fixture::packed_picture(1, 1, 320, 30, 40, mono);
  one.Version = 3;
  one.Colormap = colormap;
  pcx_fixture::write_pcx(host("ONE.PCX"), one);
  ASSERT_TRUE(convert_pcx_to_qsp("C:\\ONE.PCX", "C:\\ONE.QSP").ok());
  const oracle::PngRead two = rendered("ONE.QSP", {}, "PNG 640 120 3 1");
  // 640x480 on a 4:3 screen has square pixels, so no aspect is stored.
  EXPECT_EQ(two.Aspect, "none");
  EXPECT_EQ(two.Palette.size(), 2u);
  EXPECT_EQ((std::vector<int>{two.index(0, 5), two.index(1, 5), two.index(2, 5), two.index(3, 5)}),
            (std::vector<int>{1, 0, 1, 0}));

  // The mode given overrides the one told from the file.
  const oracle::PngRead forced = rendered("ONE.QSP", {std::nullopt, QspMode::Vga256});
  EXPECT_EQ(forced.Width, 320);
  EXPECT_EQ(forced.Height, 30);
}

TEST_F(Render, MenuArtAndMemoryImages) {
  e2e::install_data_files(Dir.Path);
  const std::vector<uint8_t> art = get("plomvark.bl");
  // 7 bytes of header, 64,000 pixels and a palette of 768. It must hold before the iterators below
  // are formed from these offsets.
  ASSERT_EQ(art.size(), 64775u);
  const oracle::PngRead r = rendered("plomvark.bl", {}, "PNG 320 200 3 8");
  EXPECT_EQ(r.Pixels, std::vector<uint8_t>(art.begin() + 7, art.begin() + 64007));
  // The palette after the pixels is in 6 bits, so it goes through the written levels like a PRC.
  const std::vector<uint8_t> tail(art.begin() + 64007, art.end());
  for (int i = 0; i < 256; i += 15)
    EXPECT_EQ(r.Palette[static_cast<std::size_t>(i)], written(tail, i));

  // A screen image of the stash's kind: no palette, part of the screen from an offset.
  dos::set_mode(dos::Mode::Vga256);
  // 251 does not divide the line length of 320, so neighbouring rows differ and a picture shifted
  // by a line is noticed.
  std::vector<uint8_t> screen(64000);
  for (std::size_t i = 0; i < screen.size(); ++i)
    screen[i] = static_cast<uint8_t>(i % 251);
  dos::write_screen(0, screen.data(), screen.size());
  // Offset 640 is two lines down and 3200 bytes are ten lines, so rows 2 to 11 are in the file.
  // The screen was filled everywhere; the zeros expected in rows 1 and 12 must come from the
  // drawing.
  write_memory_image("C:\\PART.VID", 640, 3200);
  const oracle::PngRead part = rendered("PART.VID");
  EXPECT_EQ(part.index(0, 1), 0);
  EXPECT_EQ(part.index(0, 2), 640 % 251);
  EXPECT_EQ(part.index(319, 11), (320 * 11 + 319) % 251);
  EXPECT_EQ(part.index(0, 12), 0);
  EXPECT_EQ(part.Palette[9], grey(9));
  EXPECT_TRUE(mentions(LastOutcome, "holds no palette"));

  // A name that says nothing: told from the content (pictor's "PIC." has no extension).
  std::vector<uint8_t> qsp = get("plomvark.bl");
  // The same bytes under a name without an extension must give the same pixels, so the content
  // alone has to identify them.
  put("NOEXT", qsp);
  EXPECT_EQ(rendered("NOEXT").Pixels, r.Pixels);
}

// Just enough of a hole file to be accepted: two blocks of 160 records, each record the byte 120
// and 120 bytes of data. The blocks start at 783 and 20143, which is 783 + 160 * 121, and two
// bytes follow the last record.
std::vector<uint8_t> hole_like() {
  std::vector<uint8_t> f(HOLE_FILE_BYTES, 0);
  for (int k = 0; k < 160; ++k) {
    f[783 + 121 * k] = 120;
    f[20143 + 121 * k] = 120;
  }
  f[HOLE_FILE_BYTES - 2] = 149;
  f[HOLE_FILE_BYTES - 1] = 128;
  return f;
}

TEST_F(Render, FilesThatAreNotWhatTheirNamesSayAreRefused) {
  std::vector<uint8_t> cut_background = background_file(std::vector<uint8_t>(56400, 3), false);
  // After the 4 header bytes, 24 full lines of 1210 bytes and seven packets of 128 fit. The last
  // 60 bytes are a count and 59 pixels: 28,800 + 889 + 59 = 29,748, the number in the message.
  cut_background.resize(30000);
  std::vector<uint8_t> bad_marker = hole_like();
  // Record 5 starts at 783 + 605 = 1388, the offset that the message names.
  bad_marker[783 + 121 * 5] = 0;
  std::vector<uint8_t> bad_class = hole_like();
  // Two records make a row of 240, so record 2 opens row 1, and the byte after its marker is
  // column 0.
  bad_class[783 + 1 + 121 * 2] = 8;
  std::vector<uint8_t> land(LAND_PLOT_FILE_BYTES, 128);
  const std::vector<uint8_t> image_header = {0xFD, 0x00, 0xA0, 0, 0, 0x00, 0x7D}; // 32,000
  std::vector<uint8_t> short_image = image_header;
  // 1000 bytes less the 7 of the header leave the 993 that the message reports.
  short_image.resize(1000);
  // The segment is stored low byte first: 0xB800 is 47104, while the other headers here name
  // 0xA000.
  std::vector<uint8_t> other_segment = {0xFD, 0x00, 0xB8, 0, 0, 16, 0};
  other_segment.resize(30);
  // Offset 0xFA00 is 64,000, already the end of the screen, so even the 16 bytes asked for do not
  // fit.
  std::vector<uint8_t> past_screen = {0xFD, 0x00, 0xA0, 0x00, 0xFA, 0x10, 0x00};
  past_screen.resize(100);
  std::vector<uint8_t> qsp_without_palette = {0xFD, 0x00, 0xA0, 0, 0, 0x40, 0x01};
  // All 320 pixels promised by the header are present. What fails is the palette that a .QSP must
  // have after them; the .VID drawn above has none and is accepted.
  qsp_without_palette.resize(7 + 320);

  struct Case {
    const char *Name;
    std::vector<uint8_t> Bytes;
    const char *Says;
  };
  const std::vector<Case> cases = {
      {"PIC.DZV", std::vector<uint8_t>(900, 7),
       "not a background file: a background file starts with \"bs\""},
      {"CUT.DZV", cut_background, "its packets end after 29748 pixels of the 56,400"},
      {"H1.H1", std::vector<uint8_t>(1000, 120),
       "a hole file is 39,505 bytes, this one 1000 bytes"},
      {"H2.H2", bad_marker, "the record at offset 1388 does not start with the byte 120"},
      {"H3.H3", bad_class, "the class of row 1, column 0 is 8, above 7"},
      {"landplot.ldm", land, "its bytes 2 and 3 do not give its length"},
      {"PIC.QSP", std::vector<uint8_t>(775, 0), "a memory image starts with the byte 0xFD"},
      {"BIG.QSP", short_image, "its header promises 32000 bytes, the file holds 993 bytes"},
      {"MONO.BL", other_segment, "memory at segment 47104, not of the screen"},
      {"PAST.BL", past_screen, "reach past the 64,000 bytes of the screen"},
      {"NOPAL.QSP", qsp_without_palette, "ends with its 768-byte palette, this one has none"},
      {"NOTES.TXT", std::vector<uint8_t>(50, 'a'), "none of the files tessera draws"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The files stay on the disk after the loop, and PIC.DZV is used again below.
    put(c.Name, c.Bytes);
    const Outcome o = render_file(std::string("C:\\") + c.Name, "C:\\OUT.PNG");
    EXPECT_EQ(o.Kind, OutcomeKind::Refused);
    EXPECT_TRUE(mentions(o, std::string("C:\\") + c.Name + ": ")) << messages(o);
    EXPECT_TRUE(mentions(o, c.Says)) << messages(o);
    EXPECT_FALSE(std::filesystem::exists(host("OUT.PNG")));
  }

  put("OK.H1", hole_like());
  put("DEMO.PRC", sample_prc());
  // The three renders run while this list is built, before the loop starts. The first has a good
  // hole file, but its values are classes and levels, so a palette has no meaning for it. The last
  // pairs the unusable PIC.DZV with a missing palette, and it is the palette that must be
  // reported.
  for (const auto &[outcome, says] :
       {std::pair{render_file("C:\\OK.H1", "C:\\OUT.PNG", {"C:\\DEMO.PRC", {}}),
                  "not palette indices"},
        std::pair{render_file("C:\\NONE.DZV", "C:\\OUT.PNG"), "C:\\NONE.DZV: File not found"},
        std::pair{render_file("C:\\PIC.DZV", "C:\\OUT.PNG", {"C:\\NONE.PRC", {}}),
                  "C:\\NONE.PRC: File not found"}}) {
    SCOPED_TRACE(says);
    EXPECT_EQ(outcome.Kind, OutcomeKind::Refused);
    EXPECT_TRUE(mentions(outcome, says)) << messages(outcome);
  }
  EXPECT_FALSE(std::filesystem::exists(host("OUT.PNG")));
}

TEST_F(Render, HugeFilesAreRefusedFromTheirFirstBytes) {
  for (const char *name : {"BIG.DZV", "BIG.QSP", "H5.H5", "BIG.LDM", "BIG.BL"}) {
    SCOPED_TRACE(name);
    // The file reads as zeros, so it has neither the "bs" of a background nor the 0xFD of a memory
    // image, and its length fits no hole or land plot.
    ASSERT_TRUE(oracle::run("truncate -s 30G '" + host(name).string() + "'"));
    const Outcome o = render_file(std::string("C:\\") + name, "C:\\OUT.PNG");
    EXPECT_EQ(o.Kind, OutcomeKind::Refused) << messages(o);
    std::filesystem::remove(host(name));
  }
}

// The writer on its own: the bit depth follows the palette's size, and Pillow reads every
// depth back to the same indices.
TEST(IndexedPng, DepthFollowsThePaletteAndPillowReadsItBack) {
  e2e::TempDir dir;
  // Two pairs around a limit: 16 colours still fit in 4 bits and 17 need 8; 2 fit in one bit and 3
  // need two.
  for (const auto &[entries, depth] :
       {std::pair{2, 1}, std::pair{3, 2}, std::pair{16, 4}, std::pair{17, 8}}) {
    SCOPED_TRACE(entries);
    IndexedImage image;
    // 13 pixels do not fill whole bytes at 1, 2 or 4 bits, so the unused bits at the end of each
    // row are covered too.
    image.Width = 13;
    image.Height = 5;
    // 7 shares no factor with any of the four sizes, so every entry is used, the highest index
    // included.
    for (int i = 0; i < 65; ++i)
      image.Pixels.push_back(static_cast<uint8_t>(i * 7 % entries));
    for (int i = 0; i < entries; ++i)
      image.Palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i), 9});
    std::string error;
    const std::vector<uint8_t> png = encode_indexed_png(image, error);
    // An empty result is the encoder's sign of failure, and the reason is then in error.
    ASSERT_FALSE(png.empty()) << error;
    const auto file = dir.Path / "d.png";
    e2e::write_file(file, png);
    EXPECT_EQ(oracle::identify(file), "PNG 13 5 3 " + std::to_string(depth));
    const oracle::PngRead r = oracle::read_png(file);
    EXPECT_EQ(r.Mode, "P");
    EXPECT_EQ(r.Pixels, image.Pixels);
    // The exact count matters: a palette filled up to the depth's full size, say 4 entries for 3,
    // would fail here.
    EXPECT_EQ(r.Palette.size(), static_cast<std::size_t>(entries));
    EXPECT_EQ(r.Palette.back(),
              (Rgb{static_cast<uint8_t>(entries - 1), static_cast<uint8_t>(2 * (entries - 1)), 9}));
  }
  IndexedImage bad;
  bad.Width = 2;
  bad.Height = 1;
  // Index 5 has no entry in a palette of two, and the encoder must refuse it instead of writing a
  // picture that points past its palette.
  bad.Pixels = {0, 5};
  bad.Palette = {{0, 0, 0}, {1, 1, 1}};
  std::string error;
  EXPECT_TRUE(encode_indexed_png(bad, error).empty());
  EXPECT_EQ(error, "a pixel names colour 5 of a palette of 2");
  // The size still says 2 by 1. The same error string is used again, so its new text must replace
  // the earlier one.
  bad.Pixels.clear();
  EXPECT_TRUE(encode_indexed_png(bad, error).empty());
  EXPECT_EQ(error, "the picture has no pixels");
}

} // namespace
