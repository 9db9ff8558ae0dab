// `tessera palette convert` and `tessera render` end to end on the demo course: the files the
// real program writes, read back by the oracles, the lines it prints, and bad input ending with
// one line, status 1 or 2, and no file created or changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/palette_levels.h"
#include "tests/exchange/oracle.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using oracle::Rgb;

const fs::path DATA = fs::path(BUILD_DIR) / "data";

// A folder "course" with the demo course and the program's own files, below a temporary folder
// the commands run in.
struct Course {
  Course() {
    fs::create_directory(Folder);
    for (const fs::path &from : {DATA / "demo", DATA / "files"})
      for (const fs::directory_entry &e : fs::directory_iterator(from))
        fs::copy_file(e.path(), Folder / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  fs::path at(const std::string &name) const { return Folder / name; }
  e2e::TempDir Dir;
  fs::path Folder = Dir.Path / "course";
};

e2e::RunResult tessera(const Course &c, const std::vector<std::string> &args) {
  e2e::RunOptions o;
  o.KeyScript = false;
  o.Args = args;
  o.Cwd = c.Dir.Path;
  return e2e::run(TESSERA_BIN, o);
}

// Every file below a folder with its bytes (hidden ones too: no temporary may be left); a file
// of more than a megabyte (the sparse one) by its size.
std::map<std::string, Bytes> snapshot(const fs::path &folder) {
  std::map<std::string, Bytes> files;
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder)) {
    Bytes &b = files[fs::relative(e.path(), folder).string()];
    if (!e.is_regular_file())
      b = {'/'};
    else if (e.file_size() > (1u << 20))
      b = {'#', static_cast<uint8_t>(e.file_size() >> 32)};
    else
      b = e2e::read_file(e.path());
  }
  return files;
}

TEST(ExchangeCommands, PaletteToGimpWithDescriptionsAndBackIsTheSameFiles) {
  Course c;
  const e2e::RunResult there = tessera(c, {"palette", "convert", "course/COURSE.PRC",
                                           "course palette.gpl", "--names", "course/COURSE.CDT"});
  ASSERT_EQ(there.Status, 0) << there.Err;
  EXPECT_EQ(there.Out, "wrote course palette.gpl\n");
  EXPECT_EQ(there.Err, "");

  const oracle::GplRead gimp = oracle::read_gpl(c.Dir.Path / "course palette.gpl");
  EXPECT_EQ(gimp.Name, "COURSE");
  const Bytes prc = e2e::read_file(c.at("COURSE.PRC"));
  ASSERT_EQ(gimp.Colours.size(), 256u);
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(gimp.Colours[static_cast<std::size_t>(i)],
              oracle::written_colour(prc, static_cast<std::size_t>(i)));
  EXPECT_EQ(gimp.Names[0], "Interface black: editor background");

  const e2e::RunResult back =
      tessera(c, {"palette", "convert", "course palette.gpl", "course/BACK.PRC", "--names",
                  "course/BACK.CDT", "--quiet"});
  ASSERT_EQ(back.Status, 0) << back.Err;
  EXPECT_EQ(back.Out, "");
  EXPECT_EQ(e2e::read_file(c.at("BACK.PRC")), prc);
  EXPECT_EQ(e2e::read_file(c.at("BACK.CDT")), e2e::read_file(c.at("COURSE.CDT")));
}

