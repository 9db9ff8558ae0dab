/*
 * Draws the menu screen as palette indices and builds the palette that gives those indices their
 * colours. The constants below tie the two halves together: drawing code writes an index, and
 * menu_palette must fill the same entry. draw_menu paints back to front, so later steps cover
 * earlier ones: backdrop, panel, item rows, then the title, scene and key hints on the left, and
 * the creek last. Graded areas mostly scale a position to a ramp, add the bayer4 dither and clamp
 * the shade to the ramp's length.
 */
#include "data/gen/menu_art.h"

#include <cmath>
#include <string>

#include "data/gen/font.h"
#include "data/gen/noise.h"

namespace gen {

namespace {

// Palette layout of the menu picture.
constexpr int BG_FIRST = 16, BG_COUNT = 32; // screen background, top to bottom
constexpr int PANEL = 48, PANEL_EDGE_LIGHT = 49, PANEL_EDGE_DARK = 50, SEPARATOR = 51;
constexpr int LABEL = 56, SHADOW = 57, HINT = 58, HINT_KEY = 59;
constexpr int GOLD_FIRST = 64, GOLD_COUNT = 16;
constexpr int PLAIN_OUTLINE = 80, PLAIN_LIGHT = 81, PLAIN_DARK = 82, PLAIN_FACE = 83; // 83..90
constexpr int BALL_FIRST = 91;                                                        // 91..94
constexpr int DIMPLE = 95;
constexpr int HI_OUTLINE = 96, HI_LIGHT = 97, HI_DARK = 98, HI_FACE = 99; // 99..106
constexpr int SKY_FIRST = 112, SKY_COUNT = 8;
constexpr int HILL_FIRST = 120;  // 120..123
// These four shades end at 127, right below the cycled entries 128..133, so an offset above 3
// would land in a colour that moves. The clamps in scene prevent that.
constexpr int GRASS_FIRST = 124; // 124..127
constexpr int TREE_FIRST = 134;  // 134..137
// Entry 139 is taken too: SAND + 1 is the bunker's darker rim.
constexpr int SAND = 138, FLAG = 140, FLAG_DARK = 141, POLE = 142, CUP = 143;
constexpr int BANK_FIRST = 144; // 144..147

// Levels run from 0 to 63 and are copied into the palette directly, while set8 takes the other
// colours on a 0 to 255 scale. The diskette icon uses entries 1, 7, 8 and 15.
const int ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                        {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// Both ends are included: with 32 steps, k = 0 gives a and k = 31 gives b. A count of 1 would
// divide by zero, so t then stays 0.
void ramp(Palette &p, int first, int count, const double a[3], const double b[3]) {
  for (int k = 0; k < count; ++k) {
    const double t = count > 1 ? double(k) / (count - 1) : 0;
    p.set8(first + k, lerp(a[0], b[0], t), lerp(a[1], b[1], t), lerp(a[2], b[2], t));
  }
}

void shadowed_text(Image &img, int x, int y, const std::string &text, uint8_t colour) {
  draw_text(img, x + 1, y + 1, text, SHADOW);
  draw_text(img, x, y, text, colour);
}

// The title: gold letters shading from light at the top to deep at the bottom, with a dark
// outline and a drop shadow.
void title(Image &img, int x, int y, const std::string &text, int scale) {
  // Two spare pixels on each side of the text leave room in the mask for the outline, which lies
  // one pixel outside the letters.
  const int w = text_width(text, scale) + 4, h = GLYPH_H * scale + 4;
  Image mask(w, h);
  draw_text(mask, 2, 2, text, 1, scale);
  // The inside test comes first because the outline check also asks for neighbours beyond the
  // mask's border.
  auto on = [&](int mx, int my) { return mask.inside(mx, my) && mask.at(mx, my); };
  // Mask pixel (mx, my) lands on the screen at (x + mx - 2, y + my - 2).
  for (int my = 0; my < h; ++my)
    for (int mx = 0; mx < w; ++mx)
      if (on(mx, my))
        img.set(x + mx, y + my, SHADOW);
  for (int my = 0; my < h; ++my)
    for (int mx = 0; mx < w; ++mx) {
      if (on(mx, my)) {
        // With scale 2, t is 0 on the top letter row (my = 2) and 0.5 at my = 9, giving 14 and 7
        // before the dither. The lower clamp of 1 keeps letters off the outline's shade 0.
        const double t = double(my - 2) / (7 * scale);
        const int k = clampi(int(std::floor((1 - t) * (GOLD_COUNT - 2) + 2 * bayer4(mx, my))), 1,
                             GOLD_COUNT - 1);
        img.set(x + mx - 2, y + my - 2, uint8_t(GOLD_FIRST + k));
      } else if (on(mx - 1, my) || on(mx + 1, my) || on(mx, my - 1) || on(mx, my + 1)) {
        img.set(x + mx - 2, y + my - 2, GOLD_FIRST);
      }
    }
}

// A golf ball lit from the upper left.
void ball(Image &img, int cx, int cy, double r) {
  for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
    for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
      const double dx = (x - cx) / r, dy = (y - cy) / r;
      const double d2 = dx * dx + dy * dy;
      if (d2 > 1.0)
        continue;
      // Pixels with d2 above 1 are already skipped, so the root is real. (dx, dy, dz) is the
      // sphere's unit normal here, and light is its dot product with a direction up, left and
      // towards the viewer: 0.62 at the centre, which gives shade 1.
      const double dz = std::sqrt(1 - d2);
      const double light = (-dx * 0.5 - dy * 0.6 + dz * 0.62);
      int k = light > 0.8 ? 0 : (light > 0.5 ? 1 : (light > 0.2 ? 2 : 3));
      img.set(x, y, uint8_t(BALL_FIRST + k));
      if (k < 2 && ((x - cx + 2 * (y - cy) + 30) % 3 == 0) && d2 > 0.15 && d2 < 0.7)
        img.set(x, y, DIMPLE);
    }
}

void button(Image &img, int y, bool highlighted) {
  const int x1 = MENU_BUTTON_X, y1 = y, x2 = x1 + MENU_BUTTON_SIZE - 1,
            y2 = y + MENU_BUTTON_SIZE - 1;
  const uint8_t outline = highlighted ? HI_OUTLINE : PLAIN_OUTLINE;
  const uint8_t light = highlighted ? HI_LIGHT : PLAIN_LIGHT;
  const uint8_t dark = highlighted ? HI_DARK : PLAIN_DARK;
  const int face = highlighted ? HI_FACE : PLAIN_FACE;
  img.fill_rect(x1, y1, x2, y2, outline);
  for (int yy = y1 + 1; yy < y2; ++yy)
    for (int xx = x1 + 1; xx < x2; ++xx) {
      // in_x and in_y run from 0 to n = 18. The limits n - in_x and n - in_y make the second light
      // line a pixel shorter than the first, which mitres the corners where light meets dark.
      const int in_x = xx - x1 - 1, in_y = yy - y1 - 1, n = MENU_BUTTON_SIZE - 3;
      uint8_t c;
      if (in_x < 2 && in_y < n - in_x)
        c = light;
      else if (in_y < 2 && in_x < n - in_y)
        c = light;
      else if (in_x > n - 2 || in_y > n - 2)
        c = dark;
      else
        c = uint8_t(face +
                    clampi(int(std::floor(in_y * 7.0 / n + bayer4(in_x, in_y) * 0.9)), 0, 7));
      img.set(xx, yy, c);
    }
  // Corners rounded into the outline colour.
  img.set(x1, y1, SHADOW);
  img.set(x2, y1, SHADOW);
  img.set(x1, y2, SHADOW);
  img.set(x2, y2, SHADOW);
  ball(img, x1 + 10, y1 + 10, highlighted ? 5.6 : 4.8);
  if (highlighted) {
    // A small red pennant on a pin beside the ball marks the chosen item.
    for (int yy = y1 + 4; yy <= y1 + 15; ++yy)
      img.set(x1 + 15, yy, POLE);
    for (int k = 0; k < 4; ++k)
      for (int yy = y1 + 4 + k / 2; yy <= y1 + 9 - k / 2 - (k > 1 ? 1 : 0); ++yy)
        img.set(x1 + 14 - k, yy, k < 2 ? FLAG : FLAG_DARK);
  }
}

// Water in the cycled colours: the shade steps one colour index per 2 pixels along the flow, so
// the rotation makes the waves run to the right (or, for `ripple`, spread out from the centre).
uint8_t water_index(double phase) {
  // A negative number has a negative remainder in C++, and the creek's phase can drop below 0 at
  // its left end. Adding the count and reducing again folds it into 0..5: phase -0.5 floors to -1,
  // becomes 5 and gives index 133.
  const int k = ((int(std::floor(phase)) % MENU_CYCLE_COUNT) + MENU_CYCLE_COUNT) % MENU_CYCLE_COUNT;
  return uint8_t(MENU_CYCLE_FIRST + k);
}

// Fills x1..x2 by y1..y2, corners included, and puts the frame in the two pixels outside, so the
// caller must leave that margin. The distances inside are mostly fixed pixels, not fractions of
// the rectangle, so resizing it does not scale the view.
void scene(Image &img, int x1, int y1, int x2, int y2) {
  // A golden frame around a small course view: sky, hills, a green with its flag and a pond.
  img.frame(x1 - 2, y1 - 2, x2 + 2, y2 + 2, SHADOW);
  img.frame(x1 - 1, y1 - 1, x2 + 1, y2 + 1, GOLD_FIRST + 12);
  const double horizon = y1 + 34;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      // t is 0 on the top row and 1 at the horizon. The tests below overwrite c in turn, so the
      // last one that holds decides the pixel.
      const double t = (y - y1) / (horizon - y1);
      uint8_t c = uint8_t(SKY_FIRST + clampi(int(std::floor(t * (SKY_COUNT - 1) + bayer4(x, y))), 0,
                                             SKY_COUNT - 1));
      const double hill =
          horizon - 6 - 6 * std::sin((x - x1) / 13.0) - 3 * std::sin((x - x1) / 5.3);
      if (y >= hill)
        c = uint8_t(HILL_FIRST + clampi(int((y - hill) / 3 + bayer4(x, y)), 0, 3));
      const double trees = horizon + 2 - 3 * std::abs(std::sin((x - x1) * 0.9)) -
                           2 * std::abs(std::sin((x - x1) * 0.37));
      if (y >= trees && y < horizon + 5)
        c = uint8_t(TREE_FIRST +
                    clampi(int((x * 7 + y * 3) % 5 == 0) + (y - int(trees)) / 2, 0, 3));
      if (y >= horizon + 5) {
        const double t2 = double(y - horizon - 5) / (y2 - horizon - 5);
        c = uint8_t(GRASS_FIRST + clampi(int(std::floor(t2 * 3.5 + bayer4(x, y))), 0, 3));
      }
      img.set(x, y, c);
    }
  // The putting green, a bunker, the pond.
  const double gx = x1 + 50, gy = horizon + 18;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      // Dividing each distance by a half-axis turns the ellipse into a unit circle: g is below 1
      // within 22 pixels to each side and 8 up or down. Bunker and pond use the same test.
      const double g = std::hypot((x - gx) / 22.0, (y - gy) / 8.0);
      if (g < 1)
        img.set(x, y, uint8_t(GRASS_FIRST + (g < 0.6 ? 0 : 1) - 0));
      if (g < 1 && g >= 0.6 && bayer4(x, y) > 0.5)
        img.set(x, y, GRASS_FIRST);
      const double b = std::hypot((x - (gx - 27)) / 8.0, (y - (gy + 5)) / 3.5);
      if (b < 1)
        img.set(x, y, b < 0.6 ? SAND : SAND + 1);
      const double px = x1 + 28, py = y2 - 18;
      const double p = std::hypot((x - px) / 26.0, (y - py) / 11.0);
      if (p < 1.12 && p >= 1)
        img.set(x, y, uint8_t(BANK_FIRST + clampi(int((y - py + 11) / 6), 0, 3)));
      // Equal phases form ellipses round the pond's centre: 12 pixels to the side gives about 2.18
      // and 5 rows down gives 2, and both floor to index 130.
      if (p < 1)
        img.set(x, y, water_index(std::hypot((x - px) / 2.2, (y - py)) / 2.5));
    }
  // The flag on the green.
  const int fx = int(gx) + 6, fy = int(gy);
  img.set(fx - 1, fy + 1, CUP);
  img.set(fx, fy + 1, CUP);
  for (int y = fy - 22; y <= fy; ++y)
    img.set(fx, y, POLE);
  // Each third column trims a row from top and bottom, so the pennant tapers from 9 rows at the
  // pole to 3 at its tip.
  for (int k = 0; k < 11; ++k)
    for (int y = fy - 22 + k / 3; y <= fy - 14 - k / 3; ++y)
      img.set(fx + 1 + k, y, k > 7 ? FLAG_DARK : FLAG);
}

} // namespace

