// Screenshots (the key script's snap; F12 writes the same file): 8-bit indexed PNGs that Pillow
// reads as palette pictures with the screen's indices, the DAC's levels made 8-bit as the PCX
// pictures store them (0 for 0, else 4c + 3), and the pixel aspect of the mode; ImageMagick takes
// them as indexed pictures.
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/png_writer.h"
#include "tests/support/child.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string ORACLE = std::string(SOURCE_DIR) + "/tests/platform/snap_oracle.py";

std::vector<uint8_t> read_bytes(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string output_of(const std::string &command) {
  const test_kit::ChildResult r = test_kit::run_shell(command);
  return r.Status == 0 ? r.Out : r.Out + " (failed)";
}

struct Snap {
  char Mode = '?';
  int Width = 0, Height = 0, Across = 0, Down = 0;
  std::vector<uint8_t> Palette, Indices;
};

Snap pillow_read(const fs::path &png) {
  Snap s;
  const fs::path out = png.string() + ".bin";
  const std::string command =
      "/usr/bin/python3 '" + ORACLE + "' read '" + png.string() + "' '" + out.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<uint8_t> b = read_bytes(out);
  if (b.size() < 21)
    return s;
  s.Mode = static_cast<char>(b[0]);
  uint32_t palette_bytes = 0;
  std::memcpy(&s.Width, b.data() + 1, 4);
  std::memcpy(&s.Height, b.data() + 5, 4);
  std::memcpy(&s.Across, b.data() + 9, 4);
  std::memcpy(&s.Down, b.data() + 13, 4);
  std::memcpy(&palette_bytes, b.data() + 17, 4);
  if (b.size() < 21 + palette_bytes)
    return s;
  s.Palette.assign(b.begin() + 21, b.begin() + 21 + palette_bytes);
  s.Indices.assign(b.begin() + 21 + palette_bytes, b.end());
  return s;
}

uint8_t eight_bit(uint8_t c) {
  return static_cast<uint8_t>(c == 0 ? 0 : 4 * c + 3);
}

// Takes a snap of the screen as it is now, through a key script.
fs::path snap_now(const fs::path &dir, const std::string &name) {
  fs::path png = dir / name;
  dos::set_host(dos::make_headless_host("snap " + png.string() + "\n"));
  EXPECT_THROW(dos::inkey(), dos::ScriptEnded);
  return png;
}

struct ModeCase {
  const char *Name;
  dos::Mode Mode;
  int Width, Height, Colours, Across, Down;
};

TEST(Snap, IsAnIndexedPngOfTheScreenWithTheDacAndThePixelAspect) {
  const fs::path dir = fs::temp_directory_path() / ("snap-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const ModeCase cases[] = {
      {"320x200x256", dos::Mode::Vga256, 320, 200, 256, 6, 5},
      {"640x480x16", dos::Mode::Vga16, 640, 480, 16, 1, 1},
      {"640x480x2", dos::Mode::Vga2, 640, 480, 2, 1, 1},
      {"320x200x4", dos::Mode::Cga4, 320, 200, 4, 6, 5},
      {"text", dos::Mode::Text80, 720, 400, 16, 27, 20},
  };
  for (const ModeCase &c : cases) {
    SCOPED_TRACE(c.Name);
    dos::reset_machine("");
    dos::set_mode(c.Mode);
    // Every 6-bit level among the DAC entries the mode shows, and something on the screen.
    for (int i = 0; i < 256; ++i)
      dos::dac_write(i, static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 7 + 1) % 64),
                     static_cast<uint8_t>(63 - i % 64));
    for (int k = 0; k < 40; ++k)
      dos::fill_box(k * 8, k * 3, k * 8 + 20, k * 3 + 30, k * 37 + 1);
    dos::locate(3, 2);
    for (int colour = 0; colour < 16; ++colour) {
      dos::set_text_colour(colour, 7 - colour % 8);
      dos::print("\xDB#\xC4");
    }
    const std::vector<uint8_t> dac(dos::dac().begin(), dos::dac().end());
    const dos::IndexedFrame frame = dos::render_indexed_frame();
    const dos::Frame rgb = dos::render_frame();
    const fs::path png = snap_now(dir, "snap.png");

    const Snap s = pillow_read(png);
    EXPECT_EQ(s.Mode, 'P');
    EXPECT_EQ(s.Width, c.Width);
    EXPECT_EQ(s.Height, c.Height);
    EXPECT_EQ(s.Across, c.Across);
    EXPECT_EQ(s.Down, c.Down);
    ASSERT_EQ(s.Palette.size(), 3u * c.Colours);
    ASSERT_EQ(s.Indices.size(), static_cast<std::size_t>(c.Width) * c.Height);
    EXPECT_EQ(read_bytes(png)[24], 8) << "8 bits a pixel";

    // Text colour i shows DAC entry 0..5, 20, 7, 56..63; a graphics index shows its own entry.
    const int text_entry[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < c.Colours; ++i) {
      const int entry = c.Mode == dos::Mode::Text80 ? text_entry[i] : i;
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(s.Palette[3 * i + k], eight_bit(dac[3 * entry + k])) << "entry " << i;
    }
    if (c.Mode != dos::Mode::Text80) {
      EXPECT_TRUE(std::equal(s.Indices.begin(), s.Indices.end(), dos::screen_memory()))
          << "the indices are the screen's pixels";
    }
    // Each pixel the window shows is the screenshot's palette colour of its index.
    for (std::size_t p = 0; p < s.Indices.size(); ++p) {
      const std::vector<uint8_t> shown(rgb.Rgb.begin() + 3 * p, rgb.Rgb.begin() + 3 * p + 3);
      const std::size_t at = 3u * s.Indices[p];
      const std::vector<uint8_t> saved(s.Palette.begin() + at, s.Palette.begin() + at + 3);
      if (shown != saved) {
        ADD_FAILURE() << "pixel " << p << " shows another colour than its index " << at / 3;
        break;
      }
    }
    if (c.Mode == dos::Mode::Text80) { // the text screen shows all 16 colours
      EXPECT_EQ(std::set<uint8_t>(s.Indices.begin(), s.Indices.end()).size(), 16u);
    }
    EXPECT_TRUE(std::equal(s.Indices.begin(), s.Indices.end(), frame.Pixels.begin()));

    const std::string magick = output_of(
        "/usr/bin/identify -format '%w %h %r %[png:IHDR.color_type]' '" + png.string() + "'");
    const std::string size = std::to_string(c.Width) + " " + std::to_string(c.Height) + " ";
    EXPECT_EQ(magick.rfind(size + "PseudoClass", 0), 0u) << magick;
    EXPECT_TRUE(magick.ends_with(" 3 (Indexed)")) << magick;
  }
  fs::remove_all(dir);
}

