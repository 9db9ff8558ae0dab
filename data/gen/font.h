// The generator's own lettering: a 5-pixel-wide font with 7 rows above the base line and 2 for
// descenders, drawn at any whole-number scale. Used for the menu picture's title and labels.
#pragma once

#include <string_view>

#include "data/gen/image.h"

namespace gen {

constexpr int GLYPH_W = 5;
constexpr int GLYPH_H = 9; // rows 0..6 above the base line, 7..8 below
constexpr int GLYPH_ADVANCE = 6;

// True when pixel (col, row) of the glyph for `ch` is set (unknown characters are blank).
bool glyph_pixel(char ch, int col, int row);
int text_width(std::string_view text, int scale = 1);
// Draws the text with its top-left corner at (x, y) in one colour.
void draw_text(Image &img, int x, int y, std::string_view text, uint8_t colour, int scale = 1);

} // namespace gen