Palette menu_palette() {
  Palette p;
  for (int i = 0; i < 16; ++i)
    p.Entry[size_t(i)] = {ega[i][0], ega[i][1], ega[i][2]};
  const double bg_top[3] = {8, 16, 44}, bg_bottom[3] = {10, 58, 52};
  ramp(p, BG_FIRST, BG_COUNT, bg_top, bg_bottom);
  p.set8(PANEL, 14, 30, 40);
  p.set8(PANEL_EDGE_LIGHT, 92, 132, 128);
  p.set8(PANEL_EDGE_DARK, 4, 10, 16);
  p.set8(SEPARATOR, 28, 54, 62);
  p.set8(LABEL, 244, 238, 216);
  p.set8(SHADOW, 4, 8, 14);
  p.set8(HINT, 150, 176, 180);
  p.set8(HINT_KEY, 250, 214, 110);
  const double gold_dark[3] = {96, 44, 8}, gold_light[3] = {255, 248, 196};
  // Runs dark to light, the reverse of the button faces and grass; title and the scene's frame
  // rely on high offsets being bright.
  ramp(p, GOLD_FIRST, GOLD_COUNT, gold_dark, gold_light);
  p.set8(PLAIN_OUTLINE, 6, 14, 12);
  p.set8(PLAIN_LIGHT, 128, 178, 132);
  p.set8(PLAIN_DARK, 22, 52, 34);
  const double face_top[3] = {70, 128, 78}, face_bottom[3] = {40, 92, 54};
  ramp(p, PLAIN_FACE, 8, face_top, face_bottom);
  p.set8(BALL_FIRST, 255, 255, 255);
  p.set8(BALL_FIRST + 1, 226, 230, 236);
  p.set8(BALL_FIRST + 2, 186, 192, 204);
  p.set8(BALL_FIRST + 3, 138, 146, 164);
  p.set8(DIMPLE, 200, 206, 216);
  p.set8(HI_OUTLINE, 60, 26, 0);
  p.set8(HI_LIGHT, 255, 244, 176);
  p.set8(HI_DARK, 160, 84, 10);
  const double hi_top[3] = {255, 214, 74}, hi_bottom[3] = {232, 136, 22};
  ramp(p, HI_FACE, 8, hi_top, hi_bottom);
  const double sky_top[3] = {60, 110, 200}, sky_bottom[3] = {206, 224, 244};
  ramp(p, SKY_FIRST, SKY_COUNT, sky_top, sky_bottom);
  const double hill_a[3] = {92, 126, 150}, hill_b[3] = {64, 110, 86};
  ramp(p, HILL_FIRST, 4, hill_a, hill_b);
  const double grass_a[3] = {126, 206, 96}, grass_b[3] = {50, 126, 44};
  ramp(p, GRASS_FIRST, 4, grass_a, grass_b);
  // The six cycled water colours: deep, mid, light, a crest of foam, light, mid.
  p.set8(128, 18, 62, 140);
  // The cycle joins the last entry to the first, so the order forms one whole wave, with 133
  // leading back to 128. Swapping entries would break the wave as it moves.
  p.set8(129, 28, 88, 170);
  p.set8(130, 48, 122, 198);
  p.set8(131, 170, 216, 244);
  p.set8(132, 70, 148, 214);
  p.set8(133, 32, 100, 180);
  const double tree_a[3] = {20, 60, 30}, tree_b[3] = {50, 100, 50};
  ramp(p, TREE_FIRST, 4, tree_a, tree_b);
  p.set8(SAND, 240, 226, 170);
  p.set8(SAND + 1, 204, 180, 120);
  p.set8(FLAG, 232, 40, 28);
  p.set8(FLAG_DARK, 150, 20, 18);
  p.set8(POLE, 240, 240, 236);
  p.set8(CUP, 10, 10, 10);
  const double bank_a[3] = {110, 150, 70}, bank_b[3] = {120, 96, 60};
  ramp(p, BANK_FIRST, 4, bank_a, bank_b);
  return p;
}