TEST(Snap, PixelShapeIsThatOfTheModeOnAFourByThreeScreen) {
  struct Case {
    int Width, Height;
    unsigned Wide, Tall; // a pixel's width : height, the inverse of pHYs across : down
  } cases[] = {{320, 200, 5, 6},  {640, 480, 1, 1},    {720, 400, 20, 27},
               {640, 200, 5, 12}, {1200, 47, 47, 900}, {0, 200, 1, 1}};
  for (const Case &c : cases) {
    const dos::PixelShape shape = dos::pixel_shape(c.Width, c.Height);
    EXPECT_EQ(shape.Wide, c.Wide) << c.Width << "x" << c.Height;
    EXPECT_EQ(shape.Tall, c.Tall) << c.Width << "x" << c.Height;
  }
}

// The writer's own choices, read from the file's chunks: the bit depth asked (or the smallest that
// holds the palette) and pHYs as the inverse of the pixel's shape, or none without a shape.
TEST(Snap, EncoderWritesTheDepthAndTheInverseOfThePixelShape) {
  const auto word = [](const std::vector<uint8_t> &b, std::size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
  };
  // The pHYs chunk's pixels per unit across and down, or {0, 0} without one.
  const auto phys = [&](const std::vector<uint8_t> &b) {
    for (std::size_t at = 8; at + 8 <= b.size(); at += 12 + word(b, at))
      if (std::memcmp(b.data() + at + 4, "pHYs", 4) == 0)
        return std::pair{word(b, at + 8), word(b, at + 12)};
    return std::pair{0u, 0u};
  };
  struct Case {
    int Depth;
    dos::PixelShape Shape;
    int Written;
    std::pair<uint32_t, uint32_t> Phys;
  } cases[] = {{0, {5, 6}, 2, {6, 5}}, {8, {20, 27}, 8, {27, 20}}, {0, {}, 2, {0, 0}}};
  for (const Case &c : cases) {
    dos::IndexedImage image;
    image.Width = 3;
    image.Height = 2;
    image.Pixels = {0, 1, 2, 2, 1, 0};
    image.Palette = {{0, 0, 0}, {255, 0, 0}, {7, 131, 255}};
    image.Shape = c.Shape;
    image.Depth = c.Depth;
    std::string error;
    const std::vector<uint8_t> png = dos::encode_indexed_png(image, error);
    ASSERT_GT(png.size(), 33u) << error;
    EXPECT_EQ(png[24], c.Written) << "bit depth, asked " << c.Depth;
    EXPECT_EQ(phys(png), c.Phys) << c.Shape.Wide << ":" << c.Shape.Tall;
  }
}

// A snap that cannot be written leaves no file, not even a part of one.
TEST(Snap, ThatCannotBeWrittenLeavesNothing) {
  const fs::path dir = fs::temp_directory_path() / ("snap-ro-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  dos::reset_machine("");
  dos::IndexedFrame broken = dos::render_indexed_frame();
  broken.Pixels.resize(10); // fewer pixels than the frame's size
  EXPECT_FALSE(dos::write_png(dir / "x.png", broken));
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

} // namespace
