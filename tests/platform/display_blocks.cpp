// Block copies in every graphics mode: the layout of the buffer, replace and exclusive-or,
// clipping at the edges and buffers shorter than their header claims.
#include "platform/display.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dos::BlockOp;
using dos::Mode;

std::vector<uint8_t> block(int bits, int rows, const std::vector<uint8_t> &data) {
  std::vector<uint8_t> b(4 + data.size());
  b[0] = static_cast<uint8_t>(bits & 0xFF), b[1] = static_cast<uint8_t>(bits >> 8);
  b[2] = static_cast<uint8_t>(rows & 0xFF), b[3] = static_cast<uint8_t>(rows >> 8);
  std::copy(data.begin(), data.end(), b.begin() + 4);
  return b;
}

std::vector<int> row_pixels(int y, int x0, int count) {
  std::vector<int> v;
  for (int x = x0; x < x0 + count; ++x)
    v.push_back(dos::read_pixel(x, y));
  return v;
}

struct LayoutCase {
  Mode ScreenMode;
  std::vector<int> Pixels;       // one row of 10 pixels
  std::vector<uint8_t> RowBytes; // the block row they make
  int Bits;                      // width word
};

// One row of pixels written, fetched with get_block, and drawn back elsewhere.
TEST(DisplayBlocks, LayoutOfEachMode) {
  const std::vector<LayoutCase> cases = {
      {Mode::Vga256, {1, 2, 3, 200, 5, 6, 7, 8, 9, 255}, {1, 2, 3, 200, 5, 6, 7, 8, 9, 255}, 80},
      // Planes 0..3, two bytes each; pixel 0 in the high bit.
      {Mode::Vga16,
       {1, 2, 4, 8, 15, 0, 0, 0, 3, 12},
       {0x88, 0x80, 0x48, 0x80, 0x28, 0x40, 0x18, 0x40},
       10},
      {Mode::Vga2, {1, 0, 1, 1, 0, 0, 0, 1, 0, 1}, {0xB1, 0x40}, 10},
      {Mode::Cga4, {1, 2, 3, 0, 3, 3, 0, 1, 2, 1}, {0x6C, 0xF1, 0x90}, 20},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ScreenMode));
    dos::set_mode(c.ScreenMode);
    for (int x = 0; x < 10; ++x)
      dos::draw_pixel(5 + x, 7, c.Pixels[x]);
    const std::size_t size = dos::block_bytes(5, 7, 14, 7);
    ASSERT_EQ(size, 4 + c.RowBytes.size());
    std::vector<uint8_t> buf(size + 8, 0xEE);
    ASSERT_EQ(dos::get_block(5, 7, 14, 7, buf), size);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + size), block(c.Bits, 1, c.RowBytes));
    EXPECT_EQ(buf[size], 0xEE) << "wrote past the block";

    buf.resize(size);
    dos::put_block(20, 30, buf, BlockOp::Replace);
    EXPECT_EQ(row_pixels(30, 20, 10), c.Pixels);
    dos::put_block(20, 30, buf, BlockOp::Xor);
    EXPECT_EQ(row_pixels(30, 20, 10), std::vector<int>(10, 0));
  }
}

TEST(DisplayBlocks, ReplaceAndXorCombineWithScreen) {
  dos::set_mode(Mode::Vga256);
  dos::fill_box(0, 0, 3, 1, 0x0F);
  const auto b = block(32, 2, {0x01, 0x02, 0xF0, 0x00, 0xFF, 0x0F, 0x10, 0x20});
  dos::put_block(0, 0, b, BlockOp::Xor);
  EXPECT_EQ(row_pixels(0, 0, 4), (std::vector<int>{0x0E, 0x0D, 0xFF, 0x0F}));
  EXPECT_EQ(row_pixels(1, 0, 4), (std::vector<int>{0xF0, 0x00, 0x1F, 0x2F}));
  dos::put_block(0, 0, b, BlockOp::Replace);
  EXPECT_EQ(row_pixels(1, 0, 4), (std::vector<int>{0xFF, 0x0F, 0x10, 0x20}));

  // Exclusive-or in the 16-colour mode combines all four planes.
  dos::set_mode(Mode::Vga16);
  dos::fill_box(0, 0, 7, 0, 5);
  dos::put_block(0, 0, block(8, 1, {0xFF, 0x00, 0x80, 0x01}), BlockOp::Xor);
  EXPECT_EQ(row_pixels(0, 0, 8), (std::vector<int>{0, 4, 4, 4, 4, 4, 4, 12}));
}

