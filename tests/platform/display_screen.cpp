// Modes, default palettes, the DAC port pair, drawing, the memory layouts, the rendered frame
// and the glyph tables.
#include "platform/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using dos::Mode;

std::array<int, 3> dac_entry(int i) {
  const auto d = dos::dac();
  return {d[3 * i], d[3 * i + 1], d[3 * i + 2]};
}

TEST(DisplayDac, PortPairAutoIncrementsAndMasks) {
  dos::set_mode(Mode::Vga256);
  dos::out_port(dos::DAC_WRITE_INDEX, 254);
  for (uint8_t v : {1, 2, 3, 0x41, 0xFF, 0x80, 7, 8, 9}) // entries 254, 255, then 0
    dos::out_port(dos::DAC_DATA, v);
  EXPECT_EQ(dac_entry(254), (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(dac_entry(255), (std::array<int, 3>{1, 63, 0}));
  EXPECT_EQ(dac_entry(0), (std::array<int, 3>{7, 8, 9}));
  // A new index write starts a new triple even after a partial one.
  dos::out_port(dos::DAC_DATA, 50);
  dos::dac_write(10, 11, 12, 13);
  EXPECT_EQ(dac_entry(1)[0], 50);
  EXPECT_EQ(dac_entry(10), (std::array<int, 3>{11, 12, 13}));
}

TEST(DisplayDac, WriteRecoloursPixelsAlreadyDrawn) {
  dos::set_mode(Mode::Vga256);
  dos::fill_box(0, 0, 319, 199, 15);
  const uint64_t before = dos::display_generation();
  dos::dac_write(15, 63, 0, 32);
  EXPECT_GT(dos::display_generation(), before);
  const dos::Frame f = dos::render_frame();
  ASSERT_EQ(f.Width, 320);
  ASSERT_EQ(f.Height, 200);
  ASSERT_EQ(f.Rgb.size(), 320u * 200 * 3);
  EXPECT_EQ(f.Rgb[0], 255);
  EXPECT_EQ(f.Rgb[1], 0);
  EXPECT_EQ(f.Rgb[2], 131); // 4 * 32 + 3, as a screenshot's palette holds it
}

TEST(DisplayModes, SwitchClearsAndLoadsDefaults) {
  struct Case {
    Mode ScreenMode;
    int Width, Height, Rows, Columns;
    int Entry;
    std::array<int, 3> Colour;
  };
  const std::vector<Case> cases = {
      {Mode::Vga256, 320, 200, 25, 40, 6, {0x2A, 0x15, 0x00}},
      {Mode::Vga16, 640, 480, 30, 80, 9, {0x15, 0x15, 0x3F}},
      {Mode::Vga2, 640, 480, 30, 80, 1, {63, 63, 63}},
      {Mode::Cga4, 320, 200, 25, 40, 2, {0x3F, 0x15, 0x3F}},
      {Mode::Text80, 80, 25, 25, 80, 20, {0x2A, 0x15, 0x00}}, // brown of the text screen
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ScreenMode));
    dos::set_mode(Mode::Vga16);
    dos::fill_box(0, 0, 639, 479, 5);
    dos::set_mode(Mode::Vga256);
    dos::fill_box(0, 0, 319, 199, 3);
    dos::dac_write(c.Entry, 1, 1, 1);
    dos::locate(5, 6);
    dos::set_mode(c.ScreenMode);
    EXPECT_EQ(dos::current_mode(), c.ScreenMode);
    EXPECT_EQ(dos::screen_width(), c.Width);
    EXPECT_EQ(dos::screen_height(), c.Height);
    EXPECT_EQ(dos::text_rows(), c.Rows);
    EXPECT_EQ(dos::text_columns(), c.Columns);
    EXPECT_EQ(dos::cursor_row(), 1);
    EXPECT_EQ(dos::cursor_column(), 1);
    EXPECT_EQ(dac_entry(c.Entry), c.Colour);
    EXPECT_EQ(dos::read_pixel(10, 10), 0);
    // Every byte of the new mode's memory is clear, read directly and through the bus.
    const std::size_t size = dos::screen_memory_size();
    EXPECT_EQ(
        static_cast<std::size_t>(std::count(dos::screen_memory(), dos::screen_memory() + size, 0)),
        size);
    std::vector<uint8_t> bus(size == 0 ? 0 : 64000, 9);
    dos::read_video_memory(0, bus.data(), bus.size());
    EXPECT_EQ(static_cast<std::size_t>(std::count(bus.begin(), bus.end(), 0)), bus.size());
    dos::dac_write(c.Entry, 9, 9, 9);
    dos::restore_default_palette();
    EXPECT_EQ(dac_entry(c.Entry), c.Colour);
  }
  EXPECT_EQ(dos::text_memory()[0], ' ');
  EXPECT_EQ(dos::text_memory()[1], 7);

  // A mode number the adapter lacks changes nothing.
  dos::set_mode(Mode::Cga4);
  dos::draw_pixel(1, 1, 2);
  dos::set_mode(static_cast<Mode>(0));
  EXPECT_EQ(dos::current_mode(), Mode::Cga4);
  EXPECT_EQ(dos::read_pixel(1, 1), 2);
}

