/*
 * Turns raw screen bytes, live or from a dump file, into pixels, colours and text that can be
 * checked. Graphics text is recognised by reducing an 8x8 cell to eight bit rows and comparing
 * them with the platform's glyphs, while the text screen already stores character codes. The
 * functions ending in _now copy the machine's memory, so a result does not change as the machine
 * runs on. The file readers throw on a wrong size, where the structs themselves only become
 * invalid.
 */
#include "tests/support/screen_reader.h"

#include <algorithm>
#include <stdexcept>

#include "platform/display.h"
#include "tests/support/e2e.h"

namespace screen_reader {

namespace {

// The 8 rows of cell (row, column), a bit set (high bit left) for each pixel that is not 0.
std::array<uint8_t, 8> cell_bits(const std::vector<uint8_t> &pixels, int row, int column) {
  std::array<uint8_t, 8> cell{};
  // Cells count from 1: row 2, column 3 starts at x 16, y 8, which is pixel 320 * 8 + 16 = 2576.
  // The caller keeps the cell on the screen.
  const int x0 = 8 * (column - 1), y0 = 8 * (row - 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (pixels[static_cast<std::size_t>(320 * (y0 + y) + x0 + x)] != 0)
        cell[static_cast<std::size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
  return cell;
}

bool shows_glyph(const std::array<uint8_t, 8> &cell, uint8_t ch) {
  return std::equal(cell.begin(), cell.end(), dos::glyph8x8(ch));
}

std::runtime_error not_a_dump(const fs::path &file, const char *what, std::size_t size) {
  return std::runtime_error(file.string() + " is not " + what + " (" + std::to_string(size) +
                            " bytes)");
}

} // namespace

Graphics::Graphics(const std::vector<uint8_t> &dump) {
  // Returning here leaves both vectors empty, which is what makes valid() false.
  if (dump.size() != GRAPHICS_DUMP_BYTES)
    return;
  Pixels.assign(dump.begin(), dump.begin() + 64000);
  Dac.assign(dump.begin() + 64000, dump.end());
}

int Graphics::pixel(int x, int y) const {
  return valid() ? Pixels[static_cast<std::size_t>(320 * y + x)] : -1;
}

Rgb Graphics::dac(int index) const {
  if (!valid())
    return {-1, -1, -1};
  const auto at = static_cast<std::size_t>(3 * index);
  return {Dac[at], Dac[at + 1], Dac[at + 2]};
}

char Graphics::character(int row, int column, int last, char unknown) const {
  if (!valid())
    return unknown;
  const std::array<uint8_t, 8> cell = cell_bits(Pixels, row, column);
  // If several codes share a glyph, the lowest from 32 up is returned.
  for (int ch = 32; ch <= last; ++ch)
    if (shows_glyph(cell, static_cast<uint8_t>(ch)))
      return static_cast<char>(ch);
  return unknown;
}

std::string Graphics::text(int row, int column, int length) const {
  std::string out;
  for (int n = 0; n < length; ++n)
    out += character(row, column + n);
  return out;
}

std::string Graphics::all_text() const {
  std::string out;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 40; ++column)
      out += character(row, column, 255, '\x01');
  return out;
}

bool Graphics::shows(int row, int column, const std::string &text) const {
  if (!valid())
    return false;
  // Compares with the expected glyphs directly, so codes outside the default range of character()
  // work too. An empty text is shown by any valid screen.
  for (std::size_t k = 0; k < text.size(); ++k)
    if (!shows_glyph(cell_bits(Pixels, row, column + static_cast<int>(k)),
                     static_cast<uint8_t>(text[k])))
      return false;
  return true;
}

Graphics graphics_now() {
  Graphics screen;
  const uint8_t *pixels = dos::screen_memory();
  screen.Pixels.assign(pixels, pixels + 64000);
  screen.Dac.assign(dos::dac().begin(), dos::dac().end());
  return screen;
}

Graphics read_graphics(const fs::path &file) {
  const std::vector<uint8_t> bytes = e2e::read_file(file);
  // Checked before construction, because the constructor would accept the wrong size and give an
  // invalid screen.
  if (bytes.size() != GRAPHICS_DUMP_BYTES)
    throw not_a_dump(file, "a 320x200x256 dump", bytes.size());
  return Graphics(bytes);
}

std::string Text::text(int row, int column, int length) const {
  if (!valid())
    return std::string(static_cast<std::size_t>(length), '?');
  std::string out;
  // Each cell takes two bytes, character first: row 2, column 1 has its character at 160 and its
  // attribute at 161.
  for (int c = column; c < column + length && c <= 80; ++c)
    out += static_cast<char>(Cells[static_cast<std::size_t>(2 * (80 * (row - 1) + c - 1))]);
  return out;
}

std::string Text::trimmed_row(int row) const {
  std::string s = this->row(row);
  // In an all-blank row the search returns npos, and adding 1 wraps it to 0, so the whole string
  // is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

int Text::attribute(int row, int column) const {
  return valid() ? Cells[static_cast<std::size_t>(2 * (80 * (row - 1) + column - 1) + 1)] : -1;
}

std::string Text::all_text() const {
  std::string out;
  // An invalid screen gives 2,000 question marks here, since row() fills in 80 for each row.
  for (int row = 1; row <= 25; ++row)
    out += this->row(row);
  return out;
}

Text text_now() {
  const auto memory = dos::text_memory();
  return Text(std::vector<uint8_t>(memory.begin(), memory.end()));
}

Text read_text(const fs::path &file) {
  std::vector<uint8_t> bytes = e2e::read_file(file);
  if (bytes.size() != TEXT_DUMP_BYTES)
    throw not_a_dump(file, "a text dump", bytes.size());
  return Text(std::move(bytes));
}

} // namespace screen_reader
