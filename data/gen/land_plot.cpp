// The demo course's land plot, 240 x 120: the whole course seen from above, the eighteen holes
// winding through woods around two lakes, with the clubhouse and the cart paths in the greys.
#include <cmath>
#include <vector>

#include "data/gen/course.h"
#include "data/gen/noise.h"

namespace gen {

namespace {

struct Segment {
  double Tx, Ty, Gx, Gy; // tee and green
  double Bend;           // sideways pull of the fairway's middle
};

// Front nine on the left, back nine on the right, both starting and ending at the clubhouse.
const Segment plot_holes[18] = {
    {112, 96, 78, 76, 4},  {72, 70, 36, 80, -5},   {28, 88, 10, 52, 6},   {14, 44, 24, 10, -4},
    {34, 8, 80, 18, 5},    {86, 26, 66, 42, 0},    {56, 50, 86, 54, -6},  {94, 46, 92, 12, 4},
    {108, 14, 106, 86, 3}, {128, 96, 158, 80, -4}, {166, 74, 210, 88, 6}, {220, 98, 232, 60, -5},
    {228, 50, 206, 16, 6}, {196, 8, 160, 10, -4},  {152, 18, 172, 36, 0}, {182, 46, 146, 58, 6},
    {144, 50, 146, 22, 0}, {126, 20, 130, 86, -3}};

// Distance from (x, y) to the hole's fairway line (a curve bent by `bend`), and how far along.
double hole_distance(const Segment &s, double x, double y, double *along) {
  const double len = std::hypot(s.Gx - s.Tx, s.Gy - s.Ty);
  const double mx = (s.Tx + s.Gx) / 2 - (s.Gy - s.Ty) / len * s.Bend * 2;
  const double my = (s.Ty + s.Gy) / 2 + (s.Gx - s.Tx) / len * s.Bend * 2;
  double best = 1e18;
  for (int k = 0; k <= 60; ++k) {
    const double t = k / 60.0, u = 1 - t;
    const double px = u * u * s.Tx + 2 * u * t * mx + t * t * s.Gx;
    const double py = u * u * s.Ty + 2 * u * t * my + t * t * s.Gy;
    const double d2 = (x - px) * (x - px) + (y - py) * (y - py);
    if (d2 < best) {
      best = d2;
      *along = t;
    }
  }
  return std::sqrt(best);
}

double segment_distance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
  t = clampd(t, 0, 1);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// The cart paths: from each green to the next hole's tee, and from the ninth and last greens
// back to the clubhouse.
bool on_path(int x, int y) {
  for (int k = 0; k < 18; ++k) {
    const Segment &from = plot_holes[k];
    double tx = (k == 8 || k == 17) ? 119 : plot_holes[k + 1].Tx;
    double ty = (k == 8 || k == 17) ? 104 : plot_holes[k + 1].Ty;
    const double gx = from.Gx + (k % 2 ? -4 : 4), gy = from.Gy + 4;
    if (segment_distance(x, y, gx, gy, tx, ty) < 0.55 && std::hypot(x - tx, y - ty) > 2 &&
        std::hypot(x - from.Gx, y - from.Gy) > 4.5)
      return true;
  }
  return false;
}

} // namespace

Image draw_land_plot() {
  constexpr int w = 240, h = 120;
  const uint64_t seed = 424242;
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double ground = GROUND_LEVEL + 5 * fbm(x / 80.0, y / 60.0, seed, 3);
      const double dither = bayer4(x, y);
      const double edge = fbm(x / 6.0, y / 6.0, seed + 1, 2);
      int cls = ROUGH;
      double level = ground;

      double corridor = 1e9, fairway = 1e9, green = 1e9, tee = 1e9;
      for (const Segment &s : plot_holes) {
        double t = 0;
        const double d = hole_distance(s, x, y, &t);
        corridor = std::min(corridor, d);
        if (t > 0.25 && t < 0.92)
          fairway = std::min(fairway, d);
        green = std::min(green, std::hypot(x - s.Gx, y - s.Gy));
        tee = std::min(tee, std::max(std::abs(x - s.Tx), std::abs(y - s.Ty)));
      }
      // Woods fill the land between the holes.
      if (corridor > 7.5 + 2.5 * edge && fbm(x / 14.0, y / 14.0, seed + 2, 3) > -0.35) {
        cls = TREES;
        level = ground + 7 * value_noise(x / 1.6, y / 1.6, seed + 3) - 1;
      }
      // Two lakes.
      const double lake1 = std::hypot((x - 58) / 17.0, (y - 104) / 8.0) + 0.15 * edge;
      const double lake2 = std::hypot((x - 188) / 15.0, (y - 106) / 8.0) + 0.15 * edge;
      const double lake = std::min(lake1, lake2);
      if (lake < 1) {
        cls = WATER;
        level = GROUND_LEVEL - 2 - 3 * std::sqrt(1 - lake);
      }
      if (fairway < 3.2 + 0.6 * edge) {
        cls = FAIRWAY;
        level = ground;
      }
      if (green < 3.6) {
        cls = GREEN;
        level = ground + 0.4;
      }
      // A bunker beside every green.
      for (int k = 0; k < 18; ++k) {
        const Segment &s = plot_holes[k];
        const double bx = s.Gx + (k % 2 ? 4.5 : -4.5), by = s.Gy + (k % 3 ? 3.5 : -3.5);
        if (std::hypot((x - bx) / 2.2, (y - by) / 1.5) < 1) {
          cls = BUNKER;
          level = ground - 2;
        }
      }
      if (tee <= 1.5) {
        cls = GREEN;
        level = ground + 2;
      }
      int index = terrain_index(cls, int(std::floor(level + dither)));
      // The clubhouse with its car park, and the cart path along the holes' sides.
      if (x >= 112 && x <= 126 && y >= 104 && y <= 113) {
        const bool roof_ridge = y == 108 || y == 109;
        index = grey_index(roof_ridge ? 15 : (y < 108 ? 12 : 7));
      } else if (x >= 100 && x <= 138 && y >= 116 && y <= 119) {
        index = grey_index((x % 4 == 0) ? 10 : 5);
      } else if (on_path(x, y)) {
        index = grey_index(9);
      } else if (x >= 117 && x <= 121 && y > 113 && y < 116) {
        index = grey_index(9);
      }
      img.set(x, y, uint8_t(index));
    }
  return img;
}

} // namespace gen
