// The demo course: its palette, laid out as the terrain converters read palette indices (the
// upper three bits a terrain class, the lower five an elevation level whose ground is 15), the
// colour descriptions, and the pictures drawn in it.
#pragma once

#include <cstdint>
#include <string>

#include "data/gen/image.h"

namespace gen {

// Terrain classes of the demo course (index / 32).
enum TerrainClass : int {
  PLAIN = 0, // 0..15 the sixteen interface colours, 16..31 greys for paths and buildings
  ROUGH = 1,
  FAIRWAY = 2,
  GREEN = 3, // putting greens and tee boxes
  BUNKER = 4,
  WATER = 5,
  TREES = 6,
  BACKDROP = 7, // the horizon strip's sky, clouds and far hills; not terrain
};
constexpr int GROUND_LEVEL = 15;
constexpr int LEVELS = 32;

inline uint8_t terrain_index(int cls, int level) {
  return uint8_t(cls * LEVELS + clampi(level, 0, LEVELS - 1));
}
// The path and building greys 16..31, k = 0 (darkest) .. 15.
inline uint8_t grey_index(int k) {
  return uint8_t(16 + clampi(k, 0, 15));
}

// Backdrop entries (class 7).
constexpr int SKY_FIRST = 224, SKY_COUNT = 14; // 224 top of the sky .. 237 horizon
constexpr int CLOUD_FIRST = 238;               // 238 sunlit .. 241 deepest shade
constexpr int MOUNTAIN_FIRST = 242;            // 242 ridge .. 246 haze at the foot
constexpr int HILL_FIRST = 247;                // 247 .. 251 distant hills, near .. far
constexpr int FOREST_FIRST = 252;              // 252 .. 255 distant forest, shade .. lit

Palette course_palette();
// 256 lines, each ending in CR LF: what each colour of the demo course is for.
std::string course_descriptions();
// 256 lines naming only the class and level of each index: a start for a new palette's file.
std::string starter_descriptions();

Image draw_hole(int number); // 240 x 80, number 1..18
Image draw_land_plot();      // 240 x 120
Image draw_background();     // 1200 x 47, its left and right edges meet

} // namespace gen
