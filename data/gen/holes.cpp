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

enum Water { NoWater, PondBeforeGreen, LakeBelow, CreekAcross, PondBeside, LakeAbove, IslandGreen };

struct HoleSpec {
  int Par;
  double TeeY, GreenY;
  double Bend; // sideways pull of the fairway's middle, pixels
  Water WaterKind;
  int GreenBunkers;
  int FairwayBunkers;
  double Relief; // height of the rolling ground, levels
  double Tilt;   // rise from tee to green, levels
};

const HoleSpec holes[18] = {
    {4, 42, 36, 10, NoWater, 2, 1, 4.0, 1.5},
    {3, 40, 42, 0, PondBeforeGreen, 2, 0, 3.0, -1.0},
    {5, 46, 34, -14, CreekAcross, 3, 2, 4.5, 2.0},
    {4, 36, 44, 12, LakeBelow, 2, 1, 3.5, 0.0},
    {4, 40, 40, -10, NoWater, 3, 2, 5.5, 3.0},
    {3, 44, 36, 0, LakeAbove, 3, 0, 3.0, 1.0},
    {4, 34, 46, -8, PondBeside, 2, 1, 4.0, -2.0},
    {5, 40, 40, 16, NoWater, 3, 3, 5.0, 1.0},
    {4, 46, 38, -12, PondBeforeGreen, 1, 1, 3.5, 0.5},
    {4, 38, 42, 14, CreekAcross, 2, 1, 4.5, -1.5},
    {3, 42, 38, 0, NoWater, 4, 0, 4.0, 2.5},
    {5, 36, 44, -16, LakeBelow, 2, 2, 4.0, 0.0},
    {4, 44, 34, 8, LakeAbove, 2, 1, 5.0, 1.5},
    {4, 40, 40, -6, PondBeside, 3, 2, 3.5, -1.0},
    {3, 38, 42, 0, IslandGreen, 1, 0, 2.5, 0.0},
    {5, 44, 38, 12, CreekAcross, 3, 2, 5.0, 2.0},
    {4, 36, 40, -14, NoWater, 2, 2, 6.0, 3.5},
    {4, 42, 40, 10, LakeBelow, 3, 1, 4.0, -0.5},
};

struct Point {
  double X, Y;
};

// The fairway's middle line from tee to green, as points along a quadratic curve.
std::vector<Point> centre_line(Point tee, Point green, double bend) {
  std::vector<Point> pts;
  const Point mid{(tee.X + green.X) / 2, (tee.Y + green.Y) / 2 + bend * 3};
  for (int k = 0; k <= 240; ++k) {
    const double t = k / 240.0, u = 1 - t;
    pts.push_back({u * u * tee.X + 2 * u * t * mid.X + t * t * green.X,
                   u * u * tee.Y + 2 * u * t * mid.Y + t * t * green.Y});
  }
  return pts;
}

struct Nearest {
  double Dist, T;
};

Nearest nearest(const std::vector<Point> &line, double x, double y, size_t from = 0,
                size_t to = 0) {
  if (to == 0)
    to = line.size();
  double best_d2 = 1e18;
  size_t best_k = from;
  for (size_t k = from; k < to; ++k) {
    const double dx = line[k].X - x, dy = line[k].Y - y, d2 = dx * dx + dy * dy;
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
  double X, Y, Rx, Ry, Angle;
};

} // namespace

