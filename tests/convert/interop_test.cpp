// Interoperability with the PCX programs users have: pictures written by Pillow and ImageMagick
// decode to exactly the pixels and palette those programs read from them, and every picture
// the background-to-PCX writer makes is read by both as the background in the palette file's
// colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "common/open_picture.h"
#include "common/pcx_reader.h"
#include "convert/background.h"
#include "platform/files.h"
#include "tests/support/child.h"
#include "tests/support/machine_fixture.h"

using namespace tessera;

namespace {

const std::string PYTHON = "/usr/bin/python3";
const std::string CONVERT = "/usr/bin/convert";
const std::string ORACLE = std::string(SOURCE_DIR) + "/tests/support/pcx_oracle.py";

// The quotes carry spaces and other special characters through the shell; the path itself must
// hold no single quote, which would end them.
std::string shell_arg(const std::filesystem::path &p) {
  return "'" + p.string() + "'";
}

// ASSERT_EQ returns from the function it stands in, which must be void, and not from the caller.
// After a failed command the caller goes on, which is why pillow_read checks the size of what it
// got.
void run(const std::string &command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string output_of(const std::string &command) {
  return test_kit::run_shell(command).Out;
}

// A picture as one of the programs reads it: RGB of every pixel, and for Pillow the indices and
// palette too.
struct Read {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Indices, Palette, Rgb;
};

// The script leaves width and height as 4 bytes each, a mode letter, 768 palette bytes and then
// one index a pixel, so the pixels start at byte 777.
Read pillow_read(const std::filesystem::path &file, const std::filesystem::path &scratch) {
  Read r;
  const auto out = scratch / "pillow.bin";
  run(PYTHON + " " + shell_arg(ORACLE) + " read " + shell_arg(file) + " " + shell_arg(out));
  const std::vector<uint8_t> b = e2e::read_file(out);
  EXPECT_GE(b.size(), 9u + 768u);
  // EXPECT_GE above does not stop the function, so a short file is turned away here before the
  // copies read past its end.
  if (b.size() < 9 + 768)
    return r;
  std::memcpy(&r.Width, b.data(), 4);
  std::memcpy(&r.Height, b.data() + 4, 4);
  EXPECT_EQ(b[8], 'P') << "Pillow reads it as a palette picture";
  r.Palette.assign(b.begin() + 9, b.begin() + 9 + 768);
  r.Indices.assign(b.begin() + 9 + 768, b.end());
  // Index 2 takes palette bytes 6, 7 and 8. The index is widened to int in the product, so 255
  // reaches byte 767 without wrapping.
  for (uint8_t i : r.Indices)
    for (int k = 0; k < 3; ++k)
      r.Rgb.push_back(r.Palette[3 * i + k]);
  return r;
}

Read magick_read(const std::filesystem::path &file, const std::filesystem::path &scratch) {
  Read r;
  std::istringstream size(output_of("/usr/bin/identify -format '%w %h %z' " + shell_arg(file)));
  int depth = 0;
  size >> r.Width >> r.Height >> depth;
  EXPECT_EQ(depth, 8) << file;
  const auto out = scratch / "magick.rgb";
  run(CONVERT + " " + shell_arg(file) + " -depth 8 rgb:" + shell_arg(out));
  r.Rgb = e2e::read_file(out);
  return r;
}

// Our reading of a picture: the first width decoded bytes of every line, and the palette.
Read our_read(const std::string &dos_path) {
  Read r;
  const PcxPicture picture = open_picture(dos_path);
  r.Width = picture.Width;
  r.Height = picture.Height;
  r.Palette.assign(picture.Palette.begin(), picture.Palette.end());
  for (int y = 0; y < picture.Height; ++y) {
    // The decoder reads on from where the last line ended, so the lines must be taken in order
    // from the top.
    decode_pcx_line(picture.File, picture.LineBytes, Pcx.ScanLineBuffer);
    // The pixels start at offset 4 of the line buffer, and Width of them are kept: a 241-wide line
    // that Pillow padded to 242 bytes loses its last byte.
    r.Indices.insert(r.Indices.end(), Pcx.ScanLineBuffer.begin() + 4,
                     Pcx.ScanLineBuffer.begin() + 4 + picture.Width);
  }
  dos::close_all();
  for (uint8_t i : r.Indices)
    for (int k = 0; k < 3; ++k)
      r.Rgb.push_back(r.Palette[3 * i + k]);
  return r;
}

class Interop : public Machine {};

// The sizes the tools take: backgrounds, hole and land plot pictures, pictor's largest, the
// preview area, and odd widths (Pillow pads those lines, ImageMagick does not).
class PeerPictures : public Machine, public ::testing::WithParamInterface<std::pair<int, int>> {};

// GoogleTest takes letters, digits and underscores in a test's name, which a form such as 1200x47
// keeps to.
std::string size_name(const ::testing::TestParamInfo<std::pair<int, int>> &size) {
  return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
}

TEST_P(PeerPictures, DecodeAsThePeersReadThem) {
  const auto [w, h] = GetParam();
  const std::string tag = std::to_string(w) + "x" + std::to_string(h);
  // ImageMagick makes its PCX from the PNG that the script writes beside its own PCX, so this
  // command has to run first.
  run(PYTHON + " " + shell_arg(ORACLE) + " write " + shell_arg(host("PIL.PCX")) + " " +
      std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(w + h) + " " +
      shell_arg(host("PIC.PNG")));
  run(CONVERT + " " + shell_arg(host("PIC.PNG")) + " " + shell_arg(host("MAGICK.PCX")));
  for (const char *name : {"PIL.PCX", "MAGICK.PCX"}) {
    const Read ours = our_read(std::string("C:\\") + name);
    const Read pil = pillow_read(host(name), Dir.Path);
    const Read magick = magick_read(host(name), Dir.Path);
    ASSERT_EQ(ours.Width, w) << tag << " " << name;
    ASSERT_EQ(ours.Height, h) << tag << " " << name;
    EXPECT_EQ(pil.Width, w);
    EXPECT_EQ(magick.Width, w);
    EXPECT_EQ(magick.Height, h);
    // Indices and palette are compared with Pillow, and the colours with ImageMagick, as
    // magick_read fills in no indices or palette.
    EXPECT_TRUE(ours.Indices == pil.Indices) << tag << " " << name << ": pixels";
    EXPECT_TRUE(ours.Palette == pil.Palette) << tag << " " << name << ": palette";
    EXPECT_TRUE(ours.Rgb == magick.Rgb) << tag << " " << name << ": colours";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PeerPictures,
                         ::testing::Values(std::pair{1200, 47}, std::pair{240, 80},
                                           std::pair{240, 120}, std::pair{320, 200},
                                           std::pair{202, 142}, std::pair{241, 50}, std::pair{1, 1},
                                           std::pair{63, 3}),
                         size_name);

TEST_F(Interop, BackgroundPicturesAreReadByPillowAndImageMagick) {
  std::vector<uint8_t> prc;
  for (int i = 0; i < 768; ++i)
    prc.push_back(static_cast<uint8_t>((i * 11 + i / 3) % 64));
  // Fixed values at the ends of the range test the scaling below: 0 stays 0, 1 becomes 4 * 1 + 3 =
  // 7 and 63 becomes 255.
  prc[0] = 0;
  prc[1] = 1;
  prc[2] = 63;
  put("ART.PRC", prc);
  std::vector<uint8_t> pixels(56400);
  // The left half of a line has runs of up to 37 equal pixels; the right half changes at every
  // pixel, since 7919 is odd and neighbours differ modulo 256.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i % 1200 < 600 ? (i / 37) % 256 : (i * 7919) % 256);
  // Packets of 100 pixels, twelve a line, stand in place of the encoder's 127 and 57, so the
  // writer must take other literal lengths too. The file has 4 + 564 * 101 = 56968 bytes.
  std::vector<uint8_t> dzv = {0x62, 0x73, 0x2A, 0xDE};
  for (std::size_t i = 0; i < pixels.size(); i += 100) {
    dzv.push_back(100);
    dzv.insert(dzv.end(), pixels.begin() + static_cast<long>(i),
               pixels.begin() + static_cast<long>(i) + 100);
  }
  put("ART.DZV", dzv);
  write_background_pcx("C:\\ART.PRC", "C:\\ART.DZV", "C:\\ART.PCX");

  std::vector<uint8_t> levels;
  for (uint8_t c : prc)
    levels.push_back(c == 0 ? 0 : static_cast<uint8_t>(4 * c + 3));
  std::vector<uint8_t> rgb;
  for (uint8_t p : pixels)
    for (int k = 0; k < 3; ++k)
      rgb.push_back(levels[3 * p + k]);

  const Read pil = pillow_read(host("ART.PCX"), Dir.Path);
  EXPECT_EQ(pil.Width, 1200);
  EXPECT_EQ(pil.Height, 47);
  EXPECT_TRUE(pil.Indices == pixels);
  EXPECT_TRUE(pil.Palette == levels);
  const Read magick = magick_read(host("ART.PCX"), Dir.Path);
  EXPECT_EQ(magick.Width, 1200);
  EXPECT_EQ(magick.Height, 47);
  EXPECT_TRUE(magick.Rgb == rgb);
}

} // namespace
