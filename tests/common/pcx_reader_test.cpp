// The PCX reader in-process: the run-length stream, the line decoder against the byte stream,
// the header and palette, the mode choice, the line buffer and the palette load.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "common/pcx_reader.h"
#include "platform/display.h"
#include "platform/files.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/pcx_fixture.h"

using namespace tessera;

using pcx_fixture::PcxFields;

namespace {

class PcxReader : public Machine {
protected:
  // A picture file whose pixel data are exactly `data`, after a version-3 header.
  void open_stream(const std::vector<uint8_t> &data, const std::string &name = "PIC.PCX") {
    PcxFields fields;
    fields.Version = 3; // no palette tail to look for
    std::vector<uint8_t> file = pcx_fixture::header(fields);
    std::copy(data.begin(), data.end(), std::back_inserter(file));
    put(name, file);
    Picture = read_pcx_header("C:\\" + name);
    dos::seek(Picture.File, 129);
  }
  std::vector<int> rle_bytes(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) {
      v.push_back(read_rle_byte(Picture.File));
    }
    return v;
  }
  std::vector<int> line(int count) {
    Pcx.ScanLineBuffer.assign(4 + static_cast<std::size_t>(count), 0xEE);
    decode_pcx_line(Picture.File, static_cast<int16_t>(count), Pcx.ScanLineBuffer);
    return std::vector<int>(Pcx.ScanLineBuffer.begin() + 4, Pcx.ScanLineBuffer.end());
  }
  PcxPicture Picture;
};

TEST_F(PcxReader, RunBytesAndLiterals) {
  struct Case {
    std::vector<uint8_t> Data;
    int Take;
    std::vector<int> Expected;
  };
  const std::vector<Case> cases = {
      {{193, 9, 5}, 2, {9, 5}},                   // 193: one copy
      {{192, 9, 5}, 2, {9, 5}},                   // 192: one copy, not zero
      {{0, 100, 191}, 3, {0, 100, 191}},          // literals
      {{194, 200, 7}, 3, {200, 200, 7}},          // a value of 192 or more inside a run
      {{3}, 3, {3, 0, 0}},                        // past the end: zeros
      {{200, 4}, 9, {4, 4, 4, 4, 4, 4, 4, 4, 0}}, // 8 copies then the end
  };
  for (const Case &c : cases) {
    start("");
    open_stream(c.Data);
    EXPECT_EQ(rle_bytes(c.Take), c.Expected);
  }
  start("");
  open_stream({255, 42, 1});
  std::vector<int> expected(63, 42);
  expected.push_back(1);
  EXPECT_EQ(rle_bytes(64), expected);
  EXPECT_EQ(Pcx.RunRemaining, 0);
}

TEST_F(PcxReader, RunCarriesIntoNextLine) {
  // A run of 10 starting 4 bytes before the end of a 6-byte line.
  open_stream({1, 2, 202, 77, 3, 4});
  EXPECT_EQ(line(6), (std::vector<int>{1, 2, 77, 77, 77, 77}));
  EXPECT_EQ(Pcx.RunRemaining, 6);
  EXPECT_EQ(line(8), (std::vector<int>{77, 77, 77, 77, 77, 77, 3, 4}));
  EXPECT_EQ(Pcx.RunRemaining, 0);
}

TEST_F(PcxReader, RunStateSurvivesOpeningAnotherPicture) {
  open_stream({205, 8});
  line(3); // 10 pending
  open_stream({1, 2, 3}, "OTHER.PCX");
  EXPECT_EQ(line(12), (std::vector<int>{8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 1, 2}));
}

// A stream built of tokens in the proportions given (per 100: literals, runs of one copy,
// runs of 192; the rest longer runs).
std::vector<uint8_t> token_stream(std::mt19937 &rng, std::size_t tokens, int literals, int singles,
                                  int runs_192) {
  std::vector<uint8_t> data;
  for (std::size_t i = 0; i < tokens; ++i) {
    const int r = static_cast<int>(rng() % 100);
    if (r < literals) {
      data.push_back(static_cast<uint8_t>(rng() % 192));
      continue;
    }
    const int count = r < literals + singles              ? 193
                      : r < literals + singles + runs_192 ? 192
                                                          : 194 + rng() % 62;
    data.push_back(static_cast<uint8_t>(count));
    data.push_back(static_cast<uint8_t>(rng()));
  }
  return data;
}

