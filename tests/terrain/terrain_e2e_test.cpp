// tessera's menu items 4 and 5 end to end: the real program, headless, in a temporary folder
// that is drive C: and the start folder, checked by the files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/e2e.h"
#include "tests/support/menu_fixture.h"
#include "tests/support/pcx_fixture.h"
#include "tests/support/screen_reader.h"
#include "tests/support/terrain_fixture.h"

namespace {

namespace fs = std::filesystem;
using pcx_fixture::indexed_picture;
using Bytes = std::vector<uint8_t>;

constexpr const char *HOLES = "key down 4\nkey enter\n";
constexpr const char *LAND_PLOT = "key down 3\nkey enter\n";

struct Workspace {
  Workspace() { menu_fixture::write_menu_art(Dir.Path / "plomvark.bl"); }
  fs::path at(const std::string &name) const { return Dir.Path / name; }
  e2e::RunResult run(const std::string &script) const {
    e2e::RunOptions options;
    options.Script = script;
    options.Cwd = Dir.Path;
    return e2e::run(TESSERA_BIN, options);
  }
  e2e::TempDir Dir;
};

int beeps(const e2e::RunResult &r) {
  int n = 0;
  for (std::size_t at = r.Trace.find("beep"); at != std::string::npos;
       at = r.Trace.find("beep", at + 1))
    ++n;
  return n;
}

// The hole file as its layout describes it, with the elevation computed independently.
Bytes expected_hole(const Bytes &header, const std::function<uint8_t(int, int)> &pixel,
                    double factor) {
  Bytes out(39505, 0);
  std::copy(header.begin(), header.begin() + 783, out.begin());
  for (int k = 0; k < 160; ++k) {
    out[783 + 121 * k] = 120;
    out[20143 + 121 * k] = 120;
    for (int j = 0; j < 120; ++j) {
      int i = 120 * k + j;
      uint8_t v = pixel(i % 240, i / 240);
      double e = std::nearbyint((v % 32 - 15) * factor + 128);
      out[783 + 121 * k + 1 + j] = static_cast<uint8_t>(v >> 5);
      out[20143 + 121 * k + 1 + j] = static_cast<uint8_t>(e > 255 ? 255 : e);
    }
  }
  out[39503] = 149;
  out[39504] = 128;
  return out;
}

uint8_t pattern_a(int x, int y) {
  return static_cast<uint8_t>(x + 3 * y);
}
uint8_t pattern_b(int x, int y) {
  return static_cast<uint8_t>((x * y) % 251);
}

TEST(Holes, OnlyThePicturesPresentAreConverted) {
  Workspace w;
  Bytes header = fixtures::template_bytes(783 + 17); // longer templates give their first 783 bytes
  e2e::write_file(w.at("hole.pre"), header);
  pcx_fixture::write_pcx(w.at("H3.pcx"), indexed_picture(240, 80, pattern_a));
  pcx_fixture::write_pcx(w.at("H7.pcx"), indexed_picture(240, 80, pattern_b));
  e2e::RunResult r = w.run(std::string(HOLES) + "line 2.5\nkey esc\n");
  ASSERT_EQ(r.Status, 0) << r.Err;

  EXPECT_EQ(
      fixtures::file_names(w.Dir.Path),
      (std::vector<std::string>{"H3.H3", "H3.pcx", "H7.H7", "H7.pcx", "hole.pre", "plomvark.bl"}));
  EXPECT_EQ(e2e::read_file(w.at("H3.H3")), expected_hole(header, pattern_a, 2.5));
  EXPECT_EQ(e2e::read_file(w.at("H7.H7")), expected_hole(header, pattern_b, 2.5));
  EXPECT_EQ(e2e::read_file(w.at("hole.pre")), header);
  EXPECT_EQ(beeps(r), 0);
}

TEST(Holes, TwoDigitHolesOtherSizesEmptyPicturesAndOlderFiles) {
  Workspace w;
  Bytes header = fixtures::template_bytes(783);
  e2e::write_file(w.at("hole.pre"), header);
  pcx_fixture::write_pcx(w.at("H10.pcx"), indexed_picture(240, 80, pattern_a));
  Bytes longer(50000, 0x55);
  e2e::write_file(w.at("H10.H10"), longer);
  pcx_fixture::write_pcx(w.at("H5.pcx"), indexed_picture(240, 81, pattern_a));
  Bytes older = {1, 2, 3};
  e2e::write_file(w.at("H5.H5"), older);
  Bytes wrong_size = e2e::read_file(w.at("H5.pcx"));
  e2e::write_file(w.at("H9.pcx"), {});
  // The first reply holds a comma and is refused; 12 is taken as 8.
  e2e::RunResult r = w.run(std::string(HOLES) + "line 1,2\nline 12\nkey esc\n");
  ASSERT_EQ(r.Status, 0) << r.Err;

  EXPECT_EQ(fixtures::file_names(w.Dir.Path),
            (std::vector<std::string>{"H10.H10", "H10.pcx", "H5.H5", "H5.pcx", "hole.pre",
                                      "plomvark.bl"}));
  EXPECT_EQ(e2e::read_file(w.at("H10.H10")), expected_hole(header, pattern_a, 8.0));
  EXPECT_EQ(e2e::read_file(w.at("H5.H5")), older);
  EXPECT_EQ(e2e::read_file(w.at("H5.pcx")), wrong_size);
}

// A 240x80 picture of 1 bit a pixel decodes 30 bytes a line: they are taken as palette indices
// as they stand, and the 210 bytes the line does not hold are 0.
TEST(Holes, ShortLinesAreTakenAsTheyStandAndFilledWithZero) {
  Workspace w;
  Bytes header = fixtures::template_bytes(783);
  e2e::write_file(w.at("hole.pre"), header);
  Bytes lines;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 30; ++x)
      lines.push_back(pattern_a(x, y));
  pcx_fixture::write_pcx(w.at("H2.pcx"), pcx_fixture::packed_picture(1, 1, 240, 80, 30, lines));
  ASSERT_EQ(w.run(std::string(HOLES) + "line 1\nkey esc\n").Status, 0);
  EXPECT_EQ(e2e::read_file(w.at("H2.H2")),
            expected_hole(
                header, [](int x, int y) { return x < 30 ? pattern_a(x, y) : 0; }, 1.0));
}

