// pictor end to end: the real program, headless, in a temporary folder that is drive C:,
// checked by the QSP files it writes (and does not write).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/e2e.h"
#include "tests/support/menu_fixture.h"
#include "tests/support/pcx_fixture.h"
#include "tests/support/terrain_fixture.h"

namespace {

namespace fs = std::filesystem;
using pcx_fixture::PcxPicture;
using Bytes = std::vector<uint8_t>;

// One run's own drive C:. Each test case makes a fresh Folder, so a file left by one case can't
// satisfy or spoil the next. run() types the two names as the answers to the program's prompts,
// picture first, with the folder as working directory.
struct Folder {
  fs::path at(const std::string &name) const { return Dir.Path / name; }
  e2e::RunResult run(const std::string &pcx, const std::string &qsp) const {
    e2e::RunOptions options;
    options.Script = "line " + pcx + "\nline " + qsp + "\n";
    options.Cwd = Dir.Path;
    return e2e::run(PICTOR_BIN, options);
  }
  e2e::TempDir Dir;
};

// The sum wraps at 256: pixel(40, 10) is 311, stored as 55. The + 1 makes the top left pixel 1,
// which sets it apart from the zeros around a small picture.
uint8_t pixel(int x, int y) {
  return static_cast<uint8_t>(x * 7 + y * 3 + 1);
}

// Low byte first. The bytes are promoted to int before the shift, so 0x00 0xFA gives 64000 and not
// a negative number. The caller must make sure that at + 1 is inside the buffer.
int word_at(const Bytes &b, std::size_t at) {
  return b[at] | b[at + 1] << 8;
}

// The QSP file of a picture shown in the 256-colour mode.
Bytes expected_qsp(int width, int height, const Bytes &palette_tail) {
  // Rows are always 320 bytes, with zeros to the right of a narrow picture, but only the picture's
  // own rows are there: 100x50 gives 320 * 50 = 16000 bytes.
  Bytes screen;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 320; ++x)
      screen.push_back(x < width ? pixel(x, y) : 0);
  return menu_fixture::screen_image(screen, palette_tail);
}

// Eight-bit levels brought down to the DAC's six bits: 255 / 4 is 63, the highest level.
Bytes divided_sample_palette() {
  Bytes p;
  for (uint8_t v : pcx_fixture::sample_palette())
    p.push_back(static_cast<uint8_t>(v / 4));
  return p;
}

TEST(PictorFiles, Version5PicturesIn256Colours) {
  // A file is 775 bytes plus 320 for each row, so one row gives 1095. The length word counts the
  // image bytes alone; 200 rows make 64000, or 0xFA00, which still fits 16 bits.
  const struct {
    int Width, Height;
    std::size_t FileSize;
    int LengthWord;
  } cases[] = {{100, 50, 16775, 16000}, {320, 200, 64775, 0xFA00}, {1, 1, 1095, 320}};
  for (const auto &c : cases) {
    Folder f;
    pcx_fixture::write_pcx(f.at("PIC.PCX"), pcx_fixture::indexed_picture(c.Width, c.Height, pixel));
    e2e::RunResult r = f.run("PIC.PCX", "PIC.QSP");
    ASSERT_EQ(r.Status, 0) << r.Err;
    Bytes qsp = e2e::read_file(f.at("PIC.QSP"));
    // Stops the test on a short or empty file, which word_at below would read past.
    ASSERT_EQ(qsp.size(), c.FileSize) << c.Width;
    EXPECT_EQ(word_at(qsp, 5), c.LengthWord);
    EXPECT_EQ(qsp, expected_qsp(c.Width, c.Height, divided_sample_palette())) << c.Width;
    EXPECT_EQ(fixtures::file_names(f.Dir.Path), (std::vector<std::string>{"PIC.PCX", "PIC.QSP"}));
  }
}

