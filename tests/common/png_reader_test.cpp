// Indexed PNG input: pictures written by Pillow (1, 2, 4 and 8 bits, with and without
// transparency) and an interlaced one written by ImageMagick read to the indices and palette
// Pillow reads from them; every converter writes from a PNG exactly what it writes from the PCX
// of the same indices and palette; and what is not an indexed PNG is refused with a message,
// nothing written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "common/open_picture.h"
#include "common/png_reader.h"
#include "convert/background.h"
#include "pictor/pictor.h"
#include "platform/files.h"
#include "terrain/terrain.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/pcx_fixture.h"
#include "tests/support/terrain_fixture.h"

using namespace tessera;

namespace {

namespace fs = std::filesystem;

// Both helper paths start from SOURCE_DIR, a macro the build must define, so the tests find the
// scripts from whatever directory they are run in.
const std::string PYTHON = "/usr/bin/python3";
const std::string PNG_ORACLE = std::string(SOURCE_DIR) + "/tests/common/png_oracle.py";
// Its "read" command is given PNG files too: pillow_read uses it for both the Pillow and the
// ImageMagick pictures.
const std::string PCX_ORACLE = std::string(SOURCE_DIR) + "/tests/support/pcx_oracle.py";

// The single quotes make the shell take the path as one word, with spaces and dollar signs left
// alone. The path itself must hold no single quote.
std::string shell_arg(const fs::path &p) {
  return "'" + p.string() + "'";
}

// ASSERT_EQ can only stand in a function returning void, and it leaves this function alone: after
// a failed command the caller carries on, with the failure recorded.
void run(const std::string &command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A picture as indices and a palette of `Colours` entries (8-bit levels).
struct Indexed {
  // Colours must agree with the palette's length, since write_png hands it to the script as the
  // only sign of where the palette ends and the pixels begin.
  int Width = 0, Height = 0, Colours = 256;
  std::vector<uint8_t> Palette; // 3 x Colours
  std::vector<uint8_t> Pixels;
  // Entries past the picture's own are black: with 4 colours, 12 bytes are copied and the other
  // 756 stay zero. Palette must not exceed 768 bytes.
  std::array<uint8_t, 768> full_palette() const {
    std::array<uint8_t, 768> p{};
    std::copy(Palette.begin(), Palette.end(), p.begin());
    return p;
  }
};

// The same arguments give the same picture on each run. The first bytes of two entries differ by a
// multiple of 3 * 97 = 291, which is odd, so modulo 256 no two of up to 256 entries are the same
// colour, and a wrong index cannot hide behind an equal colour. With seed 2, byte 1 is 97 + 62 =
// 159.
Indexed make_indexed(int width, int height, int colours, unsigned seed) {
  Indexed picture{width, height, colours, {}, {}};
  for (int i = 0; i < 3 * colours; ++i)
    picture.Palette.push_back(static_cast<uint8_t>((i * 97 + seed * 31) % 256));
  // The remainder keeps each index inside the palette: with 11 colours a pattern value of 200
  // becomes 2.
  for (uint8_t v : pcx_fixture::pattern(width, height, seed))
    picture.Pixels.push_back(static_cast<uint8_t>(v % colours));
  return picture;
}

// Pillow saves the picture as an indexed PNG.
void write_png(const fs::path &file, const Indexed &picture, int transparent = -1) {
  // The script's input is four 32-bit numbers, then 3 bytes a colour, then one byte a pixel. With
  // 11 colours the pixels start at 16 + 33 = 49. A transparent entry of -1 goes in as 0xFFFFFFFF,
  // which no palette index can equal, and so means none.
  std::vector<uint8_t> spec(16);
  const uint32_t fields[4] = {
      static_cast<uint32_t>(picture.Width), static_cast<uint32_t>(picture.Height),
      static_cast<uint32_t>(picture.Colours), static_cast<uint32_t>(transparent)};
  // The numbers go in with the machine's own byte order, which the script has to share.
  std::memcpy(spec.data(), fields, sizeof fields);
  spec.insert(spec.end(), picture.Palette.begin(), picture.Palette.end());
  spec.insert(spec.end(), picture.Pixels.begin(), picture.Pixels.end());
  // The suffix is added to the whole name, so PIC.PNG gets PIC.PNG.spec beside it and pictures in
  // one folder do not share a spec file.
  const fs::path spec_file = file.string() + ".spec";
  e2e::write_file(spec_file, spec);
  run(PYTHON + " " + shell_arg(PNG_ORACLE) + " indexed " + shell_arg(spec_file) + " " +
      shell_arg(file));
  fs::remove(spec_file);
}

// The PCX of the same indices and palette (8 bits, version 5, the palette as its tail).
void write_pcx(const fs::path &file, const Indexed &picture) {
  // Pixels are stored row by row, so (x, y) is at y * Width + x. The lambda holds a reference to
  // the picture and is needed only while the PCX is being built.
  pcx_fixture::PcxPicture pcx =
      pcx_fixture::indexed_picture(picture.Width, picture.Height, [&](int x, int y) {
        return picture.Pixels[static_cast<std::size_t>(y) * picture.Width + x];
      });
  // indexed_picture is given just a size and the pixels, so the palette has to be put in before
  // the file is written.
  pcx.Palette = picture.full_palette();
  pcx_fixture::write_pcx(file, pcx);
}

// A picture as read: its size, a palette index a pixel and 768 palette bytes.
struct Read {
  // The defaults mark a reading that failed: size 0, no indices, and a mode that is not the 'P'
  // the tests expect.
  int Width = 0, Height = 0;
  char Mode = '?';
  std::vector<uint8_t> Indices, Palette;
};

// Pillow's reading comes back through a temporary file: width in bytes 0 to 3, height in 4 to 7,
// the mode letter in byte 8, 768 palette bytes from 9, and the indices from 777 to the end.
Read pillow_read(const fs::path &file) {
  Read r;
  const fs::path out = file.string() + ".pillow";
  run(PYTHON + " " + shell_arg(PCX_ORACLE) + " read " + shell_arg(file) + " " + shell_arg(out));
  const std::vector<uint8_t> b = e2e::read_file(out);
  fs::remove(out);
  // Output too short for the fixed part leaves the defaults, so the comparisons fail instead of
  // the copies below running past the end.
  if (b.size() < 9 + 768)
    return r;
  std::memcpy(&r.Width, b.data(), 4);
  std::memcpy(&r.Height, b.data() + 4, 4);
  r.Mode = static_cast<char>(b[8]);
  r.Palette.assign(b.begin() + 9, b.begin() + 9 + 768);
  r.Indices.assign(b.begin() + 9 + 768, b.end());
  return r;
}

// Our reading, through the opening the converters use: the first width bytes of each line.
Read our_read(const std::string &dos_path) {
  Read r;
  // The limits are the largest a picture may have, so that no converter's smaller limit refuses
  // the 1200-pixel case.
  PictureOpening opening =
      open_picture(dos_path, PictureFormats::PcxOrPng, {MAX_PICTURE_SIDE, MAX_PICTURE_SIDE});
  // EXPECT rather than ASSERT, because this function returns a value. The early return is what
  // keeps the code below from using a picture that is not there.
  EXPECT_TRUE(opening.Picture) << opening.Refusal;
  if (!opening.Picture)
    return r;
  const PcxPicture &picture = *opening.Picture;
  r.Width = picture.Width;
  r.Height = picture.Height;
  r.Mode = 'P';
  r.Palette.assign(picture.Palette.begin(), picture.Palette.end());
  for (int y = 0; y < picture.Height; ++y) {
    // A full LineBytes must be taken for each line, even where that is more than the width, or the
    // next line would start in the padding of this one. The decoder stores only what fits the
    // shared buffer, so this relies on open_picture having sized it.
    decode_pcx_line(picture.File, picture.LineBytes, Pcx.ScanLineBuffer);
    // The first 4 bytes of the buffer are its width and height words, not pixels. Copying stops at
    // Width, which drops any padding.
    r.Indices.insert(r.Indices.end(), Pcx.ScanLineBuffer.begin() + 4,
                     Pcx.ScanLineBuffer.begin() + 4 + picture.Width);
  }
  // The picture was opened for this reading alone, and the tests go on to write another file under
  // the same name.
  dos::close_all();
  return r;
}

class PngInput : public Machine {};

// Transparent is the palette index to make transparent, or -1. Bits is not passed to Pillow: it is
// the depth Pillow should choose by itself from Colours, 1 for 2, 2 for up to 4, 4 for up to 16,
// otherwise 8.
struct PillowCase {
  const char *Name;
  int Width, Height, Colours, Transparent, Bits;
};

TEST_F(PngInput, PillowsIndexedPicturesReadToTheIndicesPillowReads) {
  // Several widths do not fill their last byte, so a reader that ignores row padding goes wrong
  // from the second row: 37 pixels of 1 bit take 5 bytes with 3 bits spare, and 33 of 2 bits take
  // 9 bytes with 6 spare.
  const PillowCase cases[] = {
      {"1 bit", 37, 5, 2, -1, 1},
      {"1 bit, tRNS", 9, 4, 2, 1, 1},
      {"2 bits", 33, 7, 4, -1, 2},
      {"2 bits, tRNS", 5, 5, 3, 0, 2},
      {"4 bits", 31, 9, 16, -1, 4},
      {"4 bits, tRNS", 240, 80, 11, 10, 4},
      {"8 bits", 240, 80, 256, -1, 8},
      {"8 bits, tRNS", 63, 3, 256, 200, 8},
      {"8 bits, 100 colours", 1200, 47, 100, -1, 8},
      {"one pixel", 1, 1, 256, -1, 8},
  };
  for (const PillowCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const Indexed picture = make_indexed(c.Width, c.Height, c.Colours, c.Width + c.Bits);
    write_png(host("PIC.PNG"), picture, c.Transparent);
    // The header's place in a PNG is fixed: 8 signature bytes, 8 of chunk length and type, 4 of
    // width and 4 of height put the bit depth at 24 and the colour type at 25. Checking them shows
    // that the case really exercises the depth it names.
    const std::vector<uint8_t> file = get("PIC.PNG");
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file[24], c.Bits) << "the bit depth Pillow wrote";
    EXPECT_EQ(file[25], 3) << "an indexed picture";

    const Read pillow = pillow_read(host("PIC.PNG"));
    const Read ours = our_read("C:\\PIC.PNG");
    EXPECT_EQ(pillow.Mode, 'P');
    EXPECT_EQ(ours.Width, c.Width);
    EXPECT_EQ(ours.Height, c.Height);
    EXPECT_TRUE(ours.Indices == pillow.Indices) << "indices";
    EXPECT_TRUE(ours.Palette == pillow.Palette) << "palette";
    // Agreement with Pillow alone would still hold if the indices had been renumbered on saving.
    // This ties both readings to the indices first handed over.
    EXPECT_TRUE(ours.Indices == picture.Pixels) << "the indices written";
  }
}

TEST_F(PngInput, AnInterlacedPictureOfImageMagickReadsAsPillowReadsIt) {
  // Neither 41 nor 23 is a multiple of 8, so the 8 by 8 interlace pattern is cut off at the right
  // and bottom edges.
  write_png(host("FLAT.PNG"), make_indexed(41, 23, 256, 5));
  run("/usr/bin/convert " + shell_arg(host("FLAT.PNG")) +
      " -interlace PNG PNG8:" + shell_arg(host("LACED.PNG")));
  const std::vector<uint8_t> file = get("LACED.PNG");
  ASSERT_GT(file.size(), 29u);
  // The interlace method is the last header field, after the depth (24), colour type (25),
  // compression (26) and filter (27). Without this check a plain file would pass the test and
  // prove nothing about interlacing.
  ASSERT_EQ(file[28], 1) << "Adam7";
  // The expected values come from Pillow's reading of this same file, not from make_indexed,
  // because ImageMagick is free to reorder the palette when it writes.
  const Read pillow = pillow_read(host("LACED.PNG"));
  const Read ours = our_read("C:\\LACED.PNG");
  EXPECT_EQ(ours.Width, 41);
  EXPECT_TRUE(ours.Indices == pillow.Indices);
  EXPECT_TRUE(ours.Palette == pillow.Palette);
}

// What is not an indexed PNG is refused with a message naming it, and no file is left open.
TEST_F(PngInput, WhatIsNotAnIndexedPngIsRefusedWithAMessage) {
  // These helpers return functions that run later, inside the loop, so the arguments are captured
  // by value: the references they came through are gone by then.
  auto pillow = [&](const std::string &args) {
    return [this, args](const fs::path &file) {
      run(PYTHON + " " + shell_arg(PNG_ORACLE) + " " + args + " " + shell_arg(file));
    };
  };
  auto bytes = [this](const std::vector<uint8_t> &content) {
    return [this, content](const fs::path &file) { e2e::write_file(file, content); };
  };
  // The same as `pillow`, but for commands that take the file before their other arguments, as in
  // "wide X.PNG 100000 1".
  auto swap_args = [&](const std::string &command, const std::string &rest) {
    return [this, command, rest](const fs::path &file) {
      run(PYTHON + " " + shell_arg(PNG_ORACLE) + " " + command + " " + shell_arg(file) + " " +
          rest);
    };
  };
  // The first byte is 7, while a PNG starts with 0x89, so this fails at the signature.
  std::vector<uint8_t> garbage(5000);
  for (std::size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = static_cast<uint8_t>(i * 131 + 7);
  struct Case {
    const char *Name;
    std::function<void(const fs::path &)> Make;
    std::string Message;
  };
  // The messages are compared whole. Three bytes of a correct signature count as truncated, not as
  // another kind of file, and the picture 100000 pixels wide gets the 32767 message although the
  // limits passed below are 320 by 200.
  const std::vector<Case> cases = {
      {"0 pixels wide", pillow("zero"), "C:\\X.PNG has no pixels (it is 0x8)"},
      {"100,000 pixels wide", swap_args("wide", "100000 1"),
       "C:\\X.PNG is 100000x1 pixels; a picture can have at most 32767 pixels a side"},
      {"truncated",
       [&](const fs::path &file) {
         // A valid file cut in half keeps its header, so the refusal has to come from the missing
         // data further on.
         write_png(file, make_indexed(240, 80, 256, 3));
         std::vector<uint8_t> b = e2e::read_file(file);
         b.resize(b.size() / 2);
         e2e::write_file(file, b);
       },
       "C:\\X.PNG is truncated"},
      {"garbage", bytes(garbage), "C:\\X.PNG is not a PNG file"},
      {"empty", bytes({}), "C:\\X.PNG is empty"},
      {"a signature cut short", bytes({0x89, 'P', 'N'}), "C:\\X.PNG is truncated"},
      {"30 GB of nothing",
       [](const fs::path &file) {
         // Growing an empty file gives zeros that take up almost no disk space where sparse files
         // are supported. A reader that loaded the whole file before checking the signature would
         // need 30 GB of memory.
         e2e::write_file(file, {});
         fs::resize_file(file, 30ULL << 30); // sparse
       },
       "C:\\X.PNG is not a PNG file"},
      {"a header, then 30 GB of nothing",
       [&](const fs::path &file) {
         run(PYTHON + " " + shell_arg(PNG_ORACLE) + " wide " + shell_arg(file) + " 4 4");
         std::vector<uint8_t> b = e2e::read_file(file);
         // 8 signature bytes and a header chunk of 4 + 4 + 13 + 4 make 33. The zeros that follow
         // read as a chunk of length 0 whose type is four zero bytes, which is what the message
         // quotes.
         b.resize(33); // the signature and the header chunk
         e2e::write_file(file, b);
         fs::resize_file(file, 30ULL << 30);
       },
       "C:\\X.PNG is a damaged PNG file ([00][00][00][00]: invalid chunk type)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    c.Make(host("X.PNG"));
    const PictureOpening opening =
        read_picture_header("C:\\X.PNG", PictureFormats::PcxOrPng, {320, 200});
    EXPECT_FALSE(opening.Picture);
    EXPECT_EQ(opening.Refusal, c.Message);
    // The handle is reached through the picture, and a refusal returns none, so the caller could
    // not close the file: the refusal must have done so.
    EXPECT_FALSE(dos::is_open(1));
    fs::remove(host("X.PNG"));
  }
}

// The menu's conversions read a PCX only: a ".png" name is read as a PCX.
TEST_F(PngInput, WithoutPngAPngNameIsReadAsAPcx) {
  // The contents are a PCX and only the name says PNG, so opening it with the right width shows
  // that PcxOnly goes by neither the extension nor a PNG signature.
  write_pcx(host("LOOKS.PNG"), make_indexed(7, 3, 256, 2));
  const PictureOpening opening =
      read_picture_header("C:\\LOOKS.PNG", PictureFormats::PcxOnly, {320, 200});
  ASSERT_TRUE(opening.Picture);
  EXPECT_EQ(opening.Picture->Width, 7);
  dos::close_all();
}

// A converter run on the picture `Name` of a folder ("C:\P\" or "C:\Q\"), the PCX in one and
// the PNG in the other, and the files it writes there.
struct ConverterCase {
  // Convert gets the folder with its trailing backslash, since names are simply appended to it.
  // Outputs are relative to that folder, so the same list serves both runs.
  const char *Name;
  int Width, Height, Colours;
  std::vector<std::string> Pictures; // base names
  std::function<Outcome(const std::string &folder, const std::string &extension)> Convert;
  std::vector<std::string> Outputs;
};

std::vector<ConverterCase> converter_cases() {
  // Captured by value in each lambda, as the lambdas outlive this function.
  const auto png = PictureFormats::PcxOrPng;
  return {
      {"background",
       1200,
       47,
       256,
       {"BG"},
       [png](const std::string &folder, const std::string &ext) {
         return encode_background(folder + "BG." + ext, folder + "BG.DZV", png);
       },
       {"BG.DZV"}},
      {"holes",
       240,
       80,
       256,
       {"H1", "H2", "H18"},
       [png](const std::string &folder, const std::string &) {
         // The extension is ignored here and for the land plot: those converters are given a
         // folder and find the pictures in it themselves.
         return convert_holes(2.5f, folder, "C:\\hole.pre", png);
       },
       {"H1.H1", "H2.H2", "H18.H18"}},
      {"land plot, 4 colours",
       240,
       120,
       4,
       {"landplot"},
       [png](const std::string &folder, const std::string &) {
         return convert_land_plot(folder, "C:\\landplot.pre", png);
       },
       {"landplot.ldm"}},
      {"pictor",
       320,
       200,
       256,
       {"PIC"},
       [png](const std::string &folder, const std::string &ext) {
         return convert_pcx_to_qsp(folder + "PIC." + ext, folder + "PIC.QSP", png);
       },
       {"PIC.QSP"}},
      {"pictor, 16 colours",
       101,
       37,
       16,
       {"PIC"},
       [png](const std::string &folder, const std::string &ext) {
         return convert_pcx_to_qsp(folder + "PIC." + ext, folder + "PIC.QSP", png);
       },
       {"PIC.QSP"}},
  };
}

TEST_F(PngInput, EveryConverterWritesFromAPngWhatItWritesFromThePcx) {
  // The templates lie outside both picture folders, so the two runs work from the same ones and
  // clearing the folders leaves them in place.
  put("hole.pre", fixtures::template_bytes(HOLE_TEMPLATE_BYTES));
  put("landplot.pre", fixtures::template_bytes(LAND_PLOT_TEMPLATE_BYTES));
  for (const ConverterCase &c : converter_cases()) {
    SCOPED_TRACE(c.Name);
    // Both pictor cases write PIC.QSP. Without fresh folders, a file left by the first could stand
    // in for one the second failed to write.
    fs::remove_all(host("P"));
    fs::remove_all(host("Q"));
    fs::create_directory(host("P"));
    fs::create_directory(host("Q"));
    // The seed restarts for each case and grows with each picture, so H1, H2 and H18 are three
    // different pictures, each identical in both formats.
    unsigned seed = 1;
    for (const std::string &name : c.Pictures) {
      const Indexed picture = make_indexed(c.Width, c.Height, c.Colours, seed++);
      write_pcx(host("P/" + name + ".PCX"), picture);
      write_png(host("Q/" + name + ".PNG"), picture);
    }
    const Outcome from_pcx = c.Convert("C:\\P\\", "PCX");
    // The colours are copied now because the second conversion loads its own palette over them.
    const std::array<uint8_t, 768> dac_pcx = [] {
      std::array<uint8_t, 768> d{};
      std::copy(dos::dac().begin(), dos::dac().end(), d.begin());
      return d;
    }();
    const Outcome from_png = c.Convert("C:\\Q\\", "PNG");
    ASSERT_TRUE(from_pcx.ok()) << (from_pcx.Messages.empty() ? "" : from_pcx.Messages[0]);
    ASSERT_TRUE(from_png.ok()) << (from_png.Messages.empty() ? "" : from_png.Messages[0]);
    EXPECT_TRUE(std::equal(dac_pcx.begin(), dac_pcx.end(), dos::dac().begin()))
        << "the palette shown";
    for (const std::string &out : c.Outputs) {
      const std::vector<uint8_t> a = get("P/" + out);
      // Two empty results would compare equal, so the PCX run must first be shown to have written
      // something.
      ASSERT_FALSE(a.empty()) << out;
      EXPECT_TRUE(a == get("Q/" + out)) << out;
    }
  }
}

// An RGB or grey PNG (8 or 16 bits a channel, with or without alpha) opens as the picture of its
// colours: each pixel's entry holds the 6-bit levels Pillow reads there, and every pixel of an
// alpha below 255 has the one transparent entry.
TEST_F(PngInput, APictureOfColoursOpensAsThePictureOfItsColours) {
  // ColourType is the number the PNG header uses: 0 for grey, 2 for RGB, 4 for grey with alpha and
  // 6 for RGB with alpha.
  const struct {
    const char *Name;
    std::string Make;
    int ColourType;
    bool Alpha;
  } cases[] = {
      {"RGB", "other RGB", 2, false},
      {"RGB with alpha", "other RGBA", 6, true},
      {"grey", "other L", 0, false},
      {"grey with alpha", "other LA", 4, true},
  };
  for (const auto &c : cases) {
    for (const char *depth : {"8", "16"}) {
      SCOPED_TRACE(std::string(c.Name) + ", " + depth + " bits");
      run(PYTHON + " " + shell_arg(PNG_ORACLE) + " " + c.Make + " " + shell_arg(host("A.PNG")));
      // ImageMagick widens each channel to 16 bits (v * 257, so the high byte is v).
      run("/usr/bin/convert " + shell_arg(host("A.PNG")) + " -define png:bit-depth=" + depth +
          " -define png:color-type=" + std::to_string(c.ColourType) + " " +
          shell_arg(host("X.PNG")));
      ASSERT_EQ(get("X.PNG")[24], std::stoi(depth)) << "the bit depth ImageMagick wrote";
      ASSERT_EQ(get("X.PNG")[25], c.ColourType) << "the colour type ImageMagick wrote";
      run(PYTHON + " " + shell_arg(PNG_ORACLE) + " rgba " + shell_arg(host("X.PNG")) + " " +
          shell_arg(host("X.RGBA")));
      const std::vector<uint8_t> rgba = get("X.RGBA");
      const PictureOpening opening =
          open_picture("C:\\X.PNG", PictureFormats::PcxOrPng, {320, 200});
      ASSERT_TRUE(opening.Picture) << opening.Refusal;
      const PcxPicture &picture = *opening.Picture;
      ASSERT_TRUE(picture.Source && picture.Source->TrueColour);
      // The dump is 8 bytes and then red, green, blue and alpha for each pixel, so 16 by 8 pixels
      // make 520 bytes. The size is checked before the loop points into it.
      ASSERT_EQ(rgba.size(), 8u + 4u * 16 * 8);
      int transparent = 0;
      for (int y = 0; y < 8; ++y) {
        decode_pcx_line(picture.File, picture.LineBytes, Pcx.ScanLineBuffer);
        for (int x = 0; x < 16; ++x) {
          const uint8_t entry = Pcx.ScanLineBuffer[4 + static_cast<std::size_t>(x)];
          // Pixel (3, 2), for example, is at 8 + 4 * (16 * 2 + 3) = 148.
          const uint8_t *p = rgba.data() + 8 + 4 * (16 * y + x);
          const bool opaque = p[3] == 255;
          ASSERT_EQ(picture.Source->transparent(entry), !opaque) << x << "," << y;
          // Pixels that are not opaque share one entry whatever their own colour was, so there is
          // no colour left to compare.
          if (!opaque) {
            ++transparent;
            continue;
          }
          // Palette levels are 8-bit, but just their upper six bits have to match: 128 and 131
          // both give 32.
          for (int k = 0; k < 3; ++k)
            ASSERT_EQ(picture.Palette[3u * entry + k] >> 2, p[k] >> 2) << x << "," << y;
        }
      }
      // The checks in the loop would also pass if no pixel were transparent. This makes sure the
      // alpha pictures contain some and the others none.
      EXPECT_EQ(transparent > 0, c.Alpha);
      dos::close_all();
    }
  }
}

// An RGB picture of more than 256 colours at 6-bit levels cannot be the picture of its colours:
// refused, naming the first colour too many and where it is.
TEST_F(PngInput, AnRgbPictureOfMoreThan256ColoursIsRefused) {
  run(PYTHON + " " + shell_arg(PNG_ORACLE) + " other RGB " + shell_arg(host("X.PNG")) + " 30 10");
  const PictureOpening opening =
      read_picture_header("C:\\X.PNG", PictureFormats::PcxOrPng, {320, 200});
  EXPECT_FALSE(opening.Picture);
  // In a picture 30 wide, (16, 8) is pixel 8 * 30 + 16 = 256 counted from 0. The 257th colour is
  // thus on the 257th pixel: the 256 before it are all different, and the refusal comes at the
  // first pixel that does not fit.
  EXPECT_EQ(opening.Refusal, "C:\\X.PNG is an RGB picture of more than 256 colours at 6-bit "
                             "levels (the 257th is #0010A0, first at (16, 8)); a palette holds "
                             "256, so it cannot be mapped onto one exactly");
}

// A PNG of colours is refused by every converter that has no palette to map it onto (pictor
// with the way to make it indexed), and nothing is written.
TEST_F(PngInput, EveryConverterRefusesAnRgbPngAndWritesNothing) {
  // With the templates present, a refusal cannot be put down to a missing template.
  put("hole.pre", fixtures::template_bytes(HOLE_TEMPLATE_BYTES));
  put("landplot.pre", fixtures::template_bytes(LAND_PLOT_TEMPLATE_BYTES));
  for (const ConverterCase &c : converter_cases()) {
    SCOPED_TRACE(c.Name);
    start("key enter\nline\nkey enter\nline\n"); // the refusals that wait for a key or a line
    fs::remove_all(host("Q"));
    fs::create_directory(host("Q"));
    for (const std::string &name : c.Pictures)
      run(PYTHON + " " + shell_arg(PNG_ORACLE) + " other RGB " +
          shell_arg(host("Q/" + name + ".PNG")) + " " + std::to_string(c.Width) + " " +
          std::to_string(c.Height) + " 100");
    const Outcome outcome = c.Convert("C:\\Q\\", "PNG");
    EXPECT_EQ(outcome.Kind, OutcomeKind::Refused);
    ASSERT_FALSE(outcome.Messages.empty());
    // Matches both pictor cases, whose wording differs from that of the other converters.
    const bool pictor = std::string(c.Name).starts_with("pictor");
    EXPECT_NE(outcome.Messages[0].find(pictor ? "is an RGB picture; save it as an indexed"
                                              : "is an RGB picture: it has no palette indices"),
              std::string::npos)
        << outcome.Messages[0];
    // Counting files, instead of looking for the expected outputs, also catches a partial or
    // temporary file under another name.
    EXPECT_EQ(fixtures::file_names(host("Q")).size(), c.Pictures.size()) << "no file written";
  }
}

// A picture larger than a converter takes gets the converter's own refusal, as its PCX does.
TEST_F(PngInput, APictureTooLargeIsRefusedAsItsPcxIs) {
  // One side over the limit is enough: 400 exceeds 320, while 10 is well within 200.
  const Indexed picture = make_indexed(400, 10, 256, 9);
  write_pcx(host("BIG.PCX"), picture);
  write_png(host("BIG.PNG"), picture);
  // The two runs have separate output names, so a file written by either would be noticed.
  const Outcome from_pcx =
      convert_pcx_to_qsp("C:\\BIG.PCX", "C:\\BIG1.QSP", PictureFormats::PcxOrPng);
  const Outcome from_png =
      convert_pcx_to_qsp("C:\\BIG.PNG", "C:\\BIG2.QSP", PictureFormats::PcxOrPng);
  ASSERT_EQ(from_png.Kind, OutcomeKind::Refused);
  EXPECT_EQ(from_png.Messages, (std::vector<std::string>{
                                   "C:\\BIG.PNG: 320x200 is max size. Image was not processed."}));
  EXPECT_EQ(from_pcx.Messages.size(), 1u);
  EXPECT_FALSE(fs::exists(host("BIG1.QSP")));
  EXPECT_FALSE(fs::exists(host("BIG2.QSP")));
}

TEST_F(PngInput, AHoleWithBothPicturesIsRefusedNamingThemAndNothingIsConverted) {
  put("hole.pre", fixtures::template_bytes(HOLE_TEMPLATE_BYTES));
  put("landplot.pre", fixtures::template_bytes(LAND_PLOT_TEMPLATE_BYTES));
  start("line\n");
  // H1 could be converted and comes before H3, which has both formats. That H1.H1 is absent
  // afterwards shows that the clash is looked for before the first hole is converted.
  const Indexed hole = make_indexed(240, 80, 256, 4);
  write_png(host("H1.PNG"), hole);
  write_pcx(host("H3.PCX"), hole);
  write_png(host("H3.PNG"), hole);
  const Outcome holes = convert_holes(1.0f, "C:\\", "C:\\hole.pre", PictureFormats::PcxOrPng);
  EXPECT_EQ(holes.Kind, OutcomeKind::Refused);
  EXPECT_EQ(holes.Messages, (std::vector<std::string>{
                                "C:\\H3.pcx and C:\\H3.png are both there; keep one of them."}));
  EXPECT_FALSE(fs::exists(host("H1.H1")));

  const Indexed plot = make_indexed(240, 120, 256, 4);
  write_pcx(host("LANDPLOT.PCX"), plot);
  write_png(host("LANDPLOT.PNG"), plot);
  const Outcome land = convert_land_plot("C:\\", "C:\\landplot.pre", PictureFormats::PcxOrPng);
  EXPECT_EQ(land.Messages, (std::vector<std::string>{"C:\\landplot.pcx and C:\\landplot.png are "
                                                     "both there; keep one of them."}));
  EXPECT_FALSE(fs::exists(host("LANDPLOT.LDM")));

  // Without PNG, the menu's way, the PNGs are not looked at.
  EXPECT_TRUE(convert_holes(1.0f, "C:\\", "C:\\hole.pre").ok());
  // H3 now comes from its PCX, and its PNG no longer counts as a clash. H1 exists only as a PNG,
  // so it is passed over without making the run fail.
  EXPECT_TRUE(fs::exists(host("H3.H3")));
  EXPECT_FALSE(fs::exists(host("H1.H1")));
}

} // namespace