TEST(Holes, AMissingOrShortTemplateWritesNothing) {
  for (std::size_t template_size : {std::size_t{0}, std::size_t{782}}) {
    Workspace w;
    if (template_size > 0)
      e2e::write_file(w.at("hole.pre"), fixtures::template_bytes(template_size));
    pcx_fixture::write_pcx(w.at("H1.pcx"), indexed_picture(240, 80, pattern_a));
    e2e::RunResult r = w.run(std::string(HOLES) + "line\nkey esc\n");
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(beeps(r), 1);
    std::vector<std::string> expected = {"H1.pcx", "plomvark.bl"};
    if (template_size > 0)
      expected.insert(expected.begin() + 1, "hole.pre");
    EXPECT_EQ(fixtures::file_names(w.Dir.Path), expected) << template_size;
  }
}

uint8_t land_pattern(int x, int y) {
  return x == 7 && y == 3 ? 200 : static_cast<uint8_t>(x ^ y);
}

// Files of the user's named tmp.tmp and TMP1.TMP stay as they were: the rows are read in memory.
TEST(LandPlot, ByteLayoutAndNoScratchFile) {
  Workspace w;
  Bytes header = fixtures::template_bytes(900);
  e2e::write_file(w.at("landplot.pre"), header);
  pcx_fixture::write_pcx(w.at("landplot.pcx"), indexed_picture(240, 120, land_pattern));
  Bytes scratch = {'m', 'i', 'n', 'e'};
  e2e::write_file(w.at("tmp.tmp"), scratch);
  fs::create_directory(w.at("tmp1.tmp"));
  e2e::write_file(w.at("landplot.ldm"), Bytes(40000, 0x33));
  e2e::RunResult r = w.run(std::string(LAND_PLOT) + "key esc\n");
  ASSERT_EQ(r.Status, 0) << r.Err;

  Bytes expected(header.begin(), header.begin() + 835);
  expected[2] = 0x73;
  expected[3] = 0x76;
  for (int i = 0; i < 240 * 120; ++i) {
    if (i % 120 == 0)
      expected.push_back(120);
    expected.push_back(land_pattern(i % 240, i / 240));
  }
  expected.insert(expected.end(), 446, 128);
  expected.push_back(224);
  expected.push_back(128);
  Bytes written = e2e::read_file(w.at("landplot.ldm"));
  ASSERT_EQ(written.size(), 30323u);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(written[835], 120);
  EXPECT_EQ(written[957], land_pattern(120, 0));
  EXPECT_EQ(written[835 + 121 * 6 + 1 + 7], 200); // row 3, column 7: record 6, byte 7
  EXPECT_EQ(e2e::read_file(w.at("tmp.tmp")), scratch);
  EXPECT_TRUE(fs::is_directory(w.at("tmp1.tmp")));
  EXPECT_EQ(fixtures::file_names(w.Dir.Path),
            (std::vector<std::string>{"landplot.ldm", "landplot.pcx", "landplot.pre", "plomvark.bl",
                                      "tmp.tmp"}));
  EXPECT_EQ(beeps(r), 0);
}

