// The palette types and the rules between 6-bit and 8-bit levels.
#include "platform/palette.h"

#include <gtest/gtest.h>

namespace {

TEST(PaletteLevels, RulesAtTheEdgesOfTheRange) {
  struct Case {
    uint8_t Six, Pcx, Replicated, Times4;
  } cases[] = {
      {0, 0, 0, 0},        {1, 7, 4, 4},        {2, 11, 8, 8},
      {31, 127, 125, 124}, {32, 131, 130, 128}, {62, 251, 251, 248},
      {63, 255, 255, 252}, {64, 255, 4, 0},     {100, 255, 150, 144},
  };
  // Values above 63 come from palette files; the PCX rule clamps them, the others keep the low
  // 8 bits. Everything written at 8 bits outside the PCX writers takes the PCX rule too.
  for (const Case &c : cases) {
    EXPECT_EQ(dos::pcx_level_8_from_6(c.Six), c.Pcx) << int(c.Six);
    EXPECT_EQ(dos::level_8_from_6(c.Six), c.Pcx) << int(c.Six);
    EXPECT_EQ(dos::replicated_level_8_from_6(c.Six), c.Replicated) << int(c.Six);
    EXPECT_EQ(dos::times4_level_8_from_6(c.Six), c.Times4) << int(c.Six);
  }
  struct Down {
    uint8_t Eight, Six;
  } downs[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {128, 32}, {252, 63}, {255, 63}};
  for (const Down &d : downs)
    EXPECT_EQ(dos::level_6_from_8(d.Eight), d.Six) << int(d.Eight);
}

TEST(PaletteLevels, EveryWideningReadsBackToItsSixBitLevel) {
  for (int c = 0; c < 64; ++c) {
    const auto six = static_cast<uint8_t>(c);
    EXPECT_EQ(dos::level_6_from_8(dos::pcx_level_8_from_6(six)), six);
    EXPECT_EQ(dos::level_6_from_8(dos::replicated_level_8_from_6(six)), six);
    EXPECT_EQ(dos::level_6_from_8(dos::level_8_from_6(six)), six);
    EXPECT_EQ(dos::level_6_from_8(dos::times4_level_8_from_6(six)), six);
  }
}

TEST(PaletteLevels, PalettesConvertEveryComponentInPlace) {
  dos::Palette6 six;
  for (std::size_t k = 0; k < six.size(); ++k)
    six[k] = static_cast<uint8_t>((k * 7 + k / 3) % 64);
  six[767] = 63;
  const dos::Palette8 pcx = dos::to_pcx_8bit(six);
  const dos::Palette8 wide = dos::to_8bit(six);
  for (std::size_t k = 0; k < six.size(); ++k) {
    ASSERT_EQ(pcx[k], dos::pcx_level_8_from_6(six[k])) << k;
    ASSERT_EQ(wide[k], dos::level_8_from_6(six[k])) << k;
  }
  EXPECT_EQ(dos::to_6bit(pcx), six);
  EXPECT_EQ(dos::to_6bit(wide), six);
  EXPECT_EQ(pcx[767], 255);
}

} // namespace
