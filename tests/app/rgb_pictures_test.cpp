// RGB and RGBA pictures and transparent pixels on the command line, end to end: copies of the
// demo course's pictures made by Pillow and ImageMagick convert with --remap to the very bytes
// the indexed originals give; a colour that is not exactly one course colour and a transparent
// pixel are refused by position, and --transparent-as gives transparent pixels an entry.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;

const fs::path DATA = fs::path(BUILD_DIR) / "data";

// The demo course in the folder "course" of a temporary folder.
struct Course {
  Course() {
    fs::create_directory(Folder);
    for (const char *from : {"demo", "files"})
      for (const fs::directory_entry &e : fs::directory_iterator(DATA / from))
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

void run(const std::string &command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Pillow: `from` opened, `code` run on the image `im` (and its pixels `px`), saved at `to`.
void pillow(const fs::path &from, const fs::path &to, const std::string &code) {
  run("/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); " +
      code + "; im.save(sys.argv[2], format='PNG')\" '" + from.string() + "' '" + to.string() +
      "'");
}

// What the Python expression `expr` gives on the image `im` Pillow opens at `from`.
std::string pillow_value(const fs::path &from, const fs::path &scratch, const std::string &expr) {
  run("/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
      "open(sys.argv[2], 'w').write(str(" +
      expr + "))\" '" + from.string() + "' '" + scratch.string() + "'");
  const std::vector<uint8_t> text = e2e::read_file(scratch);
  return {text.begin(), text.end()};
}

// The picture `from` as a PNG of `kind` at `to`: Pillow's RGB or RGBA, ImageMagick's 16-bit.
void colour_png(const fs::path &from, const fs::path &to, const std::string &kind) {
  if (kind == "RGB" || kind == "RGBA")
    pillow(from, to, "im = im.convert('" + kind + "')");
  else
    run("/usr/bin/convert '" + from.string() + "' " + kind + ":'" + to.string() + "'");
}

// Every game file the demo's pictures make, and the commands that make them from `folder`.
const std::vector<std::string> OUTPUTS = [] {
  std::vector<std::string> names = {"COURSE.DZV", "landplot.ldm"};
  for (int n = 1; n <= 18; ++n)
    names.push_back("H" + std::to_string(n) + ".H" + std::to_string(n));
  return names;
}();

std::vector<std::vector<std::string>> conversions(const std::string &folder) {
  return {{"background", folder + "/COURSE.png", "-o", folder + "/COURSE.DZV"},
          {"landplot", folder},
          {"holes", folder, "-f", "2.5"}};
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string> &more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// RGB and RGBA copies of 8 and 16 bits a channel convert with --remap to the bytes of the
// indexed originals; without it each is refused saying that --remap maps it exactly.
TEST(RgbPictures, RemapGivesTheBytesOfTheIndexedOriginals) {
  Course c;
  ASSERT_EQ(tessera(c, {"landplot", "course"}).Status, 0);
  ASSERT_EQ(tessera(c, {"holes", "course", "-f", "2.5"}).Status, 0);
  ASSERT_EQ(tessera(c, {"background", "course/COURSE.PCX"}).Status, 0);

  for (const std::string kind : {"RGB", "RGBA", "PNG48", "PNG64"}) {
    SCOPED_TRACE(kind);
    const fs::path folder = c.at(kind);
    fs::create_directory(folder);
    fs::copy_file(c.at("COURSE.PRC"), folder / "COURSE.PRC");
    fs::copy_file(c.at("landplot.pre"), folder / "landplot.pre");
    colour_png(c.at("COURSE.PCX"), folder / "COURSE.png", kind);
    colour_png(c.at("landplot.pcx"), folder / "landplot.png", kind);
    for (int n = 1; n <= 18; ++n)
      colour_png(c.at("H" + std::to_string(n) + ".pcx"),
                 folder / ("H" + std::to_string(n) + ".png"), kind);

    for (const auto &args : conversions("course/" + kind)) {
      const e2e::RunResult refused = tessera(c, args);
      EXPECT_EQ(refused.Status, 1) << args[0];
      EXPECT_NE(refused.Err.find("whose every colour is at exactly one entry of COURSE.PRC; "
                                 "--remap maps it exactly"),
                std::string::npos)
          << refused.Err;
    }
    for (const std::string &name : OUTPUTS)
      EXPECT_FALSE(fs::exists(folder / name)) << name;

    for (const auto &args : conversions("course/" + kind)) {
      const e2e::RunResult r = tessera(c, with(args, {"--remap", "-q"}));
      EXPECT_EQ(r.Status, 0) << r.Err;
    }
    for (const std::string &name : OUTPUTS) {
      ASSERT_TRUE(fs::exists(folder / name)) << name;
      EXPECT_TRUE(e2e::read_file(folder / name) == e2e::read_file(c.at(name))) << name;
    }
  }
}

// A colour at no entry of the course palette, or at two, is refused naming its pixels, the first
// one's position, the colour and the nearest entries (or the entries that hold it); the other
// holes still convert, and nothing is written for the refused one.
TEST(RgbPictures, AColourNotExactlyInThePaletteIsRefusedByPosition) {
  struct Case {
    const char *Name;
    std::string Paint; // Pillow code on the RGB copy of H3
    bool Repeat;       // entry 255 of COURSE.PRC given the colour of H3's first pixel
    std::string Says;
  };
  const Case cases[] = {
      {"a painted colour at no entry", "px[200, 70] = (250, 0, 250); px[3, 1] = (250, 1, 251)",
       false,
       "tessera: course/H3.png: cannot be mapped onto COURSE.PRC exactly: 1 colour is not in "
       "COURSE.PRC: #FA01FB (62 0 62) at 2 pixels, the first at (3, 1), nearest 13 (63 21 63) "
       "and 5 (42 0 42)\n"},
      {"a colour at two entries", "", true,
       "tessera: course/H3.png: cannot be mapped onto COURSE.PRC exactly: 1 colour is at several "
       "entries of COURSE.PRC: #"},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.Name);
    Course c;
    const std::string first =
        pillow_value(c.at("H3.pcx"), c.Dir.Path / "value", "im.getpixel((0, 0))");
    pillow(c.at("H3.pcx"), c.at("H3.png"),
           "im = im.convert('RGB'); px = im.load()" + (t.Paint.empty() ? "" : "; " + t.Paint));
    fs::remove(c.at("H3.pcx"));
    if (t.Repeat) {
      std::vector<uint8_t> prc = e2e::read_file(c.at("COURSE.PRC"));
      const auto base = static_cast<std::ptrdiff_t>(prc.size() - 768);
      std::copy_n(prc.begin() + base + 3 * std::stoi(first), 3, prc.begin() + base + 3 * 255);
      e2e::write_file(c.at("COURSE.PRC"), prc);
    }
    const e2e::RunResult r = tessera(c, {"holes", "course", "-f", "2.5", "--remap", "-q"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(r.Err.starts_with(t.Says)) << r.Err;
    if (t.Repeat) {
      EXPECT_NE(r.Err.find("the first at (0, 0), at entries " + first + " and 255\n"),
                std::string::npos)
          << r.Err;
    }
    EXPECT_FALSE(fs::exists(c.at("H3.H3")));
    EXPECT_TRUE(fs::exists(c.at("H4.H4")));
  }
}

// Transparent pixels (GIMP's erased area: an index with a tRNS alpha of 0, or RGBA alpha 0) are
// refused by count, first position and entry; --transparent-as gives them that entry, here the
// one they had, so the hole file is the original's.
TEST(RgbPictures, TransparentPixelsAreRefusedUnlessGivenAnEntry) {
  Course original;
  ASSERT_EQ(tessera(original, {"holes", "course", "-f", "2.5", "-q"}).Status, 0);
  // Entry 40 of hole 5 erased: its index made transparent, or its RGBA pixels given alpha 0.
  const std::string find_entry =
      "idx = Image.open(sys.argv[1]); "
      "ps = [(x, y) for y in range(80) for x in range(240) if idx.getpixel((x, y)) == E]";
  struct Case {
    const char *Name;
    std::string Make;
    std::string Says;
  };
  const std::string entry = "E = sorted(set(im.getdata()))[1]";
  const Case cases[] = {
      {"an indexed PNG with tRNS", entry + "; im.info['transparency'] = E",
       "pixels are transparent, the first at ("},
      {"an RGBA PNG",
       entry + "; " + find_entry +
           "; im = im.convert('RGBA'); [im.putpixel(p, (0, 0, 0, 0)) for p in ps]",
       "pixels are transparent, the first at ("},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.Name);
    Course c;
    pillow(c.at("H5.pcx"), c.at("H5.png"), t.Make);
    fs::remove(c.at("H5.pcx"));
    // The entry erased, as Pillow reads it.
    const std::string index =
        pillow_value(original.at("H5.pcx"), c.Dir.Path / "value", "sorted(set(im.getdata()))[1]");
    const std::vector<std::string> holes = {"holes", "course", "-f", "2.5", "-q"};
    const e2e::RunResult refused = tessera(c, holes);
    EXPECT_EQ(refused.Status, 1);
    EXPECT_TRUE(refused.Err.starts_with("tessera: course/H5.png: ")) << refused.Err;
    EXPECT_NE(refused.Err.find(t.Says), std::string::npos) << refused.Err;
    EXPECT_NE(refused.Err.find("; --transparent-as INDEX gives them an entry"), std::string::npos)
        << refused.Err;
    if (std::string(t.Name).starts_with("an indexed")) {
      EXPECT_NE(refused.Err.find("(entry " + index + ", alpha 0)"), std::string::npos)
          << refused.Err;
    }
    EXPECT_FALSE(fs::exists(c.at("H5.H5")));
    // The check names the same pixels, with their count, first position and entry as data.
    const e2e::RunResult checked = tessera(c, {"check", "course", "--json"});
    EXPECT_EQ(checked.Status, 1);
    const nlohmann::json report = nlohmann::json::parse(checked.Out);
    bool found = false;
    for (const nlohmann::json &file : report["files"]) {
      if (file["file"] != "H5.png")
        continue;
      for (const nlohmann::json &finding : file["wrong"])
        if (finding["code"] == "transparent") {
          found = true;
          EXPECT_GT(finding["data"]["pixels"].get<int>(), 0);
          if (std::string(t.Name).starts_with("an indexed")) {
            EXPECT_EQ(finding["data"]["entry"].get<int>(), std::stoi(index)) << finding.dump();
          }
        }
    }
    EXPECT_TRUE(found) << checked.Out;

    const std::vector<std::string> extra = std::string(t.Name).starts_with("an RGBA")
                                               ? std::vector<std::string>{"--remap"}
                                               : std::vector<std::string>{};
    const e2e::RunResult r = tessera(c, with(with(holes, {"--transparent-as", index}), extra));
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(e2e::read_file(c.at("H5.H5")) == e2e::read_file(original.at("H5.H5")));
  }
}

} // namespace