// A land plot picture written by another program (Pillow) converts to the same pixels.
TEST(LandPlot, APictureFromPillow) {
  Workspace w;
  e2e::write_file(w.at("landplot.pre"), fixtures::template_bytes(835));
  e2e::write_text(w.at("make.py"),
                  "from PIL import Image\n"
                  "im = Image.new('P', (240, 120))\n"
                  "im.putpalette([v for i in range(256) for v in (i, 255 - i, 7)])\n"
                  "im.putdata([(x ^ y) % 256 if (x, y) != (7, 3) else 200\n"
                  "            for y in range(120) for x in range(240)])\n"
                  "im.save('landplot.pcx')\n");
  std::string command = "cd '" + w.Dir.Path.string() + "' && /usr/bin/python3 make.py";
  ASSERT_EQ(std::system(command.c_str()), 0);
  fs::remove(w.at("make.py"));
  ASSERT_EQ(w.run(std::string(LAND_PLOT) + "key esc\n").Status, 0);
  Bytes written = e2e::read_file(w.at("landplot.ldm"));
  ASSERT_EQ(written.size(), 30323u);
  int wrong = 0;
  for (int i = 0; i < 240 * 120; ++i)
    wrong += written[835 + i + i / 120 + 1] != land_pattern(i % 240, i / 240);
  EXPECT_EQ(wrong, 0);
  // No scratch file is made.
  EXPECT_EQ(
      fixtures::file_names(w.Dir.Path),
      (std::vector<std::string>{"landplot.ldm", "landplot.pcx", "landplot.pre", "plomvark.bl"}));
}

TEST(LandPlot, RefusalsLeaveEverythingAsItWas) {
  const struct {
    const char *Name;
    int Width, Height; // 0: no picture; -1: an empty one
    std::size_t TemplateBytes;
  } cases[] = {
      {"missing picture", 0, 0, 835},    {"empty picture", -1, 0, 835},
      {"240x121", 240, 121, 835},        {"241x120", 241, 120, 835},
      {"missing template", 240, 120, 0}, {"short template", 240, 120, 834},
  };
  for (const auto &c : cases) {
    Workspace w;
    if (c.TemplateBytes > 0)
      e2e::write_file(w.at("landplot.pre"), fixtures::template_bytes(c.TemplateBytes));
    if (c.Width > 0)
      pcx_fixture::write_pcx(w.at("landplot.pcx"),
                             indexed_picture(c.Width, c.Height, land_pattern));
    if (c.Width < 0)
      e2e::write_file(w.at("landplot.pcx"), {});
    Bytes older = {9, 8, 7};
    e2e::write_file(w.at("landplot.ldm"), older);
    std::vector<std::string> before = fixtures::file_names(w.Dir.Path);
    if (c.Width < 0)
      before.erase(std::find(before.begin(), before.end(), "landplot.pcx"));

    fs::path dump = w.at("refusal.bin");
    e2e::RunResult r =
        w.run(std::string(LAND_PLOT) + "dump refusal.bin\nline any reply\nkey esc\n");
    ASSERT_EQ(r.Status, 0) << c.Name << ": " << r.Err;
    EXPECT_EQ(beeps(r), 1) << c.Name;
    EXPECT_EQ(e2e::read_file(w.at("landplot.ldm")), older) << c.Name;
    // While the message waits, the picture's palette is in the DAC whenever there is one.
    Bytes screen = e2e::read_file(dump);
    ASSERT_EQ(screen.size(), 64000u + 768u) << c.Name;
    if (c.Width > 0) {
      Bytes palette;
      for (uint8_t v : pcx_fixture::sample_palette())
        palette.push_back(static_cast<uint8_t>(v / 4));
      EXPECT_EQ(Bytes(screen.begin() + 64000, screen.end()), palette) << c.Name;
    }
    fs::remove(dump);
    EXPECT_EQ(fixtures::file_names(w.Dir.Path), before) << c.Name;
  }
}