// The line decoder must give exactly what the byte stream gives: the bytes, the run state and
// the file position, over lines of many lengths, for streams with runs across lines, 192-runs,
// truncation and bytes past the end; streams of random bytes, of literals among single-copy
// runs (as noise is written), of runs after runs, and of runs between long stretches of
// literals, with both kinds of decoder step.
TEST_F(PcxReader, LineDecoderAgreesWithByteStream) {
  const bool wide = pcx_detail::WideSteps;
  for (const bool use_wide : {false, wide}) {
    pcx_detail::WideSteps = use_wide;
    std::mt19937 rng(7);
    for (int round = 0; round < 120; ++round) {
      std::vector<uint8_t> data;
      switch (round % 4) {
      case 0:
        data.resize(rng() % 3000);
        for (auto &b : data) {
          const unsigned r = rng() % 10;
          b = static_cast<uint8_t>(r < 6 ? rng() % 192 : r < 9 ? 192 + rng() % 64 : rng() % 256);
        }
        break;
      case 1:
        data = token_stream(rng, rng() % 4000, 74, 22, 1);
        break;
      case 2:
        data = token_stream(rng, rng() % 600, 15, 5, 2);
        break;
      default:
        // Stretches of runs, 192-runs among them, between stretches of literals only, so that
        // lines end with no run in their last few hundred bytes.
        for (int k = 0; k < 8; ++k) {
          const std::vector<uint8_t> runs = token_stream(rng, 20 + rng() % 60, 30, 20, 25);
          data.insert(data.end(), runs.begin(), runs.end());
          data.insert(data.end(), 250 + rng() % 400, static_cast<uint8_t>(rng() % 192));
        }
        break;
      }
      std::vector<int> lengths;
      for (int i = 0; i < 12; ++i)
        lengths.push_back(static_cast<int>(rng() % 1200));

      start("");
      open_stream(data);
      std::vector<std::vector<int>> by_line;
      std::vector<std::pair<int, int>> states;
      std::vector<int64_t> positions;
      for (int n : lengths) {
        by_line.push_back(line(n));
        states.emplace_back(Pcx.RunRemaining, Pcx.RunValue);
        positions.push_back(dos::file_position(Picture.File));
      }
      start("");
      open_stream(data);
      for (std::size_t i = 0; i < lengths.size(); ++i) {
        ASSERT_EQ(rle_bytes(lengths[i]), by_line[i])
            << "wide " << use_wide << " round " << round << " line " << i;
        const std::pair<int, int> state(Pcx.RunRemaining, Pcx.RunValue);
        ASSERT_EQ(state, states[i]) << "wide " << use_wide << " round " << round << " line " << i;
        ASSERT_EQ(dos::file_position(Picture.File), positions[i]);
      }
    }
  }
  pcx_detail::WideSteps = wide;
}

TEST_F(PcxReader, LineDecoderKeepsBytesAfterCountAndStaysInsideBuffer) {
  open_stream({1, 2, 3, 4, 5, 6});
  Pcx.ScanLineBuffer.assign(10, 0xEE);
  decode_pcx_line(Picture.File, 3, Pcx.ScanLineBuffer);
  EXPECT_EQ(Pcx.ScanLineBuffer,
            (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3, 0xEE, 0xEE, 0xEE}));
  // A buffer with room for 2 bytes: 3 are taken from the stream, 2 stored.
  Pcx.ScanLineBuffer.assign(6, 0);
  decode_pcx_line(Picture.File, 3, Pcx.ScanLineBuffer);
  EXPECT_EQ(Pcx.ScanLineBuffer, (std::vector<uint8_t>{0, 0, 0, 0, 4, 5}));
  EXPECT_EQ(rle_bytes(1), (std::vector<int>{0})); // the file is at its end
  // No buffer at all: the bytes are still taken.
  open_stream({7, 8, 9}, "OTHER.PCX");
  std::vector<uint8_t> none;
  decode_pcx_line(Picture.File, 2, none);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(rle_bytes(2), (std::vector<int>{9, 0})); // then the end of the file
}

