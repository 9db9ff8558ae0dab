// Text at the cursor: wrapping, scrolling, colours in text and graphics modes; number formats.
#include "platform/display.h"
#include "platform/format.h"
#include "tests/support/screen_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using dos::Mode;

std::string text_row(int row) { // 1-based
  return screen_reader::text_now().row(row);
}

int attribute_at(int row, int column) {
  return screen_reader::text_now().attribute(row, column);
}

TEST(DisplayText, AttributeAndCursor) {
  dos::set_mode(Mode::Text80);
  dos::locate(3, 79);
  dos::set_text_colour(14, 1);
  dos::print("abc"); // wraps after column 80
  EXPECT_EQ(text_row(3).substr(78), "ab");
  EXPECT_EQ(text_row(4)[0], 'c');
  EXPECT_EQ(attribute_at(3, 79), 14 + 16 * 1);
  EXPECT_EQ(dos::cursor_row(), 4);
  EXPECT_EQ(dos::cursor_column(), 2);
  dos::print_line("d");
  EXPECT_EQ(dos::cursor_row(), 5);
  EXPECT_EQ(dos::cursor_column(), 1);
  // Filling a row to the edge puts the cursor on the next row.
  dos::locate(6, 1);
  dos::print(std::string(80, 'x'));
  EXPECT_EQ(dos::cursor_row(), 7);
  EXPECT_EQ(dos::cursor_column(), 1);
  dos::clear_screen();
  EXPECT_EQ(text_row(4), std::string(80, ' '));
  EXPECT_EQ(attribute_at(4, 1), 14 + 16);
  EXPECT_EQ(dos::cursor_row(), 1);
}

TEST(DisplayText, ScrollOnlyOnLineBreakAtTheBottom) {
  dos::set_mode(Mode::Text80);
  dos::print_line("top");
  dos::locate(25, 1);
  dos::print(std::string(80, 'z')); // fills the last row: no scroll
  EXPECT_EQ(text_row(1).substr(0, 3), "top");
  EXPECT_EQ(text_row(25), std::string(80, 'z'));
  EXPECT_EQ(dos::cursor_row(), 25);
  EXPECT_EQ(dos::cursor_column(), 80);
  dos::locate(25, 1);
  dos::print_line("last"); // a line break on the last row scrolls once
  EXPECT_EQ(text_row(1).substr(0, 3), "   ");
  EXPECT_EQ(text_row(24).substr(0, 5), "lastz");
  EXPECT_EQ(text_row(25), std::string(80, ' '));
  EXPECT_EQ(dos::cursor_row(), 25);
  EXPECT_EQ(dos::cursor_column(), 1);
  // A full bottom row, then one more character: that character scrolls and starts the row.
  dos::print(std::string(80, 'y') + "!");
  EXPECT_EQ(text_row(24), std::string(80, 'y'));
  EXPECT_EQ(text_row(25).substr(0, 2), "! ");
  EXPECT_EQ(dos::cursor_column(), 2);
}

TEST(DisplayText, GraphicsCellsPaintBackgroundAndGlyph) {
  dos::set_mode(Mode::Vga256);
  dos::fill_box(0, 0, 319, 199, 9);
  dos::locate(2, 40);
  dos::print(std::string("\xDB", 1)); // full block in the default colour 15
  EXPECT_EQ(dos::read_pixel(312, 8), 15);
  EXPECT_EQ(dos::read_pixel(319, 15), 15);
  EXPECT_EQ(dos::read_pixel(311, 8), 9);
  dos::set_text_colour(4);
  dos::locate(2, 40);
  dos::print(" ");
  EXPECT_EQ(dos::read_pixel(315, 12), 0); // background is colour 0
  // Printing at the last column of the last row never scrolls; a line break does.
  dos::locate(25, 40);
  dos::print(std::string("\xDB", 1));
  EXPECT_EQ(dos::read_pixel(319, 199), 4);
  EXPECT_EQ(dos::read_pixel(0, 0), 9);
  dos::print_line("");
  EXPECT_EQ(dos::read_pixel(319, 191), 4); // moved up one 8-pixel row
  EXPECT_EQ(dos::read_pixel(319, 199), 0);
  EXPECT_EQ(dos::read_pixel(312, 0), 0); // the cell painted on row 2 is now on row 1
  EXPECT_EQ(dos::read_pixel(312, 8), 9);

  dos::set_mode(Mode::Vga16); // 8x16 cells
  dos::locate(30, 80);
  dos::print(std::string("\xDB", 1));
  EXPECT_EQ(dos::read_pixel(632, 464), 15);
  EXPECT_EQ(dos::read_pixel(639, 479), 15);
}

