// tessera run headless: menu item 2 on pictures of the right and wrong kinds, menu item 3, and
// the keys that dismiss the tools' messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/background_fixture.h"
#include "tests/support/e2e.h"
#include "tests/support/menu_fixture.h"
#include "tests/support/screen_reader.h"

namespace fs = std::filesystem;
using pcx_fixture::PcxFields;

namespace {

// Holds one temporary folder with the menu's art in it and, when called with a script of keys,
// starts the program there. Files put in through at before a call are what its picker finds, and
// what it writes can be read back afterwards.
struct Tessera {
  e2e::TempDir Dir;
  Tessera() { menu_fixture::write_menu_art(Dir.Path / "PLOMVARK.BL"); }
  e2e::RunResult operator()(const std::string &script) {
    e2e::RunOptions o;
    o.Script = script;
    o.Cwd = Dir.Path;
    // SDL's dummy driver plays nothing, so the run needs no sound device.
    o.Env["SDL_AUDIODRIVER"] = "dummy";
    return e2e::run(TESSERA_BIN, o);
  }
  fs::path at(const std::string &name) const { return Dir.Path / name; }
};

// Menu item 2 or 3, then the first file of the picker.
std::string pick_item(int item) {
  // The menu starts on item 1, so item 2 takes one step down and item 3 two. In the picker, two
  // steps down reach the file.
  std::string s;
  for (int i = 1; i < item; ++i)
    s += "key down\n";
  return s + "key enter\nkey down 2\nkey enter\n";
}

TEST(ConvertEndToEnd, EncoderWritesTheBackground) {
  Tessera run;
  const std::vector<uint8_t> pixels = pcx_fixture::pattern(1200, 47, 21);
  std::array<uint8_t, 768> tail{};
  e2e::write_file(run.at("PIC.PCX"), pcx_fixture::picture(PcxFields{}, pixels, 1200, 47, &tail));
  // The last Esc reaches the menu and ends the program, here with status 0 since the picture was
  // converted.
  const e2e::RunResult r = run(pick_item(2) + "key esc\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(e2e::read_file(run.at("PIC.DZV")) == background_fixture::background_file(pixels));
}

TEST(ConvertEndToEnd, EncoderRefusalTakesItsKey) {
  struct Case {
    int Width, Height;
    uint8_t Bits;
    int16_t BytesPerLine;
  };
  // One column too many, one line too few, and 1-bit pixels with their fitting 1200 / 8 = 150
  // bytes a line.
  const Case cases[] = {{1201, 47, 8, 1201}, {1200, 46, 8, 1200}, {1200, 47, 1, 150}};
  for (const Case &c : cases) {
    Tessera run;
    PcxFields s;
    s.Version = 3;
    s.Colormap[45] = s.Colormap[46] = s.Colormap[47] = 255; // colour 15 white, for the snap
    s.BitsPerPixel = c.Bits;
    s.BytesPerLine = c.BytesPerLine;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(c.Width) * c.Height, 5);
    e2e::write_file(run.at("PIC.PCX"), pcx_fixture::picture(s, pixels, c.Width, c.Height, nullptr));
    // Esc dismisses the message; left in the buffer it would end the program at the menu.
    const e2e::RunResult r = run(pick_item(2) + "snap refused.png\nkey esc\n");
    // Status 3 tells a refused conversion from a written one, which ends with 0.
    EXPECT_EQ(r.Status, 3) << c.Width << "x" << c.Height << " " << r.Err;
    EXPECT_FALSE(fs::exists(run.at("PIC.DZV")));
    // The snap comes before the Esc in the script, so it is taken while the message waits.
    EXPECT_TRUE(fs::exists(run.at("refused.png")));
  }
}

TEST(ConvertEndToEnd, WriterMakesThePictureOfTheBackground) {
  Tessera run;
  std::vector<uint8_t> palette6;
  std::vector<uint8_t> prc(100, 0);
  for (int i = 0; i < 768; ++i)
    palette6.push_back(static_cast<uint8_t>(i % 64));
  prc.insert(prc.end(), palette6.begin(), palette6.end());
  e2e::write_file(run.at("ART.PRC"), prc);
  const std::vector<uint8_t> pixels = pcx_fixture::pattern(1200, 47, 23);
  e2e::write_file(run.at("ART.DZV"), background_fixture::background_file(pixels));
  const e2e::RunResult r = run(pick_item(3) + "key esc\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(e2e::read_file(run.at("ART.PCX")) ==
              background_fixture::background_pcx(pixels, palette6));
}

TEST(ConvertEndToEnd, WriterWithoutBackgroundWritesNothing) {
  for (bool empty : {false, true}) {
    Tessera run;
    // A palette file of just 768 bytes has nothing before the palette and is still accepted, so
    // the background is the one thing item 3 can refuse.
    e2e::write_file(run.at("ART.PRC"), std::vector<uint8_t>(768, 9));
    e2e::write_file(run.at("ART.PCX"), {1, 2, 3});
    if (empty)
      e2e::write_file(run.at("ART.DZV"), {});
    const e2e::RunResult r = run(pick_item(3) + "snap missing.png\nkey esc\n");
    EXPECT_EQ(r.Status, 3) << r.Err;
    EXPECT_EQ(e2e::read_file(run.at("ART.PCX")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(fs::exists(run.at("ART.DZV")), empty) << "no empty background is left behind";
  }
}

// After item 2, a picture whose colours differ from those of the one palette file beside it is
// named in a note that waits for a key; one in the palette file's colours converts as always.
TEST(ConvertEndToEnd, EncoderNotesAnotherPaletteThanThePaletteFile) {
  for (bool same : {true, false}) {
    SCOPED_TRACE(same ? "same colours" : "other colours");
    Tessera run;
    const std::vector<uint8_t> pixels = pcx_fixture::pattern(1200, 47, 21);
    const std::array<uint8_t, 768> tail = pcx_fixture::sample_palette();
    e2e::write_file(run.at("PIC.PCX"), pcx_fixture::picture(PcxFields{}, pixels, 1200, 47, &tail));
    // The palette file holds 6-bit values, hence v / 4. The other palette mirrors them, 255 giving
    // 0 instead of 63; as 63 is odd, no value equals its own mirror, so every entry differs.
    std::vector<uint8_t> prc;
    for (uint8_t v : tail)
      prc.push_back(static_cast<uint8_t>(same ? v / 4 : 63 - v / 4));
    e2e::write_file(run.at("COURSE.PRC"), prc);
    // The dump comes before the key, while the note is still on the screen. Space is sent only
    // when a note waits for it, so that the Esc after it is left to end the program at the menu.
    const e2e::RunResult r =
        run(pick_item(2) + "dump note.bin\n" + (same ? "" : "key space\n") + "key esc\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(e2e::read_file(run.at("PIC.DZV")) == background_fixture::background_file(pixels));
    const screen_reader::Graphics screen = screen_reader::read_graphics(run.at("note.bin"));
    EXPECT_EQ(screen.shows(23, 2, "PIC.PCX has another palette than"), !same);
    EXPECT_EQ(screen.shows(24, 2, "COURSE.PRC: check its colours"), !same);
  }
}

} // namespace
