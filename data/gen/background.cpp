// The demo course's horizon strip, 1200 x 47: sky with clouds, blue mountains, distant hills,
// green slopes and a line of trees. Every shape repeats every 1200 columns so that the strip
// joins up when it wraps around the course.
#include <cmath>

#include "data/gen/course.h"
#include "data/gen/noise.h"

namespace gen {

namespace {

constexpr int W = 1200, H = 47;

// A height profile that repeats over the strip's width: `cells` lattice cells across.
double ridge(int x, int cells, uint64_t seed, int octaves) {
  return fbm(x * double(cells) / W, 0.5, seed, octaves, cells);
}

} // namespace

Image draw_background() {
  Image img(W, H);
  const uint64_t seed = 777;
  for (int x = 0; x < W; ++x) {
    // Peaks: the folded noise gives sharp tops and round valleys.
    auto peaks = [&](int xx) {
      xx = (xx % W + W) % W;
      const double fold = clampd(std::abs(ridge(xx, 7, seed, 4)) * 2.6, 0, 1);
      return 31 - 17 * std::pow(1 - fold, 1.6) + 2.5 * ridge(xx, 37, seed + 9, 2);
    };
    const double mountain = peaks(x);
    const double facing = peaks(x + 3) - peaks(x - 3); // > 0: the slope falls to the left
    const double hill = 31 + 4 * ridge(x, 20, seed + 1, 3);
    const double slope = 37 + 3.5 * ridge(x, 33, seed + 2, 3);
    const double forest = 36 + 2.5 * ridge(x, 60, seed + 3, 2);
    for (int y = 0; y < H; ++y) {
      const double dither = bayer4(x, y);
      // Sky: a gradient down to the horizon, with clouds lit from above.
      int index = SKY_FIRST +
                  clampi(int(std::floor(y * (SKY_COUNT - 1) / 30.0 + dither)), 0, SKY_COUNT - 1);
      // Clouds: puffs in bands, lit from above, their undersides in shade.
      auto cloud = [&](int yy) {
        const double band = smoothstep(1, 6, yy) * smoothstep(19, 11, yy);
        return (fbm(x * 40.0 / W, yy / 5.0, seed + 4, 4, 40) + 0.15) * band;
      };
      const double c = cloud(y);
      if (c > 0.16) {
        const double above = cloud(y - 2), below = cloud(y + 2);
        int shade = above < 0.16 ? 0 : (below < 0.16 ? 2 : 1);
        if (c > 0.45 && shade == 2)
          shade = 3;
        index = CLOUD_FIRST + shade;
      }
      // Mountains: lit on the slopes that face left, hazier towards their foot.
      if (y >= mountain) {
        const double depth = (y - mountain) / 4.0;
        const double lit = clampd(-facing * 0.6, -1.5, 1.5);
        index = MOUNTAIN_FIRST + clampi(int(std::floor(depth + lit + 1 + dither)), 0, 4);
        if (y - mountain < 3 - 0.15 * facing && mountain < 19)
          index = CLOUD_FIRST + (facing > 0 ? 0 : 2); // snow on the highest peaks
      }
      if (y >= hill)
        index = HILL_FIRST + clampi(4 - int(std::floor((y - hill) / 1.5 + dither)), 0, 4);
      if (y >= forest && y < slope + 2) {
        const double crown = value_noise(x / 2.5, y / 2.0, seed + 5);
        index = FOREST_FIRST + clampi(int(std::floor(crown * 4 + dither * 0.8)), 0, 3);
      }
      if (y >= slope) {
        const double lit =
            GROUND_LEVEL + 8 - (y - slope) * 1.6 + 3 * fbm(x / 40.0, y / 6.0, seed + 6, 2);
        index = terrain_index(FAIRWAY, int(std::floor(lit + dither)));
      }
      img.set(x, y, uint8_t(index));
    }
  }
  // A row of trees in front: round crowns and firs, lit from the left.
  Rng rng(seed + 7);
  for (int k = 0; k < 150; ++k) {
    const double cx = k * 8.0 + rng.range(0, 6);
    const double base = 46.5;
    const double height = 6 + rng.range(0, 7);
    const bool fir = rng.unit() < 0.4;
    for (int dy = 0; dy <= int(height) + 1; ++dy)
      for (int dx = -6; dx <= 6; ++dx) {
        const int x = ((int(cx) + dx) % W + W) % W;
        const int y = int(base) - dy;
        if (y < 0 || y >= H)
          continue;
        bool inside;
        double light;
        if (fir) {
          const double half = (height - dy) * 0.38 + 0.6;
          inside = std::abs(dx) <= half;
          light = -dx / (half + 0.5);
        } else {
          const double r = height * 0.5, cy = base - height + r;
          const double d = std::hypot(dx / 1.1, y - cy) / r;
          inside = d <= 1 || (std::abs(dx) < 1 && y > cy);
          light = (-dx - (y - cy) * 0.8) / (r + 1);
        }
        if (inside) {
          const int level =
              9 + int(std::floor(4 * light + 4 * bayer4(x, y) - (height - dy) * 0.2 + 3));
          img.set(x, y, terrain_index(TREES, level));
        }
      }
  }
  return img;
}

} // namespace gen
