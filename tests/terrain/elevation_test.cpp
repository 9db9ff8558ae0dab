// The elevation rule and the reading of the factor reply.
#include <gtest/gtest.h>

#include "terrain/private/terrain_internal.h"

using namespace tessera;

namespace {

struct ElevationRow {
  float Factor;
  std::array<int, 8> Expected; // levels 0, 1, 2, 14, 15, 16, 30, 31
};

// The expected values are (level - 15) * factor + 128, rounded with ties to even and capped at
// 255. Under factor 0.5, level 0 gives 120.5 and so 120, while level 2 gives 121.5 and so 122.
TEST(HoleElevation, TableOfLevelsAndFactors) {
  const int levels[8] = {0, 1, 2, 14, 15, 16, 30, 31};
  const ElevationRow rows[] = {
      {0.0f, {128, 128, 128, 128, 128, 128, 128, 128}},
      {0.5f, {120, 121, 122, 128, 128, 128, 136, 136}},
      {1.0f, {113, 114, 115, 127, 128, 129, 143, 144}},
      {2.5f, {90, 93, 96, 126, 128, 130, 166, 168}},
      {8.0f, {8, 16, 24, 120, 128, 136, 248, 255}},
  };
  for (const ElevationRow &row : rows)
    for (int i = 0; i < 8; ++i)
      for (int upper = 0; upper < 8; ++upper) // the class bits do not change the elevation
        EXPECT_EQ(hole_elevation(static_cast<uint8_t>(32 * upper + levels[i]), row.Factor),
                  row.Expected[i])
            << "factor " << row.Factor << " level " << levels[i] << " class " << upper;
}

TEST(HoleElevation, UsesTheSinglePrecisionFactorExactly) {
  // 0.3f is slightly above 0.3: -15 * 0.3f + 128 lies just below 123.5.
  EXPECT_EQ(hole_elevation(0, 0.3f), 123);
  // The parsed reply must be the same float as the literal: exactly 0.3 would give 123.5, which
  // rounds to 124.
  EXPECT_EQ(hole_elevation(0, elevation_factor_from_reply("0.3")), 123);
  // Index 47 is level 15 for every factor; 255 and 0 are the extremes under factor 8.
  for (float f : {0.0f, 0.3f, 1.7f, 8.0f})
    EXPECT_EQ(hole_elevation(47, f), 128);
  // 255 is level 31: 16 * 8 + 128 = 256, capped at 255. Level 0 gives -120 + 128 = 8, so the
  // largest factor stays above zero.
  EXPECT_EQ(hole_elevation(255, 8.0f), 255);
  EXPECT_EQ(hole_elevation(0, 8.0f), 8);
}

// Leading blanks are skipped, E or d starts an exponent, an incomplete exponent is dropped, and
// text without a leading number counts as 0. Results are held within 0 to 8.
TEST(ElevationFactor, RepliesAreReadAsLeadingDecimalNumbersAndClamped) {
  const struct {
    const char *Reply;
    float Factor;
  } cases[] = {
      {"12", 8.0f},         {"-3", 0.0f},         {"abc", 0.0f},
      {"", 0.0f},           {"0.3", 0.3f},        {"  2.5", 2.5f},
      {"2.5 metres", 2.5f}, {"+4", 4.0f},         {".5", 0.5f},
      {"7.", 7.0f},         {"15E-1", 1.5f},      {"25d-1", 2.5f},
      {"3e", 3.0f},         {"3e+", 3.0f},        {"1e9", 8.0f},
      {"-1e99", 0.0f},      {"- 2", 0.0f},        {".", 0.0f},
      {"8.0000001", 8.0f},  {"7.99999999", 8.0f}, {"1.0000000596046448", 1.0000001f},
  };
  // Equality is exact on purpose. The last reply lies just above the midpoint between 1 and the
  // next float, so rounding through double first would give 1.0f.
  for (const auto &c : cases)
    EXPECT_EQ(elevation_factor_from_reply(c.Reply), c.Factor) << '"' << c.Reply << '"';
}

} // namespace
