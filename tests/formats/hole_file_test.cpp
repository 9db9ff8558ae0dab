// The hole file and the terrain records it is made of: the bytes written, read back, and the
// faults the reader finds.
#include <gtest/gtest.h>

#include <numeric>

#include "formats/hole_file.h"

using namespace tessera;

namespace {

// Builds known class and elevation maps, has them encoded into a hole file, and compares the
// bytes, the decoded maps and the reported faults with fixed offsets. The fixture supplies the
// input, and file() encodes it afresh on each call, so a test can damage its copy freely. The
// header is 17 bytes longer than the template size, which shows that the encoder ignores the
// excess.
struct HoleFixture {
  std::vector<uint8_t> Header = std::vector<uint8_t>(HOLE_TEMPLATE_BYTES + 17);
  std::vector<uint8_t> Classes = std::vector<uint8_t>(HOLE_MAP_PIXELS);
  std::vector<uint8_t> Elevations = std::vector<uint8_t>(HOLE_MAP_PIXELS);
  HoleFixture() {
    for (std::size_t i = 0; i < Header.size(); ++i)
      Header[i] = static_cast<uint8_t>(i % 251);
    for (std::size_t i = 0; i < Classes.size(); ++i) {
      Classes[i] = static_cast<uint8_t>(i % 8);
      // Wraps at 256 and also takes the marker's value: i = 86 gives 602 / 5 = 120. Records
      // therefore have to be found by position, not by searching for 120.
      Elevations[i] = static_cast<uint8_t>(i * 7 / 5);
    }
  }
  std::vector<uint8_t> file() const { return encode_hole_file(Header, Classes, Elevations); }
};

} // namespace

TEST(TerrainRecords, EachPieceFollowsAMarkerAndALastShortPieceMakesAShortRecord) {
  std::vector<uint8_t> data(250);
  std::iota(data.begin(), data.end(), uint8_t{0});
  // The byte already there must survive, since records are appended. It also shifts the first
  // marker to index 1.
  std::vector<uint8_t> out = {42};
  append_terrain_records(out, data);
  // 250 bytes split into 120 + 120 + 10, and each piece gains one marker byte.
  ASSERT_EQ(out.size(), 1u + 121 + 121 + 11);
  EXPECT_EQ(out[0], 42);
  // The third marker has the same value as the others although only 10 bytes follow it, so it does
  // not give the piece's length.
  for (const std::size_t at : {1u, 122u, 243u})
    EXPECT_EQ(out[at], TERRAIN_RECORD_MARKER) << at;
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[121], 119);
  EXPECT_EQ(out[123], 120);
  EXPECT_EQ(out[253], 249);
  // Starting at offset 1, two records yield 240 bytes with both markers dropped.
  EXPECT_EQ(terrain_record_data(out, 1, 2), std::vector<uint8_t>(data.begin(), data.begin() + 240));
}

TEST(HoleFile, WritesTheTemplateHeaderBothSectionsAsRecordsAndTheEnd) {
  const HoleFixture h;
  const std::vector<uint8_t> file = h.file();
  ASSERT_EQ(file.size(), 39505u);
  // Only the template's first 783 bytes are used.
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 783, h.Header.begin()));
  for (int k = 0; k < 160; ++k) {
    const std::size_t classes = 783 + 121 * static_cast<std::size_t>(k);
    // The elevations start where the 160 class records end: 783 + 160 * 121 = 20143. They end in
    // turn at 39503, where the two closing bytes stand.
    const std::size_t elevations = 20143 + 121 * static_cast<std::size_t>(k);
    ASSERT_EQ(file[classes], 120) << k;
    ASSERT_EQ(file[elevations], 120) << k;
    for (std::size_t j = 0; j < 120; ++j) {
      ASSERT_EQ(file[classes + 1 + j], h.Classes[120 * k + j]) << k << " " << j;
      ASSERT_EQ(file[elevations + 1 + j], h.Elevations[120 * k + j]) << k << " " << j;
    }
  }
  EXPECT_EQ(file[39503], 149);
  EXPECT_EQ(file[39504], 128);
}

TEST(HoleFile, ReadsBackTheMapsOfTheFileItWrote) {
  const HoleFixture h;
  const std::vector<uint8_t> file = h.file();
  const HoleFileFaults faults = hole_file_faults(file);
  EXPECT_FALSE(faults.ClassMarkerMissing);
  EXPECT_FALSE(faults.ElevationMarkerMissing);
  EXPECT_FALSE(faults.WrongEnd);
  const HoleMaps maps = decode_hole_file(file);
  EXPECT_EQ(maps.Classes, h.Classes);
  EXPECT_EQ(maps.Elevations, h.Elevations);
}

TEST(HoleFile, NamesTheFirstRecordOfEachSectionWithoutItsMarkerAndAWrongEnd) {
  struct Case {
    std::vector<std::size_t> Damaged;
    std::optional<std::size_t> Classes, Elevations;
    bool WrongEnd;
  };
  // The first case lists the later damage first, yet the lower offset, 783 + 605 = 1388, must be
  // reported. The third damages both sections, and each reports its own record.
  const Case cases[] = {
      {{783 + 121 * 159, 783 + 121 * 5}, 783 + 121 * 5, std::nullopt, false},
      {{20143}, std::nullopt, 20143, false},
      {{20143 + 121 * 159, 783}, 783, 20143 + 121 * 159, false},
      {{39503}, std::nullopt, std::nullopt, true},
      {{39504}, std::nullopt, std::nullopt, true},
      // A data byte is no marker: changing one leaves the layout whole.
      {{784, 20144 + 119}, std::nullopt, std::nullopt, false},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> file = HoleFixture().file();
    for (const std::size_t at : c.Damaged)
      file[at] ^= 1;
    const HoleFileFaults faults = hole_file_faults(file);
    EXPECT_EQ(faults.ClassMarkerMissing, c.Classes) << c.Damaged[0];
    EXPECT_EQ(faults.ElevationMarkerMissing, c.Elevations) << c.Damaged[0];
    EXPECT_EQ(faults.WrongEnd, c.WrongEnd) << c.Damaged[0];
  }
}
