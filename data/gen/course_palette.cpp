// The demo course's palette and its colour descriptions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/gen/course.h"

namespace gen {

namespace {

struct Ramp {
  const char *Name;
  double Dark[3], Light[3];
};

// Terrain classes 1..6: level 0 (deepest) in the dark colour, level 31 (highest) in the light.
// Each ramp spans enough 6-bit levels that its 32 shades can all differ.
const Ramp terrain_ramps[7] = {
    {"", {0, 0, 0}, {0, 0, 0}},
    {"Rough", {30, 62, 18}, {140, 192, 84}},
    {"Fairway", {40, 96, 24}, {160, 228, 108}},
    {"Green or tee", {42, 112, 52}, {170, 244, 152}},
    {"Bunker sand", {140, 108, 64}, {252, 240, 192}},
    {"Water", {10, 40, 110}, {130, 200, 246}},
    {"Trees", {2, 18, 8}, {72, 150, 60}},
};

const char *interface_names[16] = {"black: editor background",
                                   "blue",
                                   "green",
                                   "cyan",
                                   "red",
                                   "magenta",
                                   "brown",
                                   "light grey",
                                   "dark grey",
                                   "light blue",
                                   "light green",
                                   "light cyan",
                                   "light red",
                                   "light magenta",
                                   "yellow",
                                   "white: frames, text, cursor"};

// The sixteen text-mode colours as 6-bit values.
const int interface_rgb[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                  {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                  {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

const double backdrop_rgb[32][3] = {
    // sky, top to horizon
    {46, 92, 186},
    {54, 102, 192},
    {62, 112, 198},
    {72, 122, 204},
    {84, 134, 210},
    {96, 146, 216},
    {110, 158, 222},
    {124, 170, 226},
    {138, 182, 230},
    {152, 192, 234},
    {166, 202, 238},
    {180, 212, 240},
    {194, 222, 242},
    {208, 230, 244},
    // clouds, sunlit to shade
    {252, 252, 252},
    {228, 234, 242},
    {198, 208, 226},
    {166, 178, 206},
    // far mountains, ridge to foot
    {100, 118, 160},
    {114, 132, 172},
    {128, 146, 184},
    {144, 162, 196},
    {162, 180, 208},
    // distant hills, near to far
    {74, 112, 100},
    {86, 124, 106},
    {98, 136, 114},
    {112, 148, 124},
    {128, 162, 136},
    // distant forest, shade to lit
    {34, 70, 48},
    {46, 84, 56},
    {60, 98, 64},
    {76, 114, 74}};

const char *backdrop_names[32] = {"Backdrop sky 1: top of the strip",
                                  "Backdrop sky 2",
                                  "Backdrop sky 3",
                                  "Backdrop sky 4",
                                  "Backdrop sky 5",
                                  "Backdrop sky 6",
                                  "Backdrop sky 7",
                                  "Backdrop sky 8",
                                  "Backdrop sky 9",
                                  "Backdrop sky 10",
                                  "Backdrop sky 11",
                                  "Backdrop sky 12",
                                  "Backdrop sky 13",
                                  "Backdrop sky 14: at the horizon",
                                  "Backdrop cloud, sunlit top",
                                  "Backdrop cloud, bright",
                                  "Backdrop cloud, shade",
                                  "Backdrop cloud, deep shade",
                                  "Backdrop mountains, ridge",
                                  "Backdrop mountains 2",
                                  "Backdrop mountains 3",
                                  "Backdrop mountains 4",
                                  "Backdrop mountains, haze at the foot",
                                  "Backdrop hills, nearest",
                                  "Backdrop hills 2",
                                  "Backdrop hills 3",
                                  "Backdrop hills 4",
                                  "Backdrop hills, farthest",
                                  "Backdrop forest, shaded side",
                                  "Backdrop forest 2",
                                  "Backdrop forest 3",
                                  "Backdrop forest, sunlit side"};

std::string level_text(int level) {
  const int d = level - GROUND_LEVEL;
  char buf[48];
  if (d == 0)
    std::snprintf(buf, sizeof buf, "level %d (ground)", level);
  else
    std::snprintf(buf, sizeof buf, "level %d (%d %s ground)", level, d < 0 ? -d : d,
                  d < 0 ? "below" : "above");
  return buf;
}

// Where along a ramp (0 dark .. 1 light) one of the three 6-bit values changes: the colour is
// the same all the way between two neighbouring points, and differs across each.
std::vector<double> colour_changes(const Ramp &r) {
  std::vector<double> at{0.0};
  for (int c = 0; c < 3; ++c) {
    const double from = r.Dark[c], to = r.Light[c];
    if (from == to)
      continue;
    for (int n = 0; n < 63; ++n) {
      const double t = ((n + 0.5) * 255.0 / 63.0 - from) / (to - from);
      if (t > 0 && t < 1)
        at.push_back(t);
    }
  }
  at.push_back(1.0);
  std::sort(at.begin(), at.end());
  return at;
}

// The 32 shades of a ramp, all different. Each level's place on the ramp follows a curve that
// is steeper in the middle, where the pictures' ground lies, so that slopes show; where that
// would give a level the colour of the level below (the ends of the curve are flat), the level
// moves on to the next colour along the ramp.
void set_ramp(Palette &p, int cls) {
  const Ramp &r = terrain_ramps[cls];
  const std::vector<double> changes = colour_changes(r);
  const int spans = int(changes.size()) - 1;
  auto span_of = [&](double t) {
    const auto above = std::upper_bound(changes.begin(), changes.end(), t);
    return std::clamp(int(above - changes.begin()) - 1, 0, spans - 1);
  };
  std::array<int, LEVELS> span{};
  for (int level = 0; level < LEVELS; ++level) {
    const double t =
        0.5 + 0.5 * std::tanh((level - GROUND_LEVEL - 0.5) / 9.0) / std::tanh(16 / 9.0);
    // Within the stretch of colours that leaves room for the levels below and above it.
    span[size_t(level)] = std::clamp(span_of(t), level, spans - LEVELS + level);
  }
  if (spans < LEVELS)
    throw std::logic_error(std::string("the ramp of ") + r.Name + " is too short for 32 shades");
  for (int level = 1; level < LEVELS; ++level)
    span[size_t(level)] = std::max(span[size_t(level)], span[size_t(level - 1)] + 1);
  for (int level = 0; level < LEVELS; ++level) {
    const int k = span[size_t(level)];
    const double t = (changes[size_t(k)] + changes[size_t(k) + 1]) / 2;
    p.set8(cls * LEVELS + level, lerp(r.Dark[0], r.Light[0], t), lerp(r.Dark[1], r.Light[1], t),
           lerp(r.Dark[2], r.Light[2], t));
  }
}

} // namespace

Palette course_palette() {
  Palette p;
  for (int i = 0; i < 16; ++i)
    p.Entry[size_t(i)] = {interface_rgb[i][0], interface_rgb[i][1], interface_rgb[i][2]};
  for (int k = 0; k < 16; ++k) {
    const double v = 56 + k * 12.5;
    p.set8(16 + k, v, v * 0.98, v * 0.93); // warm greys: paths, buildings
  }
  for (int cls = ROUGH; cls <= TREES; ++cls)
    set_ramp(p, cls);
  for (int k = 0; k < 32; ++k)
    p.set8(224 + k, backdrop_rgb[k][0], backdrop_rgb[k][1], backdrop_rgb[k][2]);
  // No two entries may share a colour: a tool that works in colours could not tell them apart.
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < i; ++j) {
      const Rgb &a = p.Entry[size_t(i)], &b = p.Entry[size_t(j)];
      if (a.R == b.R && a.G == b.G && a.B == b.B)
        throw std::logic_error("course palette entries " + std::to_string(j) + " and " +
                               std::to_string(i) + " share a colour");
    }
  return p;
}

std::string course_descriptions() {
  std::string out;
  auto line = [&out](const std::string &s) { out += s + "\r\n"; };
  for (auto &interface_name : interface_names)
    line(std::string("Interface ") + interface_name);
  for (int k = 0; k < 16; ++k)
    line("Cart path and buildings, grey " + std::to_string(k + 1));
  for (int cls = ROUGH; cls <= TREES; ++cls)
    for (int level = 0; level < LEVELS; ++level)
      line(std::string(terrain_ramps[cls].Name) + ", " + level_text(level));
  for (auto &backdrop_name : backdrop_names)
    line(backdrop_name);
  return out;
}

std::string starter_descriptions() {
  std::string out;
  for (int i = 0; i < 256; ++i) {
    const int cls = i / LEVELS, level = i % LEVELS;
    if (cls == PLAIN || cls == BACKDROP)
      out += "Class " + std::to_string(cls) + ", entry " + std::to_string(level) + "\r\n";
    else
      out += "Class " + std::to_string(cls) + ", " + level_text(level) + "\r\n";
  }
  return out;
}

} // namespace gen