TEST(DisplayBlocks, ClippedAtEveryEdge) {
  dos::set_mode(Mode::Vga256);
  // A 3x3 block numbered 1..9, drawn over each corner.
  const auto b = block(24, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  dos::put_block(-1, -2, b, BlockOp::Replace);
  EXPECT_EQ(row_pixels(0, 0, 3), (std::vector<int>{8, 9, 0}));
  dos::put_block(318, 198, b, BlockOp::Replace);
  EXPECT_EQ(row_pixels(198, 317, 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(row_pixels(199, 317, 3), (std::vector<int>{0, 4, 5}));
  dos::put_block(400, 10, b, BlockOp::Replace); // wholly off screen: nothing, no crash
  dos::put_block(-30000, -30000, b, BlockOp::Xor);

  // Planar and packed modes clip by pixel, not by byte.
  dos::set_mode(Mode::Vga2);
  dos::put_block(636, 479, block(16, 2, {0xFF, 0xFF, 0xFF, 0xFF}), BlockOp::Replace);
  EXPECT_EQ(row_pixels(479, 634, 6), (std::vector<int>{0, 0, 1, 1, 1, 1}));
  dos::put_block(-3, 0, block(8, 1, {0xA5}), BlockOp::Replace);
  EXPECT_EQ(row_pixels(0, 0, 6), (std::vector<int>{0, 0, 1, 0, 1, 0}));
  dos::set_mode(Mode::Cga4);
  dos::put_block(-1, 0, block(8, 1, {0x1B}), BlockOp::Replace); // pixels 0,1,2,3
  EXPECT_EQ(row_pixels(0, 0, 4), (std::vector<int>{1, 2, 3, 0}));

  // get_block of a rectangle reaching past the screen keeps the part on screen.
  dos::set_mode(Mode::Vga256);
  dos::draw_pixel(319, 199, 42);
  std::vector<uint8_t> buf(dos::block_bytes(318, 198, 400, 300));
  ASSERT_EQ(buf.size(), 4u + 4u);
  dos::get_block(318, 198, 400, 300, buf);
  EXPECT_EQ(buf, block(16, 2, {0, 0, 0, 42}));
}

TEST(DisplayBlocks, NeverReadsPastTheBuffer) {
  // The header claims 4 rows of 4 pixels, the buffer holds 1.5 rows: only those are drawn.
  dos::set_mode(Mode::Vga256);
  const std::vector<uint8_t> data = {4 * 8, 0, 4, 0, 1, 2, 3, 4, 5, 6};
  auto *exact = new uint8_t[data.size()]; // heap copy of exact size for the sanitizer
  std::copy(data.begin(), data.end(), exact);
  dos::put_block(0, 0, std::span<const uint8_t>(exact, data.size()), BlockOp::Replace);
  EXPECT_EQ(row_pixels(0, 0, 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(row_pixels(1, 0, 4), (std::vector<int>{5, 6, 0, 0}));
  delete[] exact;

  // 16 colours: a pixel needs all four planes of its row.
  dos::set_mode(Mode::Vga16);
  const std::vector<uint8_t> planar = {8, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  dos::put_block(0, 0, planar, BlockOp::Replace);
  EXPECT_EQ(row_pixels(0, 0, 2), (std::vector<int>{15, 15}));
  EXPECT_EQ(row_pixels(1, 0, 2), (std::vector<int>{0, 0}));
}

TEST(DisplayBlocks, GetBlockFillsOnlyWholeRowsThatFit) {
  dos::set_mode(Mode::Vga256);
  dos::fill_box(0, 0, 9, 9, 7);
  std::vector<uint8_t> small(4 + 25, 0xEE); // room for 2 rows of 10
  EXPECT_EQ(dos::get_block(0, 0, 9, 9, small), 24u);
  EXPECT_EQ(small[2], 2); // height word
  EXPECT_EQ(small[24], 0xEE);
}

} // namespace
