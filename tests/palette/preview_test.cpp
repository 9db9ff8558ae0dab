// The picture preview in-process: clipping to the 202 x 142 area, smaller pictures, short
// lines, and the palette left alone.
#include <gtest/gtest.h>

#include <cstring>

#include "common/open_picture.h"
#include "common/pcx_reader.h"
#include "palette/picture_preview.h"
#include "platform/display.h"
#include "platform/files.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/pcx_fixture.h"

using namespace tessera;

using pcx_fixture::PcxFields;

namespace {

// Each test starts in the 256-colour mode with the screen filled with 0xCC, against which the
// drawn area can be told from what was left alone.
class Preview : public Machine {
protected:
  void SetUp() override {
    Machine::SetUp();
    dos::set_mode(dos::Mode::Vga256);
    dos::fill_box(0, 0, 319, 199, 0xCC);
  }
  int pixel(int x, int y) { return dos::screen_memory()[320 * y + x]; }
};

TEST_F(Preview, DrawsTheTopLeftCornerInTheEditorsColours) {
  struct Case {
    int Width, Height;
    int16_t BytesPerLine; // 0: the width
    int DrawnWidth, DrawnRows;
  };
  const Case cases[] = {
      {320, 200, 0, 202, 142},
      {100, 50, 0, 100, 50},
      {1200, 47, 0, 202, 47},
      {100, 20, 8, 8, 20}, // lines of 8 bytes: only what the line holds
  };
  for (const Case &c : cases) {
    // Needed for each case, or the previous picture would still stand around a smaller one.
    SetUp();
    const std::vector<uint8_t> pixels = pcx_fixture::pattern(c.Width, c.Height, 17);
    PcxFields s;
    s.BytesPerLine = c.BytesPerLine;
    std::array<uint8_t, 768> tail;
    // The file brings a palette of its own, which must not reach the DAC.
    tail.fill(252);
    put("PIC.PCX", pcx_fixture::picture(s, pixels, c.Width, c.Height, &tail));
    const auto dac_before = std::vector<uint8_t>(dos::dac().begin(), dos::dac().end());
    preview_picture("C:\\PIC.PCX");
    // The area runs from (117, 1) to (318, 142). The loops go one pixel beyond it on each side, so
    // a row or column too many shows.
    for (int y = 0; y < 144; ++y) {
      for (int x = 116; x < 320; ++x) {
        const int i = x - 117, row = y - 1;
        const bool drawn = i >= 0 && i < c.DrawnWidth && row >= 0 && row < c.DrawnRows;
        const int expected = drawn ? pixels[static_cast<std::size_t>(row) * c.Width + i] : 0xCC;
        ASSERT_EQ(pixel(x, y), expected) << c.Width << "x" << c.Height << " at " << x << "," << y;
      }
    }
    EXPECT_TRUE(std::equal(dac_before.begin(), dac_before.end(), dos::dac().begin()));
    EXPECT_EQ(dos::free_file(), 1) << "every file closed";
  }
}

TEST_F(Preview, ReadsATallPictureOnlyAsFarAsItsLastRowShown) {
  // 150 lines of 4 bytes, each line's pixels one run; the run of line 141 is 10 long, so 6 of
  // its copies are still owed when the preview stops after that line, and line 142 is never read.
  PcxFields s;
  s.Version = 3;
  s.Xmax = 3;
  s.Ymax = 149;
  s.BytesPerLine = 4;
  std::vector<uint8_t> file = pcx_fixture::header(s);
  for (int line = 0; line < 150; ++line) {
    // A PCX run count is stored with 192 added: 196 means 4 copies, a whole line, and 202 means
    // 10.
    file.push_back(line == 141 ? 202 : 196);
    file.push_back(static_cast<uint8_t>(line));
  }
  put("TALL.PCX", file);
  preview_picture("C:\\TALL.PCX");
  EXPECT_EQ(pixel(117, 142), 141);
  EXPECT_EQ(pixel(120, 142), 141);
  EXPECT_EQ(pixel(117, 143), 0xCC);
  EXPECT_EQ(Pcx.RunRemaining, 6);
  EXPECT_EQ(Pcx.RunValue, 141);
}

TEST_F(Preview, OpenPictureLeavesModeAndRunState) {
  PcxFields s;
  s.Version = 3;
  s.BitsPerPixel = 1;
  s.Planes = 4;
  s.BytesPerLine = 30;
  put("PIC.PCX", pcx_fixture::picture(s, std::vector<uint8_t>(240 * 10, 1), 240, 10, nullptr));
  // Values set beforehand, to show that opening a picture does not touch a run in progress.
  Pcx.RunRemaining = 5;
  Pcx.RunValue = 9;
  const PcxPicture p = open_picture("C:\\PIC.PCX");
  EXPECT_EQ(Pcx.DisplayMode.Mode, 0);
  EXPECT_EQ(Pcx.RunRemaining, 5);
  // Positions count from 1, so 129 is the first byte after the 128-byte header. The file is still
  // open for the caller to read.
  EXPECT_EQ(dos::file_position(p.File), 129);
  EXPECT_EQ(p.Width, 240);
  EXPECT_EQ(p.Height, 10);
  // Four planes of 30 bytes each.
  EXPECT_EQ(p.LineBytes, 120);
  EXPECT_EQ(Pcx.PcxHeader.NPlanes, 4);
  // Twice 60 is the 120 bytes of a line, and the 3 adds 6 bytes beyond it.
  EXPECT_EQ(Pcx.ScanLineBuffer.size(), 2u * (60 + 3));
  EXPECT_EQ(dos::current_mode(), dos::Mode::Vga256);
}

} // namespace
