// The land plot file: the bytes written, read back, and the faults the reader finds.
#include <gtest/gtest.h>

#include "formats/land_plot_file.h"

using namespace tessera;

namespace {

// Encodes a land plot file from a patterned template header and pixel map, then checks its layout,
// its decoding and the faults found after one byte is changed. header() and pixels() return the
// same bytes on each call, so a test can call them again to get the expected values. The layout is
// 835 header bytes, 240 records of a marker and 120 pixels, 446 filler bytes and two end bytes.
std::vector<uint8_t> header() {
  std::vector<uint8_t> bytes(LAND_PLOT_TEMPLATE_BYTES);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(200 - i % 199);
  return bytes;
}

std::vector<uint8_t> pixels() {
  std::vector<uint8_t> p(static_cast<std::size_t>(LAND_PLOT_MAP_WIDTH) * LAND_PLOT_MAP_ROWS);
  // Adding i / 240 shifts the pattern by one more every 240 pixels, so equal columns of
  // neighbouring rows differ by more than the plain step.
  for (std::size_t i = 0; i < p.size(); ++i)
    p[i] = static_cast<uint8_t>(i * 13 + i / 240);
  return p;
}

} // namespace

TEST(LandPlotFile, WritesTheHeaderWithItsLengthThePixelsTheFillerAndTheEnd) {
  const std::vector<uint8_t> h = header();
  const std::vector<uint8_t> p = pixels();
  const std::vector<uint8_t> file = encode_land_plot_file(h, p);
  ASSERT_EQ(file.size(), 30323u);
  EXPECT_EQ(file[0], h[0]);
  EXPECT_EQ(file[1], h[1]);
  // The template holds 198 and 197 here, so these values can only come from the encoder: 0x76 *
  // 256 + 0x73 = 30208 + 115.
  EXPECT_EQ(file[2], 0x73); // 30,323 as a little-endian word
  EXPECT_EQ(file[3], 0x76);
  EXPECT_TRUE(std::equal(file.begin() + 4, file.begin() + 835, h.begin() + 4));
  for (std::size_t k = 0; k < 240; ++k) {
    ASSERT_EQ(file[835 + 121 * k], 120) << k;
    ASSERT_TRUE(std::equal(p.begin() + static_cast<std::ptrdiff_t>(120 * k),
                           p.begin() + static_cast<std::ptrdiff_t>(120 * k + 120),
                           file.begin() + static_cast<std::ptrdiff_t>(835 + 121 * k + 1)))
        << k;
  }
  // The records end at 835 + 240 * 121 = 29875, and 446 filler bytes reach to 30321.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 29875, file.begin() + 30321),
            std::vector<uint8_t>(446, 128));
  EXPECT_EQ(file[30321], 224);
  EXPECT_EQ(file[30322], 128);
}

TEST(LandPlotFile, ReadsBackThePixelsAndKnowsTheHeaderItCameFrom) {
  const std::vector<uint8_t> h = header();
  const std::vector<uint8_t> file = encode_land_plot_file(h, pixels());
  const LandPlotFileFaults faults = land_plot_file_faults(file);
  EXPECT_FALSE(faults.WrongLength);
  EXPECT_FALSE(faults.MarkerMissing);
  EXPECT_FALSE(faults.WrongEnd);
  EXPECT_EQ(decode_land_plot_file(file), pixels());
  // The length word is the file's own; every other header byte is the template's.
  EXPECT_TRUE(land_plot_header_from(file, h));
  std::vector<uint8_t> other = h;
  other[2] ^= 0xFF;
  EXPECT_TRUE(land_plot_header_from(file, other));
  // These offsets sit at the edges of the compared ranges: both bytes before the length word, the
  // first one after it and the last header byte.
  for (const std::size_t at : {0u, 1u, 4u, 834u}) {
    other = h;
    other[at] ^= 1;
    EXPECT_FALSE(land_plot_header_from(file, other)) << at;
  }
}

TEST(LandPlotFile, FindsAWrongLengthAMissingMarkerAndAWrongEnd) {
  struct Case {
    std::size_t Damaged;
    bool WrongLength;
    std::optional<std::size_t> Marker;
    bool WrongEnd;
  };
  // The filler counts as part of the end, so damage to its first byte, 29875, or its last, 30320,
  // sets WrongEnd. The last case changes the final pixel at 29874, just before the filler, and no
  // fault may be reported.
  const Case cases[] = {
      {2, true, std::nullopt, false},
      {3, true, std::nullopt, false},
      {835, false, 835, false},
      {835 + 121 * 239, false, 835 + 121 * 239, false},
      {29875, false, std::nullopt, true},
      {30320, false, std::nullopt, true},
      {30321, false, std::nullopt, true},
      {30322, false, std::nullopt, true},
      {835 + 121 * 239 + 120, false, std::nullopt, false},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> file = encode_land_plot_file(header(), pixels());
    file[c.Damaged] ^= 1;
    const LandPlotFileFaults faults = land_plot_file_faults(file);
    EXPECT_EQ(faults.WrongLength, c.WrongLength) << c.Damaged;
    EXPECT_EQ(faults.MarkerMissing, c.Marker) << c.Damaged;
    EXPECT_EQ(faults.WrongEnd, c.WrongEnd) << c.Damaged;
  }
}