Image draw_hole(int number) {
  const HoleSpec &spec = holes[number - 1];
  const uint64_t seed = 1000 + uint64_t(number) * 7919;
  Rng rng(seed);

  const double tee_x = spec.Par == 3 ? 42 : (spec.Par == 4 ? 20 : 12);
  const double green_x = spec.Par == 3 ? 196 : (spec.Par == 4 ? 210 : 218);
  const Point tee{tee_x, spec.TeeY}, green{green_x, spec.GreenY};
  const std::vector<Point> line = centre_line(tee, green, spec.Bend);
  const double fairway_from = spec.Par == 3 ? 2.0 : (spec.Par == 4 ? 0.22 : 0.14);
  const double green_rx = 12 + rng.range(0, 2.5), green_ry = 8.5 + rng.range(0, 1.5);
  const double green_angle = rng.range(-0.4, 0.4);

  // Bunkers: around the green at spread angles, and beside the fairway further out.
  std::vector<Bunker> bunkers;
  for (int b = 0; b < spec.GreenBunkers; ++b) {
    const double a = -2.4 + b * (4.8 / std::max(1, spec.GreenBunkers - 1)) + rng.range(-0.3, 0.3);
    const double r = 1.25;
    bunkers.push_back({green.X - std::cos(a) * green_rx * r * (b % 2 ? 1.0 : 1.1),
                       green.Y + std::sin(a) * green_ry * r * 1.15, 5.5 + rng.range(0, 2),
                       3 + rng.range(0, 1.2), rng.range(-0.8, 0.8)});
  }
  for (int b = 0; b < spec.FairwayBunkers; ++b) {
    const double t = 0.5 + 0.13 * b + rng.range(-0.04, 0.04);
    const Point p = line[size_t(t * 240)];
    const double side = (b + number) % 2 ? 1 : -1;
    bunkers.push_back({p.X + rng.range(-4, 4), p.Y + side * 12.5, 6 + rng.range(0, 3),
                       2.8 + rng.range(0, 1), rng.range(-0.3, 0.3)});
  }

  // Tree crowns: clumps away from the line of play.
  struct Crown {
    double X, Y, R;
  };
  std::vector<Crown> crowns;
  for (int k = 0; k < 420 && crowns.size() < 70; ++k) {
    const double x = rng.range(0, W), y = rng.range(0, H);
    const Nearest n = nearest(line, x, y);
    if (n.Dist < 20 || std::hypot(x - green.X, y - green.Y) < 26 ||
        std::hypot(x - tee.X, y - tee.Y) < 14)
      continue;
    if (lattice(int64_t(x / 30), int64_t(y / 20), seed + 5) < 0.45)
      continue;
    crowns.push_back({x, y, 3 + rng.range(0, 2.5)});
  }

  Image img(W, H);
  const double water_level_shift = -2.0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double ground = GROUND_LEVEL + spec.Relief * fbm(x / 70.0, y / 45.0, seed, 3) +
                            spec.Tilt * (x - W / 2.0) / W;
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
        if (std::abs(x - c.X) > c.R || std::abs(y - c.Y) > c.R)
          continue;
        const double d = std::hypot(x - c.X, y - c.Y) / c.R;
        if (d < 1) {
          // Lit from the upper left: the crown is brightest off its centre towards the light.
          const double lx = (x - c.X) / c.R + 0.35, ly = (y - c.Y) / c.R + 0.35;
          crown_top = std::max(crown_top, clampd(1 - 0.8 * (lx * lx + ly * ly), 0, 1));
        }
      }
      if (wood < 0 && n.Dist > 16) {
        cls = TREES;
        level = ground + 0.5 + 5 * value_noise(x / 2.5, y / 2.5, seed + 3);
      }
      if (crown_top >= 0) {
        cls = TREES;
        level = ground + 0.5 + 6 * crown_top;
      }

      // Water.
      double water = 9;
      switch (spec.WaterKind) {
      case PondBeforeGreen:
        water = ellipse(x, y, green.X - green_rx - 17, green.Y + 3, 13, 11, 0.3);
        break;
      case LakeBelow:
        water =
            ellipse(x, y, 128 + 4 * spec.Bend, H + 6, 70, 26 + 3 * std::sin(x / 23.0 + number), 0);
        break;
      case LakeAbove:
        water = ellipse(x, y, 140 - 3 * spec.Bend, -6, 64, 25 + 3 * std::sin(x / 19.0 + number), 0);
        break;
      case CreekAcross: {
        const double cx = tee.X + (green.X - tee.X) * 0.58 + 5 * std::sin(y / 9.0 + number);
        water = std::abs(x - cx) / 3.2;
        break;
      }
      case PondBeside: {
        const Point p = line[120];
        water = ellipse(x, y, p.X + 6, p.Y + (spec.Bend >= 0 ? -21 : 21), 16, 8, 0.2);
        break;
      }
      case IslandGreen: // the green alone in a lake, reached over the water from the tee
        water = ellipse(x, y, green.X - 6, green.Y, 44, 30, 0.1);
        if (ellipse(x, y, green.X, green.Y, green_rx, green_ry, green_angle) < 1.4 + 0.05 * edge)
          water = 9; // a collar of fairway around the green

        break;
      case NoWater:
        break;
      }
      water += edge * 0.04;

      const Nearest f = nearest(line, x, y, size_t(fairway_from * 240), 236);
      const double half_width = 9.5 + 2 * std::sin(f.T * 9 + number) + edge * 1.2 -
                                5 * smoothstep(fairway_from + 0.12, fairway_from, f.T);
      // Par 5s: a band of rough splits the fairway before the second shot.
      const double split_x = line[118].X + 4 * std::sin(y / 6.0 + number) + 1.5 * edge;
      const bool split =
          spec.Par == 5 && spec.WaterKind != CreekAcross && std::abs(x - split_x) < 5;
      const bool on_fairway = fairway_from < 1 && f.Dist < half_width && !split;
      const double g =
          ellipse(x, y, green.X, green.Y, green_rx, green_ry, green_angle) + 0.05 * edge;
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
        const double e = ellipse(x, y, b.X, b.Y, b.Rx, b.Ry, b.Angle) + 0.06 * edge;
        if (e < 1) {
          cls = BUNKER;
          level = ground - 1 - 1.5 * (1 - e);
        }
      }
      // Tee boxes: the back tee and, on longer holes, a forward one.
      const bool back_tee = std::abs(x - tee.X) <= 4 && std::abs(y - tee.Y) <= 3;
      const bool fore_tee =
          spec.Par > 3 && std::abs(x - tee.X - 14) <= 3 && std::abs(y - line[12].Y) <= 2;
      if (back_tee || fore_tee) {
        cls = GREEN;
        level = GROUND_LEVEL + spec.Relief * fbm(tee.X / 70.0, tee.Y / 45.0, seed, 3) +
                spec.Tilt * (tee.X - W / 2.0) / W + 2;
      }
      img.set(x, y, terrain_index(cls, int(std::floor(level + dither))));
    }
  return img;
}

} // namespace gen
