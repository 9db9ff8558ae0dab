// Memory image files and the QSP picture made of one: the header's bytes, the data and what
// follows it read back, and what tells a QSP picture.
#include <gtest/gtest.h>

#include "formats/memory_image_file.h"
#include "formats/qsp_picture.h"

using namespace tessera;

// Checks the seven-byte memory image header, the data and trailer behind it, and the QSP picture,
// which is such an image of whole screen rows followed by a 768-byte palette. A header is decoded
// first and then passed to the data, trailer and palette readers, which use it to find and size
// their part. Input that is too short gives an empty result instead of a partial one.
TEST(MemoryImageFile, TheHeaderIsTheSignatureThenLittleEndianWords) {
  const std::array<uint8_t, 7> bytes = {0xFD, 0x00, 0xA0, 0x40, 0x01, 0x80, 0x02};
  EXPECT_EQ(encode_memory_image_header({0xA000, 320, 640}), bytes);
  const std::optional<MemoryImageHeader> header = decode_memory_image_header(bytes);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->Segment, 0xA000);
  EXPECT_EQ(header->Offset, 320);
  EXPECT_EQ(header->Length, 640);
  EXPECT_FALSE(decode_memory_image_header(std::span(bytes).first(6)));
  std::array<uint8_t, 7> other = bytes;
  other[0] = 0xFE;
  EXPECT_FALSE(decode_memory_image_header(other));
}

TEST(MemoryImageFile, ReadsTheDataItsHeaderPromisesAndWhatFollowsIt) {
  const MemoryImageHeader header{0xA000, 100, 5};
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  const std::vector<uint8_t> trailer = {9, 8, 7};
  const std::vector<uint8_t> file = encode_memory_image(header, data, trailer);
  EXPECT_EQ(file, (std::vector<uint8_t>{0xFD, 0, 0xA0, 100, 0, 5, 0, 1, 2, 3, 4, 5, 9, 8, 7}));

  MemorySource source(file);
  const std::optional<MemoryImageHeader> read = read_memory_image_header(source);
  ASSERT_TRUE(read);
  EXPECT_EQ(read_memory_image_data(source, *read), data);
  EXPECT_EQ(read_memory_image_trailer(source, *read, 3), trailer);
  // Only three bytes follow the data, so asking for four returns nothing rather than the three
  // that exist.
  EXPECT_TRUE(read_memory_image_trailer(source, *read, 4).empty());

  // Cut short of its data by one byte.
  MemorySource short_source{std::span<const uint8_t>(file).first(11)};
  // The header promises 7 + 5 = 12 bytes. This source was never read for its header, so the data
  // reader has to find offset 7 by itself.
  EXPECT_FALSE(read_memory_image_data(short_source, *read));
  MemorySource whole_data{std::span<const uint8_t>(file).first(12)};
  EXPECT_EQ(read_memory_image_data(whole_data, *read), data);
}

TEST(QspPicture, IsTheMemoryImageOfWholeRowsFromTheTopThenThePalette) {
  std::vector<uint8_t> rows(640);
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] = static_cast<uint8_t>(i * 3);
  std::vector<uint8_t> palette(768);
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = static_cast<uint8_t>(i % 64);
  const std::vector<uint8_t> file = encode_qsp_picture(rows, palette);
  // Two rows of 320 pixels make the 640 bytes between header and palette.
  ASSERT_EQ(file.size(), 7u + 640 + 768);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 7),
            (std::vector<uint8_t>{0xFD, 0x00, 0xA0, 0x00, 0x00, 0x80, 0x02}));
  EXPECT_TRUE(std::equal(rows.begin(), rows.end(), file.begin() + 7));

  MemorySource source(file);
  const MemoryImageHeader header = *read_memory_image_header(source);
  EXPECT_TRUE(is_qsp_picture(header, file.size()));
  // The size must agree with the header: 1415 bytes are accepted here, 1414 are not.
  EXPECT_FALSE(is_qsp_picture(header, file.size() - 1));
  // The rows have not been read from this source, so the palette's place, 7 + 640 = 647, has to
  // come from the header.
  EXPECT_EQ(read_qsp_palette(source, header), palette);
  MemorySource cut{std::span<const uint8_t>(file).first(file.size() - 1)};
  EXPECT_TRUE(read_qsp_palette(cut, header).empty());
}

TEST(QspPicture, HoldsOnlyWholeRowsFromOffsetZero) {
  struct Case {
    uint16_t Offset, Length;
    bool Rows;
  };
  // Length must be a nonzero multiple of 320. The last case has a whole row but starts at offset
  // 320, one row down, and is refused for that.
  const Case cases[] = {{0, 320, true},  {0, 64000, true}, {0, 0, false},
                        {0, 321, false}, {0, 160, false},  {320, 320, false}};
  for (const Case &c : cases)
    EXPECT_EQ(holds_qsp_rows({0xA000, c.Offset, c.Length}), c.Rows) << c.Offset << " " << c.Length;
}