// Small pictures at the right end of each item's row, 24 x 16 with the top-left corner at
// (x, y): what the tool works on.
void landscape(Image &img, int x, int y, int w, int h) {
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      uint8_t c = uint8_t(SKY_FIRST + clampi(yy * SKY_COUNT / h, 0, SKY_COUNT - 1));
      // Rows count downwards, so min picks the higher of two triangular hills. In the 24 x 9 strip
      // the summits are at column 8, row 2 and column 18, row 3.
      const int peak = std::abs(xx - w / 3) + h / 4, peak2 = std::abs(xx - 3 * w / 4) + h / 3;
      if (yy >= std::min(peak, peak2))
        c = uint8_t(HILL_FIRST + clampi((yy - std::min(peak, peak2)) / 2, 0, 1));
      if (yy >= h - 3)
        c = uint8_t(GRASS_FIRST + (yy == h - 3 ? 1 : 2));
      img.set(x + xx, y + yy, c);
    }
  img.frame(x - 1, y - 1, x + w, y + h, SHADOW);
}

void arrow(Image &img, int x, int y, int length, bool right) {
  for (int k = 0; k < length; ++k)
    img.set(right ? x + k : x + length - 1 - k, y, HINT_KEY);
  for (int k = 1; k <= 2; ++k) {
    const int tip = right ? x + length - 1 - k : x + k;
    img.set(tip, y - k, HINT_KEY);
    img.set(tip, y + k, HINT_KEY);
  }
}