TEST(ExchangeCommands, RenderDrawsTheCoursesFiles) {
  Course c;
  ASSERT_EQ(tessera(c, {"holes", "course", "-f", "2", "-q"}).Status, 0);
  ASSERT_EQ(tessera(c, {"background", "course/COURSE.PCX", "-q"}).Status, 0);

  // The default name adds .png to the whole name: the hole picture H7.png is never its target.
  oracle::write_png(c.at("H7.png"), 8, {{1, 2, 3}}, 4, 4);
  const Bytes painted = e2e::read_file(c.at("H7.png"));
  const e2e::RunResult hole = tessera(c, {"render", "course/H7.H7"});
  ASSERT_EQ(hole.Status, 0) << hole.Err;
  EXPECT_EQ(hole.Out, "wrote course/H7.H7.png\n");
  EXPECT_EQ(e2e::read_file(c.at("H7.png")), painted);
  const oracle::PngRead maps = oracle::read_png(c.at("H7.H7.png"));
  EXPECT_EQ(maps.Mode, "P");
  EXPECT_EQ(maps.Width, 488);
  EXPECT_EQ(maps.Height, 96);

  const e2e::RunResult strip = tessera(
      c, {"render", "course/COURSE.DZV", "--palette", "course/COURSE.PRC", "-o", "sky.png"});
  ASSERT_EQ(strip.Status, 0) << strip.Err;
  EXPECT_EQ(strip.Err, "");
  const oracle::PngRead sky = oracle::read_png(c.Dir.Path / "sky.png");
  EXPECT_EQ(sky.Width, 1200);
  EXPECT_EQ(sky.Height, 47);
  const Bytes prc = e2e::read_file(c.at("COURSE.PRC"));
  EXPECT_EQ(sky.Palette[40], oracle::written_colour(prc, 40));
  EXPECT_EQ(oracle::identify(c.Dir.Path / "sky.png"), "PNG 1200 47 3 8");

  // Without a palette: grey levels, and a note saying so; the status is still 0.
  const e2e::RunResult grey = tessera(c, {"render", "course/COURSE.DZV", "-o", "grey.png"});
  EXPECT_EQ(grey.Status, 0);
  EXPECT_EQ(grey.Err,
            "tessera: course/COURSE.DZV: no palette given: drawn in grey levels (index i as grey "
            "i)\n");
}

TEST(ExchangeCommands, BadInputEndsWithOneLineAndChangesNothing) {
  struct Case {
    const char *Name;
    std::vector<std::string> Args;
    int Status;
    std::string Says;
  };
  const Case cases[] = {
      {"a garbage line",
       {"palette", "convert", "course/bad.gpl", "out.prc"},
       1,
       "tessera: course/bad.gpl: line 2 is not a colour"},
      {"a 30 GB file", {"palette", "convert", "course/big.gpl", "out.prc"}, 1, "too large"},
      {"an RGB PNG", {"palette", "convert", "course/rgb.png", "out.prc"}, 1, "not an indexed one"},
      {"an output of no palette kind",
       {"palette", "convert", "course/COURSE.PRC", "out.txt"},
       1,
       "tessera: out.txt: tessera writes palettes as"},
      {"names without a GIMP palette",
       {"palette", "convert", "course/COURSE.PRC", "out.act", "--names", "x.cdt"},
       1,
       "GIMP palette"},
      {"a missing palette",
       {"palette", "convert", "course/none.prc", "out.prc"},
       1,
       "File not found: course/none.prc"},
      {"an unknown format",
       {"palette", "convert", "course/COURSE.PRC", "o", "--format", "x"},
       2,
       "--format"},
      {"no convert", {"palette"}, 2, "A subcommand is required"},
      {"a background that is none",
       {"render", "course/fake.dzv"},
       1,
       "course/fake.dzv: not a background file"},
      {"a hole file cut short", {"render", "course/H2.H2"}, 1, "a hole file is 39,505 bytes"},
      {"an output not a PNG", {"render", "course/plomvark.bl", "-o", "x.pcx"}, 1, "name it .png"},
      {"a palette for a hole file",
       {"render", "course/H3.H3", "--palette", "course/COURSE.PRC"},
       1,
       "not palette indices"},
      {"a missing file", {"render", "course/none.dzv"}, 1, "File not found: course/none.dzv"},
      {"an unknown mode", {"render", "course/plomvark.bl", "--mode", "8"}, 2, "--mode"},
      {"no file", {"render"}, 2, "FILE is required"},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.Name);
    Course c;
    e2e::write_text(c.at("bad.gpl"), "GIMP Palette\nnot a colour\n");
    ASSERT_TRUE(oracle::run("truncate -s 30G '" + c.at("big.gpl").string() + "'"));
    oracle::write_rgb_png(c.at("rgb.png"));
    e2e::write_file(c.at("fake.dzv"), Bytes(100, 1));
    e2e::write_file(c.at("H2.H2"), Bytes(39504, 120));
    e2e::write_file(c.at("H3.H3"), Bytes(39505, 120));
    const auto before = snapshot(c.Dir.Path);
    const e2e::RunResult r = tessera(c, t.Args);
    EXPECT_EQ(r.Status, t.Status) << r.Err;
    EXPECT_NE(r.Err.find(t.Says), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(snapshot(c.Dir.Path) == before);
  }
}

} // namespace
