// The background buffer in-process: the decoder's packets and bounds as a background file is
// loaded into it, and the strip window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "formats/background_buffer.h"
#include "platform/display.h"
#include "platform/files.h"
#include "tests/support/background_fixture.h"
#include "tests/support/machine_fixture.h"

using namespace tessera;

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> expected_background(const std::vector<uint8_t> &pixels) {
  return background_fixture::background_file(pixels);
}

class Decoder : public Machine {
protected:
  void load(const std::vector<uint8_t> &packets) {
    std::vector<uint8_t> file(4 + packets.size());
    const uint8_t header[4] = {0x62, 0x73, 0x2A, 0xDE};
    std::copy(header, header + 4, file.begin());
    std::copy(packets.begin(), packets.end(), file.begin() + 4);
    put("BACK.DZV", file);
    load_background("C:\\BACK.DZV");
  }
};

TEST_F(Decoder, Packets) {
  struct Case {
    std::vector<uint8_t> Packets;
    std::vector<uint8_t> Stored; // the first bytes of the buffer; the next keeps 0x55
  };
  const std::vector<uint8_t> zeros129(129, 0);
  const Case cases[] = {
      {{255, 7}, {7, 7}},
      {{128, 0}, zeros129},
      {{0}, {}},
      {{}, {}},
      {{3, 1, 2, 3}, {1, 2, 3}},
      {{2, 9, 8, 254, 200, 1, 4}, {9, 8, 200, 200, 200, 4}},
      {{5, 1, 2}, {1, 2, 0, 0, 0}}, // cut inside a packet: the missing bytes are 0
      {{3, 1, 2, 3, 255}, {1, 2, 3, 0, 0}},
  };
  for (const Case &c : cases) {
    start("");
    dos::set_mode(dos::Mode::Vga256);
    std::fill(Background.buffer().begin(), Background.buffer().end(), 0x55);
    load(c.Packets);
    const std::vector<uint8_t> head(Background.buffer().begin(),
                                    Background.buffer().begin() + c.Stored.size());
    EXPECT_EQ(head, c.Stored);
    EXPECT_EQ(Background.buffer()[c.Stored.size()], 0x55);
    EXPECT_FALSE(dos::is_open(1));
  }
}

TEST_F(Decoder, StopsAtTheEndOfTheBufferAndFillsExactlyAnEncodedBackground) {
  dos::set_mode(dos::Mode::Vga256);
  std::vector<uint8_t> packets;
  for (int i = 0; i < 600; ++i)
    packets.insert(packets.end(), {128, static_cast<uint8_t>(i)});
  load(packets); // 77,400 bytes decoded into 64,002
  EXPECT_EQ(Background.buffer().size(), 64002u);
  EXPECT_EQ(Background.buffer()[64001], 496 % 256);

  const std::vector<uint8_t> pixels = pcx_fixture::pattern(1200, 47, 11);
  std::fill(Background.buffer().begin(), Background.buffer().end(), 0x55);
  const std::vector<uint8_t> file = expected_background(pixels);
  put("BACK.DZV", file);
  load_background("C:\\BACK.DZV");
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), Background.buffer().begin()));
  EXPECT_EQ(Background.buffer()[56400], 0x55);
  // The loading text is gone again.
  for (int x = 0; x < 320; x += 7)
    EXPECT_EQ(dos::read_pixel(x, 195), 0);
}

// A file of the largest size taken decodes as its first packets say; a larger one, however large,
// is refused before anything is read or shown, and the buffer keeps what it held.
TEST_F(Decoder, RefusesAFileTooLargeForABackground) {
  dos::set_mode(dos::Mode::Vga256);
  std::vector<uint8_t> largest = {0x62, 0x73, 0x2A, 0xDE};
  for (int i = 0; i < 500; ++i)
    largest.insert(largest.end(), {128, static_cast<uint8_t>(i)});
  largest.resize(MAX_LOADED_BACKGROUND_BYTES, 0);
  put("BACK.DZV", largest);
  EXPECT_EQ(load_background("C:\\BACK.DZV").Kind, OutcomeKind::Written);
  EXPECT_EQ(Background.buffer()[129 * 300], 300 % 256);
  EXPECT_EQ(Background.buffer()[64001], 496 % 256);

  for (const std::uintmax_t size :
       {std::uintmax_t(MAX_LOADED_BACKGROUND_BYTES) + 1, std::uintmax_t{3} << 30}) {
    std::fill(Background.buffer().begin(), Background.buffer().end(), 0x55);
    put("HUGE.DZV", {0x62, 0x73, 0x2A, 0xDE, 128, 9});
    fs::resize_file(host("HUGE.DZV"), size); // sparse: costs no disk
    dos::fill_box(0, 192, 319, 199, 0);
    const Outcome outcome = load_background("C:\\HUGE.DZV");
    EXPECT_EQ(outcome.Kind, OutcomeKind::Refused) << size;
    EXPECT_EQ(outcome.Messages, std::vector<std::string>{"HUGE.DZV too large for a background"});
    EXPECT_EQ(std::count(Background.buffer().begin(), Background.buffer().end(), 0x55), 64002);
    EXPECT_EQ(screen_text(25, 1, 7), "       ") << "no loading text";
    EXPECT_EQ(fs::file_size(host("HUGE.DZV")), size);
    EXPECT_FALSE(dos::is_open(1));
  }
}

TEST_F(Decoder, StripWindowIsNotClippedToTheLine) {
  dos::set_mode(dos::Mode::Vga256);
  auto &b = Background.buffer();
  for (std::size_t i = 0; i < 56400; ++i)
    b[i] = static_cast<uint8_t>(i % 251 + 1);
  struct Case {
    int32_t Offset;
    int X, Row;
    int BufferAt; // -1: past the picture, colour 0
  };
  const Case cases[] = {
      {0, 1, 0, 0},
      {0, 318, 46, 1200 * 46 + 317},
      {882, 318, 0, 1199},
      {954, 246, 0, 1199},
      {954, 247, 0, 1200},
      {954, 318, 5, 1200 * 6 + 71},
      {1272, 1, 0, 1272},
      {1272, 1, 46, -1},
      {1681, 318, 45, 1200 * 45 + 1998},
  };
  for (const Case &c : cases) {
    Background.ScrollOffset = c.Offset;
    show_background();
    const int expected = c.BufferAt < 0 ? 0 : b[static_cast<std::size_t>(c.BufferAt)];
    EXPECT_EQ(dos::read_pixel(c.X, 144 + c.Row), expected) << c.Offset << " " << c.X;
  }
  // Bytes after the picture that an earlier load left show as they are.
  b[56472] = 200;
  Background.ScrollOffset = 1272;
  show_background();
  EXPECT_EQ(dos::read_pixel(1, 190), 200);
}

} // namespace