TEST_F(PcxReader, HeaderSizesAndPalette) {
  std::array<uint8_t, 768> tail;
  for (int i = 0; i < 768; ++i)
    tail[i] = static_cast<uint8_t>(255 - i % 256);
  PcxFields s;
  for (int i = 0; i < 48; ++i)
    s.Colormap[i] = static_cast<uint8_t>(i + 1);
  s.Xmin = 10;
  s.Xmax = 329;
  s.Ymin = 5;
  s.Ymax = 4;
  s.Planes = 4;
  s.BytesPerLine = 40;

  std::array<uint8_t, 768> colormap_only{};
  for (int i = 0; i < 48; ++i)
    colormap_only[i] = static_cast<uint8_t>(i + 1);
  struct Case {
    uint8_t Version;
    bool WithTail;
    uint8_t Marker;
    const std::array<uint8_t, 768> &Expected;
  };
  const Case cases[] = {
      {5, true, 12, tail},          // the tail replaces the palette
      {3, true, 12, colormap_only}, // other versions never look at the end
      {5, true, 13, colormap_only}, // no marker: the header colours and 240 black entries
  };
  for (const Case &c : cases) {
    start("");
    s.Version = c.Version;
    std::vector<uint8_t> file = pcx_fixture::header(s);
    file.insert(file.end(), 100, 7);
    file.push_back(c.Marker);
    file.insert(file.end(), tail.begin(), tail.end());
    put("PIC.PCX", file);
    Pcx.PcxHeader = PcxHeaderRecord{};
    const PcxPicture p = read_pcx_header("C:\\PIC.PCX");
    EXPECT_EQ(p.Palette.Bytes, c.Expected) << int(c.Version) << " " << int(c.Marker);
    EXPECT_EQ(p.Width, 320);
    EXPECT_EQ(p.Height, 0);
    EXPECT_EQ(p.LineBytes, 160);
    EXPECT_TRUE(dos::is_open(p.File));
    // The header is the picture's and the one the reader shares.
    EXPECT_EQ(std::memcmp(&p.Header, file.data(), 128), 0);
    EXPECT_EQ(std::memcmp(&Pcx.PcxHeader, file.data(), 128), 0);
  }
}