TEST(PictorFiles, Version3KeepsTheColormapUndivided) {
  Folder f;
  PcxPicture v3 = pcx_fixture::indexed_picture(40, 10, pixel, false);
  v3.Version = 3;
  // The values run from 255 down to 114, all above 63, so a palette divided by four could not pass
  // for this one.
  for (int i = 0; i < 48; ++i)
    v3.Colormap[i] = static_cast<uint8_t>(255 - 3 * i);
  pcx_fixture::write_pcx(f.at("V3.PCX"), v3);
  ASSERT_EQ(f.run("V3.PCX", "V3.QSP").Status, 0);
  Bytes tail(v3.Colormap.begin(), v3.Colormap.end());
  // The 48 Colormap bytes fill only the first 16 entries; the rest of the 768 bytes are zeros.
  tail.resize(768, 0);
  EXPECT_EQ(e2e::read_file(f.at("V3.QSP")), expected_qsp(40, 10, tail));
}

TEST(PictorFiles, TooLargePicturesAreRefused) {
  // Each case is one pixel too large in one direction only, so both limits are tested separately.
  for (auto [w, h] : {std::pair{321, 200}, std::pair{320, 201}}) {
    Folder f;
    pcx_fixture::write_pcx(f.at("BIG.PCX"), pcx_fixture::indexed_picture(w, h, pixel));
    // A refusal must leave an older target untouched, so its three bytes are compared after the
    // run.
    e2e::write_file(f.at("BIG.QSP"), {1, 2, 3});
    e2e::RunResult r = f.run("BIG.PCX", "BIG.QSP");
    EXPECT_EQ(r.Status, 0);
    EXPECT_NE(r.Trace.find("beep"), std::string::npos);
    EXPECT_EQ(e2e::read_file(f.at("BIG.QSP")), (Bytes{1, 2, 3})) << w << "x" << h;
    EXPECT_EQ(fixtures::file_names(f.Dir.Path), (std::vector<std::string>{"BIG.PCX", "BIG.QSP"}));
  }
}

// The folder ART.V2 has a dot of its own, which must not count as the extension of PIC.
TEST(PictorFiles, QspNamesAreUsedAsTypedWithADotWhenTheyHaveNone) {
  const struct {
    const char *Typed;
    const char *Written;
  } cases[] = {
      {"PIC", "PIC"},
      {"pic.qsp", "pic.qsp"},
      {"ART.V2\\PIC", "ART.V2/PIC"},
      {"C:\\ART.V2\\OUT.X", "ART.V2/OUT.X"},
  };
  for (const auto &c : cases) {
    Folder f;
    fs::create_directory(f.at("ART.V2"));
    pcx_fixture::write_pcx(f.at("IN.PCX"), pcx_fixture::indexed_picture(8, 2, pixel));
    e2e::RunResult r = f.run("IN.PCX", c.Typed);
    ASSERT_EQ(r.Status, 0) << c.Typed << ": " << r.Err;
    std::vector<std::string> expected = {c.Written, "IN.PCX"};
    // The written name can sort before or after IN.PCX, and the comparison below depends on order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fixtures::file_names(f.Dir.Path), expected) << c.Typed;
    EXPECT_EQ(e2e::read_file(f.at(c.Written)).size(), 775u + 640u) << c.Typed;
  }
}

TEST(PictorFiles, NamesThatGiveNoPicture) {
  const struct {
    const char *Pcx;
    const char *Qsp;
    int Status;
    const char *Message;
  } cases[] = {
      {"", "OUT.QSP", 0, ""},
      {"NONE.PCX", "OUT.QSP", 1, "File not found"},
      {"IN.PCX", "NODIR\\OUT.QSP", 1, "Path not found"},
      // Names that are no DOS names are refused as such, not looked for.
      {"LONGNAME1.PCX", "OUT.QSP", 1, "Bad file name"},
      {"IN.X.PCX", "OUT.QSP", 1, "Bad file name"},
  };
  for (const auto &c : cases) {
    Folder f;
    // IN.PCX is there in every case, so with NODIR the source is good and only the target's folder
    // is at fault.
    pcx_fixture::write_pcx(f.at("IN.PCX"), pcx_fixture::indexed_picture(8, 2, pixel));
    e2e::RunResult r = f.run(c.Pcx, c.Qsp);
    EXPECT_EQ(r.Status, c.Status) << c.Pcx << " " << c.Qsp;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    EXPECT_EQ(fixtures::file_names(f.Dir.Path), std::vector<std::string>{"IN.PCX"}) << c.Pcx;
  }
}