TEST(DisplayModes, Vga256DefaultPalette) {
  dos::set_mode(Mode::Vga256);
  const std::vector<std::pair<int, std::array<int, 3>>> entries = {
      {15, {63, 63, 63}},  {16, {0, 0, 0}},    {20, {14, 14, 14}}, {31, {63, 63, 63}},
      {32, {0, 0, 63}},    {33, {16, 0, 63}},  {36, {63, 0, 63}},  {40, {63, 0, 0}},
      {44, {63, 63, 0}},   {48, {0, 63, 0}},   {52, {0, 63, 63}},  {55, {0, 16, 63}},
      {57, {39, 31, 63}},  {81, {49, 45, 63}}, {105, {7, 0, 28}},  {129, {17, 14, 28}},
      {153, {22, 20, 28}}, {177, {4, 0, 16}},  {201, {10, 8, 16}}, {227, {15, 11, 16}},
      {247, {11, 12, 16}}, {248, {0, 0, 0}},   {255, {0, 0, 0}}};
  for (const auto &[index, colour] : entries)
    EXPECT_EQ(dac_entry(index), colour) << "entry " << index;
}

TEST(DisplayDrawing, ClippedInclusiveShapes) {
  dos::set_mode(Mode::Vga256);
  dos::fill_box(318, 198, 400, 400, 9); // reaches past the corner
  EXPECT_EQ(dos::read_pixel(318, 198), 9);
  EXPECT_EQ(dos::read_pixel(319, 199), 9);
  EXPECT_EQ(dos::read_pixel(317, 198), 0);
  dos::draw_box(10, 10, 5, 5, 4); // corners in any order
  EXPECT_EQ(dos::read_pixel(5, 5), 4);
  EXPECT_EQ(dos::read_pixel(10, 7), 4);
  EXPECT_EQ(dos::read_pixel(7, 7), 0);
  dos::draw_line(-10, -10, 20, 20, 6); // diagonal entering from off screen
  EXPECT_EQ(dos::read_pixel(0, 0), 6);
  EXPECT_EQ(dos::read_pixel(20, 20), 6);
  EXPECT_EQ(dos::read_pixel(21, 21), 0);
  dos::draw_line(0, 100, 3, 101, 2);
  EXPECT_EQ(dos::read_pixel(0, 100), 2);
  EXPECT_EQ(dos::read_pixel(3, 101), 2);
  dos::draw_pixel(-1, 0, 1);
  dos::draw_pixel(320, 0, 1);
  EXPECT_EQ(dos::read_pixel(-1, 0), 0);
  // The colour is cut to what the mode holds.
  dos::set_mode(Mode::Vga16);
  dos::draw_pixel(639, 479, 0x1C);
  EXPECT_EQ(dos::read_pixel(639, 479), 0x0C);
}