// A terrain file that cannot be written (a folder of its name, a folder that cannot be written):
// items 4 and 5 show the error and the file's name, wait for a key and return to the menu; every
// file stays as it was.
TEST(WriteFailure, ItemsFourAndFiveShowItAndReturnToTheMenu) {
  const struct {
    bool Holes;
    bool ReadOnly; // else a folder in the way
    const char *Error;
  } cases[] = {
      {true, false, "Path/File access error"},
      {true, true, "Permission denied"},
      {false, false, "Path/File access error"},
      {false, true, "Permission denied"},
  };
  std::string skipped;
  for (const auto &c : cases) {
    const std::string target = c.Holes ? "H1.H1" : "landplot.ldm";
    SCOPED_TRACE(target + ": " + c.Error);
    Workspace w;
    e2e::TempDir dumps;
    if (c.Holes) {
      e2e::write_file(w.at("hole.pre"), fixtures::template_bytes(783));
      pcx_fixture::write_pcx(w.at("H1.pcx"), indexed_picture(240, 80, pattern_a));
    } else {
      e2e::write_file(w.at("landplot.pre"), fixtures::template_bytes(835));
      pcx_fixture::write_pcx(w.at("landplot.pcx"), indexed_picture(240, 120, pattern_a));
    }
    if (c.ReadOnly) {
      e2e::write_file(w.at(target), {1, 2, 3});
    } else {
      fs::create_directory(w.at(target));
      e2e::write_file(w.at(target + "/KEEP"), {4, 5});
    }
    const auto before = faults::files_below(w.Dir.Path);
    std::optional<faults::ReadOnlyFolder> read_only;
    if (c.ReadOnly && !read_only.emplace(w.Dir.Path).why_not().empty()) {
      skipped = read_only->why_not();
      continue;
    }
    const std::string failure = (dumps.Path / "failure").string();
    const std::string menu = (dumps.Path / "menu").string();
    std::string script = c.Holes ? std::string(HOLES) + "line 1\n" : std::string(LAND_PLOT);
    script += "dump " + failure + "\nkey x\n";
    script += "dump " + menu + "\nkey esc\n";
    e2e::RunResult r = w.run(script);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const screen_reader::Graphics shown = screen_reader::read_graphics(failure);
    std::string shown_target = target;
    for (char &ch : shown_target)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(shown.shows(21, 2, c.Error));
    EXPECT_TRUE(shown.shows(22, 2, shown_target + " was not written"));
    EXPECT_TRUE(shown.shows(24, 2, "Press any key "));
    // Back in the menu: its own palette (entry 15 grey) instead of the default colours.
    EXPECT_EQ(screen_reader::read_graphics(menu).dac(15), (screen_reader::Rgb{15, 15, 15}));
    EXPECT_EQ(faults::files_below(w.Dir.Path), before);
  }
  if (!skipped.empty())
    GTEST_SKIP() << "read-only folder not tried: " << skipped;
}

// A palette whose colours differ from the sample palette's at every entry.
std::array<uint8_t, 768> other_palette() {
  std::array<uint8_t, 768> p = pcx_fixture::sample_palette();
  for (uint8_t &c : p)
    c = static_cast<uint8_t>(c ^ 0x80);
  return p;
}

// A palette file holding the sample palette's colours (6-bit), or other ones.
void write_palette_file(const fs::path &path, bool sample) {
  Bytes prc;
  for (uint8_t v : sample ? pcx_fixture::sample_palette() : other_palette())
    prc.push_back(static_cast<uint8_t>(v / 4));
  e2e::write_file(path, prc);
}