// item follows the same order as the labels in draw_menu, so reordering the menu means changing
// both. Values outside 1..7 draw nothing.
void icon(Image &img, int item, int x, int y) {
  switch (item) {
  case 1: { // a chart of swatches
    const uint8_t swatches[12] = {FLAG,
                                  uint8_t(GOLD_FIRST + 12),
                                  uint8_t(GRASS_FIRST + 1),
                                  uint8_t(SKY_FIRST + 2),
                                  SAND,
                                  uint8_t(TREE_FIRST + 1),
                                  uint8_t(BALL_FIRST),
                                  uint8_t(HI_FACE + 4),
                                  uint8_t(SKY_FIRST + 6),
                                  uint8_t(HILL_FIRST),
                                  uint8_t(GRASS_FIRST + 3),
                                  uint8_t(BANK_FIRST + 3)};
    img.fill_rect(x + 1, y, x + 22, y + 15, SHADOW);
    for (int k = 0; k < 12; ++k) {
      const int sx = x + 2 + (k % 4) * 5, sy = y + 1 + (k / 4) * 5;
      img.fill_rect(sx, sy, sx + 3, sy + 3, swatches[k]);
    }
    break;
  }
  case 2:
  case 3: // the horizon strip, made from a picture or turned back into one
    landscape(img, x, y + 1, 24, 9);
    arrow(img, x + 6, y + 14, 12, item == 2);
    break;
  case 4: { // the course plan: fairways through woods, a lake
    for (int yy = 0; yy < 16; ++yy)
      for (int xx = 0; xx < 24; ++xx) {
        uint8_t c = uint8_t(TREE_FIRST + ((xx * 3 + yy * 5) % 7 < 3 ? 0 : 1));
        // Integer division lowers the fairway in steps, three rows thick and one row down for
        // every four columns: at xx = 8 it covers rows 5 to 7.
        if (std::abs(yy - 4 - xx / 4) < 2 && xx > 2 && xx < 21)
          c = uint8_t(GRASS_FIRST + 1);
        if (std::abs(xx - 17 + yy / 3) < 2 && yy > 7 && yy < 15)
          c = uint8_t(GRASS_FIRST + 1);
        if (std::hypot((xx - 6) / 4.0, (yy - 12) / 2.5) < 1)
          c = uint8_t(SKY_FIRST + 1);
        img.set(x + xx, y + yy, c);
      }
    img.frame(x - 1, y - 1, x + 24, y + 16, SHADOW);
    break;
  }
  case 5: { // a hole: fairway, green and flag
    for (int yy = 0; yy < 16; ++yy)
      for (int xx = 0; xx < 24; ++xx) {
        uint8_t c = uint8_t(GRASS_FIRST + 3);
        if (std::abs(yy - 10 + xx / 8) < 3 && xx > 1)
          c = uint8_t(GRASS_FIRST + 1);
        if (std::hypot((xx - 18) / 4.5, (yy - 8) / 3.0) < 1)
          c = GRASS_FIRST;
        if (std::hypot((xx - 12) / 2.0, (yy - 13) / 1.3) < 1)
          c = SAND;
        img.set(x + xx, y + yy, c);
      }
    img.frame(x - 1, y - 1, x + 24, y + 16, SHADOW);
    for (int yy = y + 1; yy <= y + 8; ++yy)
      img.set(x + 18, yy, POLE);
    img.fill_rect(x + 19, y + 1, x + 22, y + 3, FLAG);
    break;
  }
  case 6: // a diskette
    img.fill_rect(x + 4, y, x + 19, y + 15, 1);
    img.frame(x + 4, y, x + 19, y + 15, SHADOW);
    img.fill_rect(x + 8, y + 1, x + 15, y + 5, 7);
    img.fill_rect(x + 13, y + 2, x + 14, y + 4, 8);
    img.fill_rect(x + 7, y + 8, x + 16, y + 14, 15);
    for (int k = 0; k < 3; ++k)
      for (int xx = x + 8; xx <= x + 15; ++xx)
        img.set(xx, y + 9 + 2 * k, 7);
    break;
  case 7: // a door left open, the way out
    img.fill_rect(x + 5, y, x + 16, y + 15, SHADOW);
    img.fill_rect(x + 6, y + 1, x + 15, y + 15, uint8_t(SKY_FIRST + 5));
    // The door leaf widens by a pixel every six rows, from 4 pixels at the top to 6 at the bottom,
    // so it looks swung open.
    for (int yy = y + 1; yy <= y + 15; ++yy)
      for (int xx = x + 6; xx <= x + 9 + (yy - y) / 6; ++xx)
        img.set(xx, yy, uint8_t(BANK_FIRST + 3));
    img.set(x + 9, y + 8, HINT_KEY);
    arrow(img, x + 12, y + 8, 11, true);
    break;
  }
}