TEST_F(PcxReader, EmptyAndShortFiles) {
  put("EMPTY.PCX", {});
  const PcxPicture empty = read_pcx_header("C:\\EMPTY.PCX");
  EXPECT_EQ(empty.Width, 1);
  EXPECT_EQ(empty.Height, 1);
  EXPECT_EQ(empty.LineBytes, 0);
  EXPECT_EQ(empty.Palette, Palette8{});

  // A missing picture is not created empty.
  try {
    read_pcx_header("C:\\NONE.PCX");
    ADD_FAILURE() << "a missing picture opened";
  } catch (const dos::DosError &e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  EXPECT_FALSE(std::filesystem::exists(host("NONE.PCX")));

  // A version-5 file of 768 bytes or fewer cannot be positioned at its tail; 769 can.
  for (std::size_t size : {128u, 768u, 769u}) {
    start("");
    PcxFields s;
    std::vector<uint8_t> file = pcx_fixture::header(s);
    file.resize(size, 0);
    put("SHORT.PCX", file);
    auto read = [] { read_pcx_header("C:\\SHORT.PCX"); };
    if (size <= 768) {
      try {
        read();
        ADD_FAILURE() << size << " bytes accepted";
      } catch (const dos::DosError &e) {
        EXPECT_STREQ(e.what(), "Bad record number");
      }
    } else {
      EXPECT_NO_THROW(read());
    }
  }
}

TEST_F(PcxReader, DisplayModeChoice) {
  struct Case {
    uint8_t Bits, Planes;
    dos::Mode Mode;
    int16_t MaxX, MaxY, MaxColour, PixelBits;
  };
  const Case cases[] = {
      {1, 4, dos::Mode::Vga16, 639, 479, 15, 1},   {1, 1, dos::Mode::Vga2, 639, 479, 1, 1},
      {1, 3, dos::Mode::Vga2, 639, 479, 1, 1},     {2, 1, dos::Mode::Cga4, 319, 199, 3, 2},
      {8, 1, dos::Mode::Vga256, 319, 199, 255, 8}, {8, 3, dos::Mode::Vga256, 319, 199, 255, 8},
  };
  for (const Case &c : cases) {
    Pcx.PcxHeader.BitsPerPixel = c.Bits;
    Pcx.PcxHeader.NPlanes = c.Planes;
    choose_display_mode();
    const DisplayModeRecord &m = Pcx.DisplayMode;
    EXPECT_EQ(m.Mode, static_cast<int16_t>(c.Mode)) << int(c.Bits) << "/" << int(c.Planes);
    EXPECT_EQ(m.MaxX, c.MaxX);
    EXPECT_EQ(m.MaxY, c.MaxY);
    EXPECT_EQ(m.MaxColour, c.MaxColour);
    EXPECT_EQ(m.PixelBits, c.PixelBits);
  }
  // An unsupported depth leaves the last choice.
  Pcx.PcxHeader.BitsPerPixel = 4;
  choose_display_mode();
  EXPECT_EQ(Pcx.DisplayMode.Mode, static_cast<int16_t>(dos::Mode::Vga256));
}

TEST_F(PcxReader, ScanLineBufferHeader) {
  struct Case {
    uint8_t Bits;
    int16_t Width, LineBytes;
    bool Choose;
    int Word0;
    std::size_t Size;
  };
  const Case cases[] = {
      {8, 240, 240, true, 1920, 2 * (120 + 3)},
      {8, 1200, 1200, true, 2560, 2 * (600 + 3)}, // never past the right edge of the screen
      {8, 241, 241, true, 1928, 2 * (121 + 3)},
      {1, 640, 320, true, 640, 2 * (160 + 3)},
      {8, 240, 240, false, 0, 2 * (120 + 3)}, // no mode chosen yet
      {8, 10, 0, true, 80, 6},
  };
  for (const Case &c : cases) {
    start("");
    PcxPicture p;
    p.Header.BitsPerPixel = c.Bits;
    p.Width = c.Width;
    p.LineBytes = c.LineBytes;
    Pcx.PcxHeader = p.Header;
    if (c.Choose)
      choose_display_mode();
    Pcx.ScanLineBuffer.assign(5000, 0xAA);
    prepare_scan_line_buffer(p);
    const auto &b = Pcx.ScanLineBuffer;
    ASSERT_EQ(b.size(), c.Size) << c.Width;
    EXPECT_EQ(b[0] | b[1] << 8, c.Word0) << c.Width;
    EXPECT_EQ(b[2] | b[3] << 8, 1);
    EXPECT_TRUE(std::all_of(b.begin() + 4, b.end(), [](uint8_t v) { return v == 0; }));
  }
}

TEST_F(PcxReader, PaletteLoadGivesTheLevelsDividedByFour) {
  dos::set_mode(dos::Mode::Vga256);
  Palette8 palette{};
  palette[0] = 255;
  palette[1] = 4;
  palette[2] = 3;
  palette[765] = 128;
  palette[766] = 252;
  palette[767] = 7;
  const Palette8 before = palette;
  const Palette6 levels = apply_pcx_palette(palette);
  EXPECT_EQ(palette, before) << "the picture's palette stays 8-bit";
  EXPECT_EQ(levels[0], 63);
  EXPECT_EQ(levels[1], 1);
  EXPECT_EQ(levels[2], 0);
  EXPECT_EQ(levels[765], 32);
  EXPECT_EQ(levels[766], 63);
  EXPECT_EQ(levels[767], 1);
  const auto dac = dos::dac();
  EXPECT_TRUE(std::equal(levels.begin(), levels.end(), dac.begin()));
}

} // namespace
