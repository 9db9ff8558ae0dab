// The picture preview in-process: clipping to the 202 x 142 area, smaller pictures, short
// lines, and the palette left alone.
#include <gtest/gtest.h>

#include <cstring>

#include "common/pcx_reader.h"
#include "convert/picture_preview.h"
#include "palette/palette_editor.h"
#include "platform/display.h"
#include "platform/files.h"
#include "tests/convert/machine.h"
#include "tests/support/pcx_fixture.h"

using namespace tessera;

using pcx_fixture::PcxFields;

namespace {

// Previews PCX files onto an in-memory 320 x 200 screen and compares it pixel by pixel. The
// fixture selects 256-colour mode and fills the screen with 0xCC, so that untouched pixels can be
// told apart. One test goes through preview_picture with several sizes; the other calls
// open_picture alone and checks the state it leaves in Pcx.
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
    // gtest has run SetUp once already; running it again wipes what the case before drew.
    SetUp();
    const std::vector<uint8_t> pixels = pcx_fixture::pattern(c.Width, c.Height, 17);
    PcxFields s;
    s.BytesPerLine = c.BytesPerLine;
    std::array<uint8_t, 768> tail;
    tail.fill(252);
    put("PIC.PCX", pcx_fixture::picture(s, pixels, c.Width, c.Height, &tail));
    const auto dac_before = std::vector<uint8_t>(dos::dac().begin(), dos::dac().end());
    preview_picture("C:\\PIC.PCX");
    // The area starts at (117, 1). The scan also takes in column 116 before it, column 319 = 117 +
    // 202 after it, and rows 0 and 143 around it, so drawing one pixel too far fails.
    for (int y = 0; y < 144; ++y) {
      for (int x = 116; x < 320; ++x) {
        const int i = x - 117, row = y - 1;
        const bool drawn = i >= 0 && i < c.DrawnWidth && row >= 0 && row < c.DrawnRows;
        const int expected = drawn ? pixels[static_cast<std::size_t>(row) * c.Width + i] : 0xCC;
        ASSERT_EQ(pixel(x, y), expected) << c.Width << "x" << c.Height << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(Pcx.PcxHeight, std::min(c.Height, 142));
    EXPECT_TRUE(std::equal(dac_before.begin(), dac_before.end(), dos::dac().begin()));
    EXPECT_FALSE(dos::is_open(Pcx.PcxFile));
  }
}

TEST_F(Preview, OpenPictureLeavesModeAndRunState) {
  PcxFields s;
  s.Version = 3;
  s.BitsPerPixel = 1;
  s.Planes = 4;
  s.BytesPerLine = 30;
  put("PIC.PCX", pcx_fixture::picture(s, std::vector<uint8_t>(240 * 10, 1), 240, 10, nullptr));
  // Marks left in the run state: the check below expects open_picture not to reset the pending
  // run.
  Pcx.RunRemaining = 5;
  Pcx.RunValue = 9;
  Pcx.PicturePath = "C:\\PIC.PCX";
  open_picture();
  EXPECT_EQ(Pcx.DisplayMode.Mode, 0);
  EXPECT_EQ(Pcx.RunRemaining, 5);
  EXPECT_EQ(dos::file_position(Pcx.PcxFile), 129);
  // Four planes of 30 bytes make one line of 120.
  EXPECT_EQ(Pcx.PcxLineBytes, 120);
  EXPECT_EQ(Pcx.ScanLineBuffer.size(), 2u * (60 + 3));
  EXPECT_EQ(dos::current_mode(), dos::Mode::Vga256);
}

} // namespace
