// Reading back what the emulated machine shows, in-process or from the file a key script's
// "dump" line wrote: the 320x200x256 graphics screen (pixels, DAC, the text in its 8x8 cells)
// and the 80x25 text screen (characters and attributes).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace screen_reader {

namespace fs = std::filesystem;

using Rgb = std::array<int, 3>;

constexpr std::size_t GRAPHICS_DUMP_BYTES = 64000 + 768;
constexpr std::size_t TEXT_DUMP_BYTES = 4000;

// The 320x200x256 screen and its DAC. Text is read by matching each 8x8 cell against the glyphs,
// a pixel that is not 0 lit, as the programs print in any colour on 0.
struct Graphics {
  std::vector<uint8_t> Pixels; // 320x200, row after row; empty when the dump was not one
  std::vector<uint8_t> Dac;    // 768 bytes of 6-bit values

  Graphics() = default;
  // From a dump's bytes: 64,000 pixels, then the DAC. Bytes of any other length give a screen
  // that is not valid, whose pixels and DAC entries read -1 and whose cells read '?', so that a
  // failed run fails the checks cleanly.
  explicit Graphics(const std::vector<uint8_t> &dump);

  bool valid() const { return Pixels.size() == 64000 && Dac.size() == 768; }
  int pixel(int x, int y) const;
  Rgb dac(int index) const;
  // The character whose glyph cell (row, column) (1-based, 25 rows of 40) shows, searching codes
  // 32..last in order; `unknown` when none matches.
  char character(int row, int column, int last = 126, char unknown = '?') const;
  // The characters of `length` cells from (row, column), '?' for a cell that shows none.
  std::string text(int row, int column, int length) const;
  // The 25 rows of 40 cells one after the other, each cell the code page 437 character whose
  // glyph it shows, or '\x01' when it shows none.
  std::string all_text() const;
  // True when the cells from (row, column) on show exactly the glyphs of `text`: their set bits
  // lit and every other pixel of the cells 0.
  bool shows(int row, int column, const std::string &text) const;
};

// The screen and DAC as they are now (in-process tests).
Graphics graphics_now();
// The graphics dump in `file`; throws std::runtime_error naming the file when it is not one.
Graphics read_graphics(const fs::path &file);

// The 80x25 text screen: a character and an attribute byte a cell.
struct Text {
  std::vector<uint8_t> Cells; // 4,000 bytes; of any other length the screen is not valid

  Text() = default;
  explicit Text(std::vector<uint8_t> dump) : Cells(std::move(dump)) {}

  bool valid() const { return Cells.size() == TEXT_DUMP_BYTES; }
  // The characters from (row, column) (1-based) on, `length` of them or up to column 80; '?'s
  // when the screen is not valid.
  std::string text(int row, int column, int length) const;
  std::string row(int row) const { return text(row, 1, 80); }
  // The row without its trailing blanks.
  std::string trimmed_row(int row) const;
  // -1 when the screen is not valid.
  int attribute(int row, int column) const;
  // The 25 rows of 80 characters one after the other.
  std::string all_text() const;
};

// The text screen as it is now (in-process tests).
Text text_now();
// The text dump in `file`; throws std::runtime_error naming the file when it is not one.
Text read_text(const fs::path &file);

} // namespace screen_reader