TEST(DisplayMemory, LayoutOfEachMode) {
  uint8_t b[4];
  dos::set_mode(Mode::Vga256);
  dos::draw_pixel(5, 1, 77);
  dos::read_video_memory(325, b, 1);
  EXPECT_EQ(b[0], 77);
  dos::read_video_memory(63999, b, 2); // the byte past the end reads as zero
  EXPECT_EQ(b[1], 0);

  dos::set_mode(Mode::Vga16);
  dos::draw_pixel(8, 1, 3);  // plane 0 set
  dos::draw_pixel(9, 1, 2);  // plane 0 clear
  dos::draw_pixel(15, 1, 1); // plane 0 set
  dos::read_video_memory(81, b, 1);
  EXPECT_EQ(b[0], 0x81);
  const uint8_t pattern[2] = {0xC0, 0x01};
  dos::write_video_memory(80 * 479 + 78, pattern, 2);
  EXPECT_EQ(dos::read_pixel(624, 479), 15); // written to every plane
  EXPECT_EQ(dos::read_pixel(626, 479), 0);
  EXPECT_EQ(dos::read_pixel(639, 479), 15);

  dos::set_mode(Mode::Cga4);
  const uint8_t packed[1] = {0x1B};
  dos::write_video_memory(80 * 2 + 1, packed, 1);
  EXPECT_EQ(dos::read_pixel(4, 2), 0);
  EXPECT_EQ(dos::read_pixel(7, 2), 3);
  dos::read_video_memory(80 * 2 + 1, b, 1);
  EXPECT_EQ(b[0], 0x1B);
  dos::write_video_memory(16000, packed, 4); // past the end: ignored

  dos::set_mode(Mode::Text80);
  dos::print("A");
  dos::read_video_memory(0, b, 2);
  EXPECT_EQ(b[0], 'A');
  EXPECT_EQ(b[1], 7);
}

TEST(DisplayMemory, ScreenWritesStayInsideTheScreen) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 0x1F};
  dos::set_mode(Mode::Vga256);
  EXPECT_EQ(dos::write_screen(320 * 2 + 5, bytes.data(), bytes.size()), 4u);
  EXPECT_EQ(dos::read_pixel(5, 2), 1);
  EXPECT_EQ(dos::read_pixel(8, 2), 0x1F);
  // Only the bytes that fit are written: the memory is the mode's 64,000 bytes and no more, so a
  // byte past it would be written out of bounds (which the sanitizers' build reports).
  EXPECT_EQ(dos::screen_memory_size(), 64000u);
  EXPECT_EQ(dos::write_screen(63998, bytes.data(), bytes.size()), 2u);
  EXPECT_EQ(dos::read_pixel(319, 199), 2);
  EXPECT_EQ(dos::write_screen(64000, bytes.data(), bytes.size()), 0u);

  dos::set_mode(Mode::Vga16); // 640x480, values cut to the mode's 16 colours
  EXPECT_EQ(dos::write_screen(640 * 479 + 636, bytes.data(), bytes.size()), 4u);
  EXPECT_EQ(dos::read_pixel(639, 479), 0x0F);
  EXPECT_EQ(dos::screen_memory()[640 * 480 - 1], 0x0F);

  dos::set_mode(Mode::Text80); // no pixels at all
  EXPECT_EQ(dos::screen_memory_size(), 0u);
  EXPECT_EQ(dos::write_screen(0, bytes.data(), bytes.size()), 0u);
  dos::set_mode(Mode::Vga256);
  EXPECT_EQ(dos::read_pixel(0, 0), 0);
}