// After items 4 and 5, pictures whose colours differ from the other holes' or from the one
// palette file of the folder are named in a note in the default colours, which waits for a key;
// the files written are the same as without it.
TEST(PaletteNotes, NamedAfterTheConversionAndDismissedByAKey) {
  struct Case {
    const char *Name;
    std::function<void(const Workspace &)> Files;
    const char *Item;
    std::vector<std::string> Note; // the lines from row 25 - size on, column 2
  };
  const auto holes = [](const Workspace &w, std::initializer_list<int> other) {
    e2e::write_file(w.at("hole.pre"), fixtures::template_bytes(783));
    for (int n : {1, 2, 3}) {
      pcx_fixture::PcxPicture picture = indexed_picture(240, 80, pattern_a);
      if (std::find(other.begin(), other.end(), n) != other.end())
        picture.Palette = other_palette();
      pcx_fixture::write_pcx(w.at("H" + std::to_string(n) + ".pcx"), picture);
    }
  };
  const auto land_plot = [](const Workspace &w) {
    e2e::write_file(w.at("landplot.pre"), fixtures::template_bytes(835));
    pcx_fixture::write_pcx(w.at("landplot.pcx"), indexed_picture(240, 120, pattern_b));
  };
  const Case cases[] = {
      {"one hole unlike the others",
       [&](const Workspace &w) { holes(w, {2}); },
       HOLES,
       {"H2.pcx has another palette than the", "other holes: check its colours"}},
      {"holes unlike the palette file",
       [&](const Workspace &w) {
         holes(w, {});
         write_palette_file(w.at("COURSE.PRC"), false);
       },
       HOLES,
       {"H1.pcx, H2.pcx and H3.pcx have another", "palette than COURSE.PRC: check their",
        "colours"}},
      {"both",
       [&](const Workspace &w) {
         holes(w, {3});
         write_palette_file(w.at("COURSE.PRC"), true);
       },
       HOLES,
       {"H3.pcx has another palette than the", "other holes: check its colours",
        "H3.pcx has another palette than", "COURSE.PRC: check its colours"}},
      {"the land plot unlike the palette file",
       [&](const Workspace &w) {
         land_plot(w);
         write_palette_file(w.at("COURSE.PRC"), false);
       },
       LAND_PLOT,
       {"landplot.pcx has another palette than", "COURSE.PRC: check its colours"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Workspace w;
    c.Files(w);
    const std::string reply = std::string(c.Item) == HOLES ? "line 2.5\n" : "";
    e2e::RunResult r = w.run(c.Item + reply + "dump note.bin\nkey space\nkey esc\n");
    ASSERT_EQ(r.Status, 0) << r.Err;
    const screen_reader::Graphics screen = screen_reader::read_graphics(w.at("note.bin"));
    const int first = 25 - static_cast<int>(c.Note.size());
    for (std::size_t k = 0; k < c.Note.size(); ++k)
      EXPECT_TRUE(screen.shows(first + static_cast<int>(k), 2, c.Note[k]))
          << screen.text(first + static_cast<int>(k), 2, 39);
    EXPECT_TRUE(screen.shows(25, 2, "Press any key"));
    if (std::string(c.Item) == HOLES) {
      EXPECT_TRUE(screen.shows(20, 1, "Working on hole # 18")) << "the hole loop's line stays";
    }
    // The default colours of the mode: white text on black.
    EXPECT_EQ(screen.dac(15), (screen_reader::Rgb{63, 63, 63}));
    EXPECT_EQ(screen.dac(1), (screen_reader::Rgb{0, 0, 42}));
    if (std::string(c.Item) == HOLES) {
      for (int n : {1, 2, 3})
        EXPECT_EQ(e2e::read_file(w.at("H" + std::to_string(n) + ".H" + std::to_string(n))),
                  expected_hole(fixtures::template_bytes(783), pattern_a, 2.5));
    } else {
      EXPECT_EQ(fs::file_size(w.at("landplot.ldm")), 30323u);
    }
    // Without the key the note waits on: the script runs out.
    Workspace again;
    c.Files(again);
    EXPECT_EQ(again.run(c.Item + reply + "key esc\n").Status, 3);
  }
}

// The demo course (one palette file, the pictures in its colours) converts without a note: the
// Esc after the factor reaches the menu.
TEST(PaletteNotes, NoneForTheDemoCourse) {
  Workspace w;
  for (const auto &entry : fs::directory_iterator(fs::path(BUILD_DIR) / "data" / "demo"))
    fs::copy_file(entry.path(), w.at(entry.path().filename().string()));
  e2e::write_file(w.at("hole.pre"), fixtures::template_bytes(783));
  EXPECT_EQ(w.run(std::string(HOLES) + "line 2.5\nkey esc\n").Status, 0);
  EXPECT_EQ(fs::file_size(w.at("H18.H18")), 39505u);
  EXPECT_EQ(w.run(std::string(LAND_PLOT) + "key esc\n").Status, 0);
  EXPECT_EQ(fs::file_size(w.at("landplot.ldm")), 30323u);
}

} // namespace