TEST(PictorFiles, AnOlderQspIsReplacedWhole) {
  Folder f;
  pcx_fixture::write_pcx(f.at("IN.PCX"), pcx_fixture::indexed_picture(30, 3, pixel));
  // Far longer than the new file of 775 + 3 * 320 = 1735 bytes, so old bytes left behind the new
  // ones would show.
  e2e::write_file(f.at("IN.QSP"), Bytes(70000, 0x77));
  fs::create_directory(f.at("QSP0.TMP")); // a folder beside the target is left alone
  ASSERT_EQ(f.run("IN.PCX", "IN.QSP").Status, 0);
  EXPECT_TRUE(fs::is_directory(f.at("QSP0.TMP")));
  EXPECT_EQ(e2e::read_file(f.at("IN.QSP")), expected_qsp(30, 3, divided_sample_palette()));
}

// In the 640x480 modes the saved bytes are plane 0 of the mode's memory, 80 bytes a row.
TEST(PictorFiles, PlanarPicturesSavePlaneZero) {
  PcxPicture mono = pcx_fixture::packed_picture(1, 1, 16, 2, 2, {0xF0, 0x0F, 0x81, 0x42});
  mono.Version = 3;
  for (int i = 0; i < 48; ++i)
    mono.Colormap[i] = static_cast<uint8_t>(i * 5);
  // Each row holds its four planes one after another, two bytes each. Row 0 therefore starts with
  // 0xAA 0x55 and row 1, eight bytes on, with 0x11 0x22; the other bytes must not reach the file.
  PcxPicture planes = pcx_fixture::packed_picture(1, 4, 16, 2, 2,
                                                  {0xAA, 0x55, 1, 2, 3, 4, 5, 6, //
                                                   0x11, 0x22, 7, 8, 9, 10, 11, 12});
  planes.Palette = pcx_fixture::sample_palette(); // version 5: its tail, saved undivided
  const struct {
    const char *Name;
    PcxPicture Picture;
    Bytes Rows; // plane 0 bytes of rows 0 and 1
    Bytes Palette;
  } cases[] = {
      {"1 plane",
       mono,
       {0xF0, 0x0F, 0x81, 0x42},
       Bytes(mono.Colormap.begin(), mono.Colormap.end())},
      {"4 planes",
       planes,
       {0xAA, 0x55, 0x11, 0x22},
       Bytes(planes.Palette->begin(), planes.Palette->end())},
  };
  for (const auto &c : cases) {
    Folder f;
    pcx_fixture::write_pcx(f.at("P.PCX"), c.Picture);
    e2e::RunResult r = f.run("P.PCX", "P.QSP");
    ASSERT_EQ(r.Status, 0) << c.Name << ": " << r.Err;
    // The length is still 320 bytes for each of the two rows, while the rows lie 80 bytes apart,
    // so row 1 starts at byte 80 and the rest stays zero.
    Bytes data(640, 0);
    data[0] = c.Rows[0];
    data[1] = c.Rows[1];
    data[80] = c.Rows[2];
    data[81] = c.Rows[3];
    Bytes expected = menu_fixture::screen_image(data, c.Palette);
    // The one-plane case has a palette of just 48 bytes, which zeros extend to 768; with the full
    // palette of the other case the size is already right.
    expected.resize(7 + 640 + 768, 0);
    EXPECT_EQ(e2e::read_file(f.at("P.QSP")), expected) << c.Name;
  }
}

} // namespace