TEST(DisplayFrame, TextScreenAt720x400) {
  dos::set_mode(Mode::Text80);
  dos::set_text_colour(14, 1);
  dos::print(std::string("\xC4\xB3", 2)); // horizontal line, then vertical line
  const dos::Frame f = dos::render_frame();
  ASSERT_EQ(f.Width, 720);
  ASSERT_EQ(f.Height, 400);
  auto px = [&](int x, int y) {
    const uint8_t *p = &f.Rgb[(static_cast<std::size_t>(y) * 720 + x) * 3];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const std::array<int, 3> yellow = {255, 255, 87}, blue = {0, 0, 171};
  int line_row = -1; // the row of the horizontal stroke
  for (int y = 0; y < 16; ++y)
    if (px(0, y) == yellow)
      line_row = y;
  ASSERT_GE(line_row, 0);
  EXPECT_EQ(px(8, line_row), yellow) << "ninth column repeats the eighth for 0xC4";
  EXPECT_EQ(px(9 + 8, line_row), blue) << "ninth column blank for 0xB3";
  EXPECT_EQ(px(200, 200), (std::array<int, 3>{0, 0, 0}));
}

// Rows of a glyph as text, '#' for set bits.
std::vector<std::string> picture(const uint8_t *glyph, int rows) {
  std::vector<std::string> out;
  for (int y = 0; y < rows; ++y) {
    std::string r;
    for (int x = 0; x < 8; ++x)
      r += (glyph[y] >> (7 - x)) & 1 ? '#' : '.';
    out.push_back(r);
  }
  return out;
}

TEST(DisplayGlyphs, CodePage437Shapes) {
  for (const int rows : {8, 16}) {
    SCOPED_TRACE(rows);
    auto g = [rows](uint8_t ch) {
      return picture(rows == 8 ? dos::glyph8x8(ch) : dos::glyph8x16(ch), rows);
    };
    // 0xCD double horizontal: two full-width strokes and nothing else.
    int full = 0, empty = 0;
    for (const auto &r : g(0xCD))
      full += r == "########", empty += r == "........";
    EXPECT_EQ(full, 2);
    EXPECT_EQ(full + empty, rows);
    // 0xBA double vertical: the same two columns in every row.
    const auto ba = g(0xBA);
    for (const auto &r : ba)
      EXPECT_EQ(r, ba[0]);
    EXPECT_EQ(std::count(ba[0].begin(), ba[0].end(), '#'), 4);
    // 0xC9 top-left double corner: empty at the top left, reaching the right edge and the
    // bottom.
    const auto c9 = g(0xC9);
    EXPECT_EQ(c9[0], "........");
    EXPECT_EQ(c9.back(), ba.back());
    EXPECT_TRUE(
        std::any_of(c9.begin(), c9.end(), [](const std::string &r) { return r[7] == '#'; }));
    EXPECT_TRUE(
        std::none_of(c9.begin(), c9.end(), [](const std::string &r) { return r[0] == '#'; }));
    // Arrows 0x18..0x1B: up and down are mirror images, as are right and left.
    auto up = g(0x18), down = g(0x19), right = g(0x1A), left = g(0x1B);
    int top = 0, bottom = 0; // widest row of the up arrow lies above its middle
    for (int y = 0; y < rows; ++y) {
      auto n = std::count(up[y].begin(), up[y].end(), '#');
      (y < rows / 2 ? top : bottom) = std::max<int>(y < rows / 2 ? top : bottom, n);
    }
    EXPECT_GT(top, bottom);
    std::vector<std::string> flipped(down.rbegin(), down.rend());
    auto nonblank = [](std::vector<std::string> v) {
      std::erase(v, "........");
      return v;
    };
    EXPECT_EQ(nonblank(up), nonblank(flipped));
    for (int y = 0; y < rows; ++y) {
      std::string mirrored(left[y].rbegin(), left[y].rend());
      EXPECT_EQ(right[y].substr(0, 7), mirrored.substr(1, 7)) << "row " << y;
    }
  }
  // The three 8x8 glyphs that differ from the Nordic font: cent, yen, right guillemet.
  EXPECT_EQ(picture(dos::glyph8x8(0x9B), 8)[2], ".######.");
  EXPECT_EQ(picture(dos::glyph8x8(0x9D), 8)[0], ".##..##.");
  EXPECT_EQ(picture(dos::glyph8x8(0xAF), 8)[1], "##..##..");
}

} // namespace
