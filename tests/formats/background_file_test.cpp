// The background file's reader and writer on bytes in memory: the writer's layout against the
// fixture's, the decoder's two ways of stopping, files cut inside a packet, and the read limit.
#include <gtest/gtest.h>

#include <vector>

#include "formats/background_file.h"
#include "tests/support/background_fixture.h"
#include "tests/support/pcx_fixture.h"

using namespace tessera;

namespace {

std::vector<uint8_t> with_header(std::vector<uint8_t> packets) {
  packets.insert(packets.begin(), BACKGROUND_HEADER.begin(), BACKGROUND_HEADER.end());
  return packets;
}

TEST(BackgroundFile, WriterLaysOutTenLiteralPacketsALineAndDecodesBack) {
  const std::vector<uint8_t> pixels = pcx_fixture::pattern(BACKGROUND_WIDTH, BACKGROUND_LINES, 7);
  const std::vector<uint8_t> file =
      encode_background_file(std::span<const uint8_t, BACKGROUND_PIXELS>(pixels.data(), 56400));
  EXPECT_EQ(file.size(), 56874u);
  EXPECT_EQ(file[2] | file[3] << 8, 56874);
  EXPECT_TRUE(file == background_fixture::background_file(pixels));

  for (const BackgroundDecoding decoding :
       {BackgroundDecoding::UntilFull, BackgroundDecoding::WholeFile}) {
    std::vector<uint8_t> decoded(BACKGROUND_PIXELS);
    const BackgroundDecode d = decode_background_file(file, decoded, decoding);
    EXPECT_TRUE(d.Signature && d.WholeHeader);
    EXPECT_EQ(d.Length, 56400u);
    EXPECT_EQ(d.Held, 56400u);
    EXPECT_EQ(d.Consumed, 56874u);
    EXPECT_TRUE(decoded == pixels);
  }
}

// Decoding into 4 pixels: what is stored, and what each way of stopping counts and reads.
TEST(BackgroundFile, DecoderStopsWhenFullOrReadsEveryPacket) {
  struct Counts {
    uint64_t Length, Held;
    std::size_t Consumed; // packet bytes, after the header
  };
  struct Case {
    const char *Name;
    std::vector<uint8_t> Packets;
    std::vector<uint8_t> Stored; // the 4 pixels afterwards, 0x55 where nothing was stored
    Counts UntilFull, WholeFile;
  };
  const Case cases[] = {
      {"a run", {255, 7}, {7, 7, 0x55, 0x55}, {2, 2, 2}, {2, 2, 2}},
      {"literals", {2, 9, 8, 1, 4}, {9, 8, 4, 0x55}, {3, 3, 5}, {3, 3, 5}},
      {"empty packets", {0, 0, 0}, {0x55, 0x55, 0x55, 0x55}, {0, 0, 3}, {0, 0, 3}},
      {"no packets", {}, {0x55, 0x55, 0x55, 0x55}, {0, 0, 0}, {0, 0, 0}},
      // The end of the file inside a packet: the missing bytes are 0.
      {"cut literal", {3, 1, 2}, {1, 2, 0, 0x55}, {3, 2, 3}, {3, 2, 3}},
      {"cut before a run's value", {1, 6, 254}, {6, 0, 0, 0}, {4, 1, 3}, {4, 1, 3}},
      // Packets past the pixels: not read when decoding stops there.
      {"literal past the end", {3, 1, 2, 3, 3, 4, 5, 6}, {1, 2, 3, 4}, {4, 4, 6}, {6, 6, 8}},
      {"run past the end", {254, 9, 254, 8}, {9, 9, 9, 8}, {4, 4, 4}, {6, 6, 4}},
      {"more after the end", {132, 3, 255, 1}, {3, 3, 3, 3}, {4, 4, 2}, {127, 127, 4}},
      {"cut past the end", {6, 1, 2, 3, 4, 5}, {1, 2, 3, 4}, {4, 4, 5}, {6, 5, 6}},
      {"cut before the end", {6, 1, 2}, {1, 2, 0, 0}, {4, 2, 3}, {6, 2, 3}},
  };
  for (const Case &c : cases) {
    const std::vector<uint8_t> file = with_header(c.Packets);
    for (const BackgroundDecoding decoding :
         {BackgroundDecoding::UntilFull, BackgroundDecoding::WholeFile}) {
      const bool full = decoding == BackgroundDecoding::UntilFull;
      const Counts &want = full ? c.UntilFull : c.WholeFile;
      std::vector<uint8_t> pixels(4, 0x55);
      const BackgroundDecode d = decode_background_file(file, pixels, decoding);
      EXPECT_EQ(pixels, c.Stored) << c.Name << (full ? " until full" : " whole");
      EXPECT_EQ(d.Length, want.Length) << c.Name << (full ? " until full" : " whole");
      EXPECT_EQ(d.Held, want.Held) << c.Name << (full ? " until full" : " whole");
      EXPECT_EQ(d.cut_short(), want.Held < want.Length) << c.Name;
      EXPECT_EQ(d.Consumed, 4 + want.Consumed) << c.Name << (full ? " until full" : " whole");
    }
  }
}

TEST(BackgroundFile, SignatureAndHeader) {
  struct Case {
    std::vector<uint8_t> File;
    bool Signature, WholeHeader;
  };
  const Case cases[] = {
      {{}, false, false},
      {{'b'}, false, false},
      {{'b', 's'}, true, false},
      {{'b', 's', 0, 0}, true, true},
      {{'B', 's', 0, 0, 255, 1}, false, true},
      {{'s', 'b', 0x2A, 0xDE}, false, true},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> pixels(4, 0x55);
    const BackgroundDecode d =
        decode_background_file(c.File, pixels, BackgroundDecoding::WholeFile);
    EXPECT_EQ(d.Signature, c.Signature) << c.File.size();
    EXPECT_EQ(has_background_signature(c.File), c.Signature);
    EXPECT_EQ(d.WholeHeader, c.WholeHeader) << c.File.size();
    EXPECT_EQ(d.Consumed, c.File.size());
    // The header is never taken for packets: a file of four bytes or fewer decodes to nothing.
    if (c.File.size() <= 4) {
      EXPECT_EQ(d.Length, 0u);
    }
  }
}

// A source is read no further than the longest file of a whole background whose packets all
// hold pixels: one packet a pixel fits exactly, and packets of nothing before the pixels push
// them out of reach.
TEST(BackgroundFile, SourceReadNoFurtherThanOnePacketAPixel) {
  std::vector<uint8_t> packets;
  for (std::size_t i = 0; i < BACKGROUND_PIXELS; ++i)
    packets.insert(packets.end(), {1, static_cast<uint8_t>(i % 199)});
  std::vector<uint8_t> file = with_header(packets);
  ASSERT_EQ(file.size(), LONGEST_PACKED_BACKGROUND_BYTES);
  std::vector<uint8_t> pixels(BACKGROUND_PIXELS);
  MemorySource source(file);
  BackgroundDecode d = read_background(source, pixels);
  EXPECT_EQ(d.Held, BACKGROUND_PIXELS);
  EXPECT_EQ(pixels[56399], 56399 % 199);

  file.insert(file.begin() + 4, 9, 0); // nine empty packets first
  MemorySource later(file);
  d = read_background(later, pixels);
  EXPECT_EQ(d.Consumed, LONGEST_PACKED_BACKGROUND_BYTES);
  EXPECT_EQ(d.Held, BACKGROUND_PIXELS - 5);
  EXPECT_TRUE(d.cut_short()) << "the last packet read lost its byte to the limit";
}

} // namespace
