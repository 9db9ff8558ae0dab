// The demo course's eighteen hole pictures, 240 x 80, seen from above with the tee on the left
// and the green on the right. Each pixel's palette index is a terrain class and an elevation
// level (see course.h); the ground's height comes from smooth noise, so the shading of each
// class shows the slopes the converter turns into elevations.
#include <cmath>
#include <vector>

#include "data/gen/course.h"
#include "data/gen/noise.h"

namespace gen {

namespace {

constexpr int W = 240, H = 80;

enum Water {
  NO_WATER,
  POND_BEFORE_GREEN,
  LAKE_BELOW,
  CREEK_ACROSS,
  POND_BESIDE,
  LAKE_ABOVE,
  ISLAND_GREEN
};

struct HoleSpec {
  int par;
  double tee_y, green_y;
  double bend; // sideways pull of the fairway's middle, pixels
  Water water;
  int green_bunkers;
  int fairway_bunkers;
  double relief; // height of the rolling ground, levels
  double tilt;   // rise from tee to green, levels
};

const HoleSpec holes[18] = {
    {4, 42, 36, 10, NO_WATER, 2, 1, 4.0, 1.5},
    {3, 40, 42, 0, POND_BEFORE_GREEN, 2, 0, 3.0, -1.0},
    {5, 46, 34, -14, CREEK_ACROSS, 3, 2, 4.5, 2.0},
    {4, 36, 44, 12, LAKE_BELOW, 2, 1, 3.5, 0.0},
    {4, 40, 40, -10, NO_WATER, 3, 2, 5.5, 3.0},
    {3, 44, 36, 0, LAKE_ABOVE, 3, 0, 3.0, 1.0},
    {4, 34, 46, -8, POND_BESIDE, 2, 1, 4.0, -2.0},
    {5, 40, 40, 16, NO_WATER, 3, 3, 5.0, 1.0},
    {4, 46, 38, -12, POND_BEFORE_GREEN, 1, 1, 3.5, 0.5},
    {4, 38, 42, 14, CREEK_ACROSS, 2, 1, 4.5, -1.5},
    {3, 42, 38, 0, NO_WATER, 4, 0, 4.0, 2.5},
    {5, 36, 44, -16, LAKE_BELOW, 2, 2, 4.0, 0.0},
    {4, 44, 34, 8, LAKE_ABOVE, 2, 1, 5.0, 1.5},
    {4, 40, 40, -6, POND_BESIDE, 3, 2, 3.5, -1.0},
    {3, 38, 42, 0, ISLAND_GREEN, 1, 0, 2.5, 0.0},
    {5, 44, 38, 12, CREEK_ACROSS, 3, 2, 5.0, 2.0},
    {4, 36, 40, -14, NO_WATER, 2, 2, 6.0, 3.5},
    {4, 42, 40, 10, LAKE_BELOW, 3, 1, 4.0, -0.5},
};

struct Point {
  double x, y;
};

// The fairway's middle line from tee to green, as points along a quadratic curve.
std::vector<Point> centre_line(Point tee, Point green, double bend) {
  std::vector<Point> pts;
  const Point mid{(tee.x + green.x) / 2, (tee.y + green.y) / 2 + bend * 3};
  for (int k = 0; k <= 240; ++k) {
    const double t = k / 240.0, u = 1 - t;
    pts.push_back({u * u * tee.x + 2 * u * t * mid.x + t * t * green.x,
                   u * u * tee.y + 2 * u * t * mid.y + t * t * green.y});
  }
  return pts;
}

struct Nearest {
  double dist, t;
};

Nearest nearest(const std::vector<Point> &line, double x, double y, size_t from = 0,
                size_t to = 0) {
  if (to == 0)
    to = line.size();
  double best_d2 = 1e18;
  size_t best_k = from;
  for (size_t k = from; k < to; ++k) {
    const double dx = line[k].x - x, dy = line[k].y - y, d2 = dx * dx + dy * dy;
    if (d2 < best_d2) {
      best_d2 = d2;
      best_k = k;
    }
  }
  return {std::sqrt(best_d2), double(best_k) / double(line.size() - 1)};
}

// Distance-like measure to an ellipse rotated by `angle`: below 1 inside, 1 on its edge.
double ellipse(double x, double y, double cx, double cy, double rx, double ry, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = x - cx, dy = y - cy;
  const double u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
  return std::sqrt(u * u + v * v);
}

struct Bunker {
  double x, y, rx, ry, angle;
};

} // namespace

Image draw_hole(int number) {
  const HoleSpec &spec = holes[number - 1];
  const uint64_t seed = 1000 + uint64_t(number) * 7919;
  Rng rng(seed);

  const double tee_x = spec.par == 3 ? 42 : (spec.par == 4 ? 20 : 12);
  const double green_x = spec.par == 3 ? 196 : (spec.par == 4 ? 210 : 218);
  const Point tee{tee_x, spec.tee_y}, green{green_x, spec.green_y};
  const std::vector<Point> line = centre_line(tee, green, spec.bend);
  const double fairway_from = spec.par == 3 ? 2.0 : (spec.par == 4 ? 0.22 : 0.14);
  const double green_rx = 12 + rng.range(0, 2.5), green_ry = 8.5 + rng.range(0, 1.5);
  const double green_angle = rng.range(-0.4, 0.4);

  // Bunkers: around the green at spread angles, and beside the fairway further out.
  std::vector<Bunker> bunkers;
  for (int b = 0; b < spec.green_bunkers; ++b) {
    const double a = -2.4 + b * (4.8 / std::max(1, spec.green_bunkers - 1)) + rng.range(-0.3, 0.3);
    const double r = 1.25;
    bunkers.push_back({green.x - std::cos(a) * green_rx * r * (b % 2 ? 1.0 : 1.1),
                       green.y + std::sin(a) * green_ry * r * 1.15, 5.5 + rng.range(0, 2),
                       3 + rng.range(0, 1.2), rng.range(-0.8, 0.8)});
  }
  for (int b = 0; b < spec.fairway_bunkers; ++b) {
    const double t = 0.5 + 0.13 * b + rng.range(-0.04, 0.04);
    const Point p = line[size_t(t * 240)];
    const double side = (b + number) % 2 ? 1 : -1;
    bunkers.push_back({p.x + rng.range(-4, 4), p.y + side * 12.5, 6 + rng.range(0, 3),
                       2.8 + rng.range(0, 1), rng.range(-0.3, 0.3)});
  }

  // Tree crowns: clumps away from the line of play.
  struct Crown {
    double x, y, r;
  };
  std::vector<Crown> crowns;
  for (int k = 0; k < 420 && crowns.size() < 70; ++k) {
    const double x = rng.range(0, W), y = rng.range(0, H);
    const Nearest n = nearest(line, x, y);
    if (n.dist < 20 || std::hypot(x - green.x, y - green.y) < 26 ||
        std::hypot(x - tee.x, y - tee.y) < 14)
      continue;
    if (lattice(int64_t(x / 30), int64_t(y / 20), seed + 5) < 0.45)
      continue;
    crowns.push_back({x, y, 3 + rng.range(0, 2.5)});
  }

  Image img(W, H);
  const double water_level_shift = -2.0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double ground = GROUND_LEVEL + spec.relief * fbm(x / 70.0, y / 45.0, seed, 3) +
                            spec.tilt * (x - W / 2.0) / W;
      const double dither = bayer4(x, y);
      const double edge = 2.2 * fbm(x / 9.0, y / 9.0, seed + 1, 2); // ragged edges
      const Nearest n = nearest(line, x, y);
      int cls = ROUGH;
      // Rough is uneven: a fine grain of less than a level on the rolling ground.
      double level = ground + 0.9 * (value_noise(x / 2.0, y / 2.0, seed + 4) - 0.5);

      // Woods along the top and bottom edges and the crowns.
      const double wood =
          std::min(double(y), double(H - 1 - y)) - 7 - 5 * fbm(x / 25.0, 0, seed + 2);
      double crown_top = -1;
      for (const Crown &c : crowns) {
        if (std::abs(x - c.x) > c.r || std::abs(y - c.y) > c.r)
          continue;
        const double d = std::hypot(x - c.x, y - c.y) / c.r;
        if (d < 1) {
          // Lit from the upper left: the crown is brightest off its centre towards the light.
          const double lx = (x - c.x) / c.r + 0.35, ly = (y - c.y) / c.r + 0.35;
          crown_top = std::max(crown_top, clampd(1 - 0.8 * (lx * lx + ly * ly), 0, 1));
        }
      }
      if (wood < 0 && n.dist > 16) {
        cls = TREES;
        level = ground + 0.5 + 5 * value_noise(x / 2.5, y / 2.5, seed + 3);
      }
      if (crown_top >= 0) {
        cls = TREES;
        level = ground + 0.5 + 6 * crown_top;
      }

      // Water.
      double water = 9;
      switch (spec.water) {
      case POND_BEFORE_GREEN:
        water = ellipse(x, y, green.x - green_rx - 17, green.y + 3, 13, 11, 0.3);
        break;
      case LAKE_BELOW:
        water =
            ellipse(x, y, 128 + 4 * spec.bend, H + 6, 70, 26 + 3 * std::sin(x / 23.0 + number), 0);
        break;
      case LAKE_ABOVE:
        water = ellipse(x, y, 140 - 3 * spec.bend, -6, 64, 25 + 3 * std::sin(x / 19.0 + number), 0);
        break;
      case CREEK_ACROSS: {
        const double cx = tee.x + (green.x - tee.x) * 0.58 + 5 * std::sin(y / 9.0 + number);
        water = std::abs(x - cx) / 3.2;
        break;
      }
      case POND_BESIDE: {
        const Point p = line[120];
        water = ellipse(x, y, p.x + 6, p.y + (spec.bend >= 0 ? -21 : 21), 16, 8, 0.2);
        break;
      }
      case ISLAND_GREEN: // the green alone in a lake, reached over the water from the tee
        water = ellipse(x, y, green.x - 6, green.y, 44, 30, 0.1);
        if (ellipse(x, y, green.x, green.y, green_rx, green_ry, green_angle) < 1.4 + 0.05 * edge)
          water = 9; // a collar of fairway around the green

        break;
      case NO_WATER:
        break;
      }
      water += edge * 0.04;

      const Nearest f = nearest(line, x, y, size_t(fairway_from * 240), 236);
      const double half_width = 9.5 + 2 * std::sin(f.t * 9 + number) + edge * 1.2 -
                                5 * smoothstep(fairway_from + 0.12, fairway_from, f.t);
      // Par 5s: a band of rough splits the fairway before the second shot.
      const double split_x = line[118].x + 4 * std::sin(y / 6.0 + number) + 1.5 * edge;
      const bool split = spec.par == 5 && spec.water != CREEK_ACROSS && std::abs(x - split_x) < 5;
      const bool on_fairway = fairway_from < 1 && f.dist < half_width && !split;
      const double g =
          ellipse(x, y, green.x, green.y, green_rx, green_ry, green_angle) + 0.05 * edge;
      if (on_fairway || g < 1.35) {
        cls = FAIRWAY;
        level = ground;
      }
      if (water < 1) {
        cls = WATER;
        level = GROUND_LEVEL + water_level_shift - 5 * std::sqrt(1 - water);
      }
      if (g < 1) {
        cls = GREEN;
        level = ground + 0.4;
      }
      for (const Bunker &b : bunkers) {
        const double e = ellipse(x, y, b.x, b.y, b.rx, b.ry, b.angle) + 0.06 * edge;
        if (e < 1) {
          cls = BUNKER;
          level = ground - 1 - 1.5 * (1 - e);
        }
      }
      // Tee boxes: the back tee and, on longer holes, a forward one.
      const bool back_tee = std::abs(x - tee.x) <= 4 && std::abs(y - tee.y) <= 3;
      const bool fore_tee =
          spec.par > 3 && std::abs(x - tee.x - 14) <= 3 && std::abs(y - line[12].y) <= 2;
      if (back_tee || fore_tee) {
        cls = GREEN;
        level = GROUND_LEVEL + spec.relief * fbm(tee.x / 70.0, tee.y / 45.0, seed, 3) +
                spec.tilt * (tee.x - W / 2.0) / W + 2;
      }
      img.set(x, y, terrain_index(cls, int(std::floor(level + dither))));
    }
  return img;
}

} // namespace gen