// The window host presents only when the generation moved: every visible change must move it,
// and a write that leaves the screen as it was should not.
TEST(DisplayText, GenerationMovesOnEveryVisibleChangeOnly) {
  auto changed = [](auto action) {
    const uint64_t before = dos::display_generation();
    action();
    return dos::display_generation() != before;
  };
  struct Case {
    const char *Name;
    std::function<void()> Action;
    bool Moves;
  };
  const uint8_t bytes[3] = {4, 5, 6};
  const uint8_t block[5] = {8, 0, 1, 0, 9}; // one pixel of colour 9
  const std::vector<Case> cases = {
      {"print", [] { dos::print("x"); }, true},
      {"line", [] { dos::draw_line(0, 0, 5, 9, 1); }, true},
      {"box", [] { dos::fill_box(0, 0, 5, 5, 1); }, true},
      {"pixel", [] { dos::draw_pixel(100, 100, 7); }, true},
      {"same pixel", [] { dos::draw_pixel(100, 100, 7); }, false},
      {"screen bytes", [&] { dos::write_screen(640, bytes, 3); }, true},
      {"same screen bytes", [&] { dos::write_screen(640, bytes, 3); }, false},
      {"bytes past the end", [&] { dos::write_screen(64000, bytes, 3); }, false},
      {"video memory", [&] { dos::write_video_memory(960, bytes, 3); }, true},
      {"block", [&] { dos::put_block(200, 100, block, dos::BlockOp::Replace); }, true},
      {"DAC entry", [] { dos::dac_write(9, 1, 2, 3); }, true},
      {"same DAC entry", [] { dos::dac_write(9, 1, 2, 3); }, false},
      {"DAC range",
       [] {
         dos::dac_write_range(9, 1, std::array<uint8_t, 3>{3, 2, 1}.data());
       },
       true},
      {"DAC index only", [] { dos::out_port(dos::DAC_WRITE_INDEX, 40); }, false},
      {"cursor", [] { dos::locate(3, 4); }, true},
      {"same cursor", [] { dos::locate(3, 4); }, false},
      {"colours", [] { dos::set_text_colour(12); }, false},
      {"reads", [] { (void)dos::render_frame(), (void)dos::read_pixel(1, 1); }, false},
      {"palette", [] { dos::restore_default_palette(); }, true},
      {"clear", [] { dos::clear_screen(); }, true},
      {"mode", [] { dos::set_mode(Mode::Text80); }, true},
      {"text", [] { dos::print("y"); }, true},
  };
  dos::set_mode(Mode::Vga256);
  for (const Case &c : cases)
    EXPECT_EQ(changed(c.Action), c.Moves) << c.Name;
}

TEST(DisplayText, ResetGivesPowerOnState) {
  dos::set_mode(Mode::Vga256);
  dos::set_text_colour(3);
  dos::locate(5, 5);
  dos::reset_display();
  EXPECT_TRUE(dos::is_text_mode());
  EXPECT_EQ(dos::text_foreground(), 7);
  EXPECT_EQ(dos::cursor_row(), 1);
  EXPECT_EQ(dos::dac()[3 * 63], 63);
}

TEST(Format, Numbers) {
  EXPECT_EQ(dos::format_number(5), " 5 ");
  EXPECT_EQ(dos::format_number(0), " 0 ");
  EXPECT_EQ(dos::format_number(-32768), "-32768 ");
  EXPECT_EQ(dos::format_field(3, 7), "  7");
  EXPECT_EQ(dos::format_field(3, 255), "255");
  EXPECT_EQ(dos::format_field(2, 123), "%123");
  EXPECT_EQ(dos::format_field(2, -5), "-5");
  EXPECT_EQ(dos::format_field(4, -45), " -45");
  EXPECT_EQ(dos::format_field(2, -10), "%-10");
}

TEST(Format, RoundHalfToEven) {
  const std::vector<std::pair<double, long>> cases = {
      {0.5, 0},    {1.5, 2},    {2.5, 2},   {-0.5, 0},  {-1.5, -2},      {-2.5, -2},
      {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {63.0, 63}, {1e30, LONG_MAX}};
  for (const auto &[value, expected] : cases)
    EXPECT_EQ(dos::round_half_even(value), expected) << value;
}

} // namespace