Image draw_menu() {
  // menu_art_file puts a fixed length of 64000 in front of these pixels, so the picture must stay
  // 320 x 200.
  Image img(320, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      img.set(x, y,
              uint8_t(BG_FIRST +
                      clampi(int(std::floor(y * (BG_COUNT - 1) / 199.0 + bayer4(x, y) - 0.5)), 0,
                             BG_COUNT - 1)));

  // The panel behind buttons and labels.
  img.fill_rect(97, 1, 316, 185, PANEL);
  img.frame(96, 0, 317, 186, PANEL_EDGE_DARK);
  for (int x = 97; x <= 316; ++x)
    img.set(x, 1, PANEL_EDGE_LIGHT);
  for (int y = 1; y <= 185; ++y)
    img.set(97, y, PANEL_EDGE_LIGHT);

  static const char *labels[7] = {"Palette editor",
                                  "Background from PCX",
                                  "Background to PCX",
                                  "Land plot",
                                  "Hole terrain",
                                  "Change drive",
                                  "Exit"};
  for (int item = 1; item <= 7; ++item) {
    // Rows are 26 pixels apart, from y = 5 to y = 161, so the last button ends at 181, inside the
    // panel. Item 1 is drawn as chosen.
    const int y = menu_button_y(item);
    button(img, y, item == 1);
    shadowed_text(img, 131, y + 7, labels[item - 1], LABEL);
    icon(img, item, 287, y + 3);
    // The dotted line falls between buttons, which end at y + 20 and start again at y + 26. After
    // item 7 it would land on row 185, the panel's last, so it is left out.
    if (item < 7)
      for (int x = 128; x <= 310; ++x)
        if (x % 2 == 0)
          img.set(x, y + 24, SEPARATOR);
  }

  title(img, 6, 6, "TESSERA", 2);
  const char *sub1 = "course art", *sub2 = "toolkit";
  shadowed_text(img, 48 - text_width(sub1) / 2, 30, sub1, HINT_KEY);
  shadowed_text(img, 48 - text_width(sub2) / 2, 40, sub2, HINT_KEY);
  scene(img, 9, 54, 86, 146);

  shadowed_text(img, 8, 158, "Arrows", HINT_KEY);
  shadowed_text(img, 50, 158, "move", HINT);
  shadowed_text(img, 8, 168, "Enter", HINT_KEY);
  shadowed_text(img, 50, 168, "start", HINT);
  shadowed_text(img, 8, 178, "Esc", HINT_KEY);
  shadowed_text(img, 50, 178, "leave", HINT);

  // The creek along the bottom edge, its bank above it.
  for (int x = 0; x < 320; ++x) {
    const int bank = 189 + int(std::floor(1.2 * std::sin(x / 11.0) + 0.6 * std::sin(x / 4.1)));
    // Row bank - 1 gets bank shade 0 or 1 and row bank gets 2 or 3, the dither choosing within
    // each pair. Below them the water steps one colour about every 3 pixels, and the sine term
    // bends the crests.
    for (int y = bank - 1; y < 200; ++y) {
      if (y < bank + 1)
        img.set(x, y, uint8_t(BANK_FIRST + (y - bank + 1) * 2 + (bayer4(x, y) > 0.5)));
      else
        img.set(x, y, water_index(x / 3.0 + 1.6 * std::sin(y * 0.55 + x / 19.0)));
    }
  }
  return img;
}

} // namespace gen
