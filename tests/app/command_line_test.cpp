// tessera's and pictor's command lines end to end: each command writes what its menu item
// writes on the same course, bad input ends with one line and leaves every file as it was, and
// the help works without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/faults.h"
#include "tests/support/pcx_fixture.h"
#include "tests/support/terrain_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Snapshot = std::map<std::string, Bytes>;

const fs::path DATA = fs::path(BUILD_DIR) / "data";

void copy_folder(const fs::path &from, const fs::path &to) {
  for (const fs::directory_entry &e : fs::directory_iterator(from))
    fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
}

// Every file below a folder with its bytes (hidden ones too: no temporary may be left).
Snapshot snapshot(const fs::path &folder) {
  Snapshot files;
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder))
    files[fs::relative(e.path(), folder).string()] =
        e.is_regular_file() ? e2e::read_file(e.path()) : Bytes{'/'};
  return files;
}

std::vector<std::string> names(const Snapshot &s) {
  std::vector<std::string> out;
  for (const auto &[name, bytes] : s)
    out.push_back(name);
  return out;
}

// A folder with the demo course and the program's own files, as the menu needs them.
struct Course {
  Course() {
    fs::create_directory(Folder);
    copy_folder(DATA / "demo", Folder);
    copy_folder(DATA / "files", Folder);
  }
  fs::path at(const std::string &name) const { return Folder / name; }
  std::string arg(const std::string &name) const { return (Folder / name).string(); }
  e2e::TempDir Dir;
  fs::path Folder = Dir.Path / "course";
};

// The menu on the course: drive C: and the start folder, the printer a file beside it.
e2e::RunResult menu(const Course &c, const std::string &script,
                    const std::string &program = TESSERA_BIN) {
  e2e::RunOptions o;
  o.Script = script;
  o.Cwd = c.Folder;
  o.Env["TESSERA_PRINTER"] = (c.Dir.Path / "printer.prn").string();
  o.Env["TESSERA_CLOCK"] = "2027-05-06 07:08:09";
  return e2e::run(program, o);
}

// A command line, run in the folder that holds the course.
e2e::RunResult command(const Course &c, const std::vector<std::string> &args,
                       const std::string &program = TESSERA_BIN) {
  e2e::RunOptions o;
  o.KeyScript = false;
  o.Args = args;
  o.Cwd = c.Dir.Path;
  o.Env["TESSERA_CLOCK"] = "2027-05-06 07:08:09";
  return e2e::run(program, o);
}

int lines(const std::string &text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Menu item `item` and the first file the picker lists after the root and parent entries.
std::string pick(int item) {
  return "key down " + std::to_string(item - 1) + "\nkey enter\nkey down 2\nkey enter\n";
}

struct Twin {
  const char *Name;
  std::string Keys;                 // the menu's script
  std::vector<std::string> Args;    // the command, its paths below the course folder
  std::vector<std::string> Written; // the files both write
  const char *Program = TESSERA_BIN;
};

TEST(CommandLine, EachCommandWritesWhatItsMenuItemWrites) {
  const Twin twins[] = {
      {"background", pick(2) + "key esc\n", {"background", "COURSE.PCX"}, {"COURSE.DZV"}},
      {"background-pcx", pick(3) + "key esc\n", {"background-pcx", "ART.PRC"}, {"ART.PCX"}},
      {"landplot", "key down 3\nkey enter\nkey esc\n", {"landplot", "."}, {"landplot.ldm"}},
      {"holes",
       "key down 4\nkey enter\nline 2.5\nkey esc\n",
       {"holes", ".", "--factor", "2.5"},
       {"H1.H1", "H9.H9", "H18.H18"}},
      {"palette-chart",
       "key enter\nkey down 3\nkey enter\ntext K\nkey esc\nline N\nkey esc\n",
       {"palette-chart", "COURSE.PRC"},
       {"VRAKPAL.PCX"}},
      {"pictor", "line H3.pcx\nline H3.QSP\n", {"H3.pcx", "H3.QSP"}, {"H3.QSP"}, PICTOR_BIN},
  };
  for (const Twin &t : twins) {
    SCOPED_TRACE(t.Name);
    Course by_menu, by_command;
    // Item 3 and its command read a background made from the demo's strip.
    for (const Course *c : {&by_menu, &by_command}) {
      fs::copy_file(c->at("COURSE.PRC"), c->at("ART.PRC"));
      ASSERT_EQ(command(*c, {"background", c->arg("COURSE.PCX"), "-o", c->arg("ART.DZV")}).Status,
                0);
    }
    const e2e::RunResult m = menu(by_menu, t.Keys, t.Program);
    ASSERT_EQ(m.Status, 0) << m.Err;
    std::vector<std::string> args = t.Args;
    for (std::string &a : args)
      if (fs::exists(by_command.at(a)) || a.ends_with(".QSP"))
        a = by_command.arg(a);
    const e2e::RunResult c = command(by_command, args, t.Program);
    ASSERT_EQ(c.Status, 0) << c.Err;
    EXPECT_EQ(c.Err, "");

    const Snapshot expected = snapshot(by_menu.Folder);
    EXPECT_EQ(names(snapshot(by_command.Folder)), names(expected));
    EXPECT_TRUE(snapshot(by_command.Folder) == expected);
    for (const std::string &file : t.Written) {
      EXPECT_TRUE(expected.count(file)) << file;
      EXPECT_NE(c.Out.find("wrote " + by_command.arg(file) + "\n"), std::string::npos) << c.Out;
    }
  }
}

TEST(CommandLine, PaletteListIsTheListingTheEditorPrints) {
  Course by_menu, by_command;
  const e2e::RunResult m =
      menu(by_menu, "key enter\nkey down 2\nkey enter\nkey f6\nkey esc\nline N\nkey esc\n");
  ASSERT_EQ(m.Status, 0) << m.Err;
  const e2e::RunResult c = command(by_command, {"palette-list", "course/COURSE.PRC"});
  ASSERT_EQ(c.Status, 0) << c.Err;
  const Bytes printed = e2e::read_file(by_menu.Dir.Path / "printer.prn");
  std::string expected;
  for (uint8_t b : printed)
    if (b != '\r' && b != '\f')
      expected += static_cast<char>(b);
  EXPECT_EQ(c.Out, expected + "\n");
  EXPECT_EQ(lines(c.Out), 55);
  EXPECT_TRUE(c.Out.starts_with("Palette for C:\\COURSE.PRC 05-06-2027 07:08:09\n")) << c.Out;
  EXPECT_TRUE(snapshot(by_command.Folder) == snapshot(by_menu.Folder));
}

// The Python and Pillow reference of the hole conversion (the benchmark's) writes the same bytes.
TEST(CommandLine, HolesMatchTheirPillowReference) {
  Course c, reference;
  ASSERT_EQ(command(c, {"holes", "course", "-f", "3.25", "--quiet"}).Status, 0);
  const std::string script = std::string(SOURCE_DIR) + "/bench/app/holes_pillow.py";
  const std::string run = "/usr/bin/python3 " + script + " " + reference.Folder.string() +
                          " 3.25 " + (DATA / "files" / "hole.pre").string();
  ASSERT_EQ(std::system(run.c_str()), 0);
  for (int n = 1; n <= 18; ++n) {
    const std::string name = "H" + std::to_string(n) + "." + "H" + std::to_string(n);
    EXPECT_TRUE(e2e::read_file(c.at(name)) == e2e::read_file(reference.at(name))) << name;
  }
}

// Bad input: one line on standard error that names the file as given, status 1 for a refused or
// failed conversion and 2 for a wrong command line, and no file created, changed or removed.
TEST(CommandLine, BadInputEndsWithOneLineAndChangesNothing) {
  struct Case {
    const char *Name;
    std::vector<std::string> Args;
    int Status;
    std::string Says;
    const char *Program = TESSERA_BIN;
  };
  const std::string wrong_size = "course/H1.pcx is not a valid backgorund";
  const Case cases[] = {
      {"a picture of another size", {"background", "course/H1.pcx"}, 1, wrong_size},
      {"a missing picture",
       {"background", "course/NONE.PCX"},
       1,
       "File not found: course/NONE.PCX"},
      {"a picture too short for its palette",
       {"background", "course/short.pcx"},
       1,
       "course/short.pcx is a 256-colour PCX picture of only 700 bytes: it cannot hold the "
       "769-byte palette"},
      {"an empty picture", {"background", "course/empty.pcx"}, 1, "empty.pcx"},
      {"an output in a missing folder",
       {"background", "course/COURSE.PCX", "-o", "nowhere/x.dzv"},
       1,
       "Path not found: nowhere/x.dzv"},
      {"an output that is a folder",
       {"background", "course/COURSE.PCX", "-o", "course/sub"},
       1,
       "course/sub"},
      {"no background",
       {"background-pcx", "course/COURSE.PRC"},
       1,
       "No background course/COURSE.DZV"},
      {"a background of one byte",
       {"background-pcx", "course/COURSE.PRC", "--background", "course/one.dzv"},
       1,
       "course/one.dzv: not a background file: a background file starts with \"bs\""},
      {"a background cut short",
       {"background-pcx", "course/COURSE.PRC", "--background", "course/cut.dzv"},
       1,
       "course/cut.dzv: not a background file: its packets end after 56399 pixels"},
      {"a palette file too short",
       {"background-pcx", "course/short.pcx", "--background", "course/empty.pcx"},
       1,
       "course/short.pcx"},
      {"no hole pictures",
       {"holes", "course/sub", "-f", "1"},
       1,
       "No hole pictures course/sub/H1.pcx"},
      {"a missing hole folder", {"holes", "nowhere", "-f", "1"}, 1, "Path not found: nowhere"},
      {"a missing template",
       {"holes", "course", "-f", "1", "--template", "course/none.pre"},
       1,
       "course/none.pre does not exist."},
      {"a short template",
       {"holes", "course", "-f", "1", "--template", "course/short.pcx"},
       1,
       "course/short.pcx is shorter than 783 bytes."},
      {"no land plot picture",
       {"landplot", "course/sub"},
       1,
       "Neither course/sub/LANDPLOT.PCX nor course/sub/LANDPLOT.PNG exists."},
      {"a land plot of another size", {"landplot", "course/wrong"}, 1, "must be 240x120."},
      {"a missing palette template",
       {"palette-chart", "course/COURSE.PRC", "--template", "course/none.pre"},
       1,
       "none.pre missing: nothing written"},
      {"a missing palette",
       {"palette-list", "course/none.prc"},
       1,
       "File not found: course/none.prc"},
      {"a picture too large for pictor",
       {"course/COURSE.PCX", "course/X.QSP"},
       1,
       "course/COURSE.PCX: 320x200 is max size.",
       PICTOR_BIN},
      {"no command", {"--quiet"}, 2, "a command is wanted"},
      {"an unknown option", {"holes", "course", "-f", "1", "--fast"}, 2, "--fast"},
      {"a missing factor", {"holes", "course"}, 2, "--factor is required"},
      {"a factor out of range", {"holes", "course", "-f", "8.5"}, 2, "from 0 to 8, not 8.5"},
      {"a factor that is no number", {"holes", "course", "-f", "2,5"}, 2, "not 2,5"},
      {"a missing picture argument", {"background"}, 2, "PICTURE is required"},
      {"neither command nor folder", {"bakground", "x.pcx"}, 2, "bakground: neither a command"},
      {"two folders", {"course", "course"}, 2, "one folder at most"},
      {"one name for pictor", {"course/H1.pcx"}, 2, "OUT is required", PICTOR_BIN},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.Name);
    Course c;
    Bytes short_picture(700, 0);
    short_picture[0] = 10;
    short_picture[1] = 5; // version 5 of 8 bits: a palette would follow the lines
    short_picture[3] = 8;
    e2e::write_file(c.at("short.pcx"), short_picture);
    e2e::write_file(c.at("empty.pcx"), {});
    e2e::write_file(c.at("one.dzv"), {'b'});
    // A background whose last packet lacks the last of its 56,400 pixels.
    Bytes cut = {'b', 's', 0, 0};
    for (std::size_t left = 56400; left > 0; left -= std::min<std::size_t>(left, 127)) {
      const auto n = static_cast<uint8_t>(std::min<std::size_t>(left, 127));
      cut.push_back(n);
      cut.insert(cut.end(), n, 7);
    }
    cut.pop_back();
    e2e::write_file(c.at("cut.dzv"), cut);
    fs::create_directory(c.at("sub"));
    fs::create_directory(c.at("wrong"));
    e2e::write_file(c.at("wrong/landplot.pcx"),
                    pcx_fixture::encode_pcx(pcx_fixture::indexed_picture(
                        240, 121, [](int x, int) { return static_cast<uint8_t>(x); })));
    const Snapshot before = snapshot(c.Dir.Path);
    const e2e::RunResult r = command(c, t.Args, t.Program);
    EXPECT_EQ(r.Status, t.Status) << r.Err;
    EXPECT_EQ(lines(r.Err), 1) << r.Err;
    const std::string program = fs::path(t.Program).filename().string();
    EXPECT_TRUE(r.Err.starts_with(program + ": ")) << r.Err;
    EXPECT_NE(r.Err.find(t.Says), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(snapshot(c.Dir.Path) == before) << "files changed";
  }
}

// Pillow's PNG of the picture `from` (mode "RGB" for a true-colour one) at `to`.
void pillow_png(const fs::path &from, const fs::path &to, const std::string &mode = "") {
  const std::string convert = mode.empty() ? "" : ".convert('" + mode + "')";
  const std::string run = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                          "Image.open(sys.argv[1])" +
                          convert + ".save(sys.argv[2], format='PNG')\" '" + from.string() + "' '" +
                          to.string() + "'";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
}

// Pillow's indexed PNGs of the demo's pictures give every command the bytes their PCXs give.
// The odd holes are PNGs only, the even ones stay PCX: each hole takes the picture it has.
TEST(CommandLine, IndexedPngPicturesGiveTheBytesOfTheirPcx) {
  Course pcx, png;
  pillow_png(png.at("COURSE.PCX"), png.at("COURSE.PNG"));
  fs::remove(png.at("COURSE.PCX"));
  pillow_png(png.at("landplot.pcx"), png.at("landplot.png"));
  fs::remove(png.at("landplot.pcx"));
  for (int n = 1; n <= 18; n += 2) {
    const std::string name = "H" + std::to_string(n);
    pillow_png(png.at(name + ".pcx"), png.at(name + ".png"));
    fs::remove(png.at(name + ".pcx"));
  }
  pillow_png(pcx.at("H4.pcx"), png.at("Q.png"));
  const std::vector<std::string> holes = {"holes", "course", "-f", "2.5"};
  for (const auto &args : std::vector<std::vector<std::string>>{
           {"background", "course/COURSE.PCX"}, {"landplot", "course"}, holes})
    ASSERT_EQ(command(pcx, args).Status, 0) << args[0];
  ASSERT_EQ(command(pcx, {"course/H4.pcx", "course/Q.QSP"}, PICTOR_BIN).Status, 0);

  const e2e::RunResult background = command(png, {"background", "course/COURSE.PNG"});
  EXPECT_EQ(background.Status, 0) << background.Err;
  EXPECT_EQ(background.Out, "wrote course/COURSE.DZV\n");
  const e2e::RunResult land = command(png, {"landplot", "course"});
  EXPECT_EQ(land.Status, 0) << land.Err;
  const e2e::RunResult hole_run = command(png, holes);
  EXPECT_EQ(hole_run.Status, 0) << hole_run.Err;
  EXPECT_EQ(lines(hole_run.Out), 18);
  const e2e::RunResult pictor = command(png, {"course/Q.png", "course/Q.QSP"}, PICTOR_BIN);
  EXPECT_EQ(pictor.Status, 0) << pictor.Err;

  std::vector<std::string> outputs = {"COURSE.DZV", "landplot.ldm", "Q.QSP"};
  for (int n = 1; n <= 18; ++n)
    outputs.push_back("H" + std::to_string(n) + ".H" + std::to_string(n));
  for (const std::string &name : outputs) {
    ASSERT_TRUE(fs::exists(png.at(name))) << name;
    EXPECT_TRUE(e2e::read_file(png.at(name)) == e2e::read_file(pcx.at(name))) << name;
  }
}

// An RGB PNG with no palette to map it onto is refused, and pictor, which keeps indices, refuses
// it with the way to make it indexed; so are a hole's or the land plot's two pictures; status
// 1, one line, and no file written.
TEST(CommandLine, PngPicturesThatCannotBeTakenAreRefused) {
  const std::string not_indexed = " is an RGB picture; save it as an indexed (palette) PNG";
  const std::string no_palette = " is an RGB picture, and there is no course palette to map its "
                                 "colours onto; --palette FILE names one";
  struct Case {
    const char *Name;
    std::vector<std::string> Args;
    std::string Says;
    const char *Program = TESSERA_BIN;
  };
  const Case cases[] = {
      {"background", {"background", "course/rgb/COURSE.png"}, "course/rgb/COURSE.png" + no_palette},
      {"landplot", {"landplot", "course/rgb"}, "course/rgb/landplot.png" + no_palette},
      {"holes", {"holes", "course/rgb", "-f", "1"}, "course/rgb/H1.png" + no_palette},
      {"pictor",
       {"course/rgb/H1.png", "course/rgb/H1.QSP"},
       "course/rgb/H1.png" + not_indexed,
       PICTOR_BIN},
      {"a hole's two pictures",
       {"holes", "course/both", "-f", "1"},
       "course/both/H7.pcx and course/both/H7.png are both there; keep one of them."},
      {"the land plot's two pictures",
       {"landplot", "course/both"},
       "course/both/landplot.pcx and course/both/landplot.png are both there"},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.Name);
    Course c;
    fs::create_directory(c.at("rgb"));
    pillow_png(c.at("COURSE.PCX"), c.at("rgb/COURSE.png"), "RGB");
    pillow_png(c.at("landplot.pcx"), c.at("rgb/landplot.png"), "RGB");
    pillow_png(c.at("H1.pcx"), c.at("rgb/H1.png"), "RGB");
    fs::create_directory(c.at("both"));
    for (const char *name : {"H1.pcx", "H7.pcx", "landplot.pcx"})
      fs::copy_file(c.at(name), c.at(std::string("both/") + name));
    pillow_png(c.at("H7.pcx"), c.at("both/H7.png"));
    pillow_png(c.at("landplot.pcx"), c.at("both/landplot.png"));
    const Snapshot before = snapshot(c.Dir.Path);
    const e2e::RunResult r = command(c, t.Args, t.Program);
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_EQ(lines(r.Err), 1) << r.Err;
    EXPECT_NE(r.Err.find(t.Says), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(snapshot(c.Dir.Path) == before) << "files changed";
  }
}

// A hole file that cannot be written, or a picture of another size, is reported; the other holes
// are still converted.
TEST(CommandLine, HolesGoOnPastAHoleThatFails) {
  Course c;
  fs::create_directory(c.at("H5.H5"));
  e2e::write_file(c.at("H9.pcx"),
                  pcx_fixture::encode_pcx(pcx_fixture::indexed_picture(
                      240, 81, [](int x, int) { return static_cast<uint8_t>(x); })));
  const Bytes wrong_size = e2e::read_file(c.at("H9.pcx"));
  const e2e::RunResult r = command(c, {"holes", "course", "--factor", "1"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "tessera: course/H5.H5 is a folder: not written\n"
                   "tessera: course/H9.pcx must be 240x80.\n");
  EXPECT_EQ(lines(r.Out), 16);
  for (int n : {4, 6, 18})
    EXPECT_EQ(fs::file_size(c.at("H" + std::to_string(n) + ".H" + std::to_string(n))), 39505u);
  EXPECT_TRUE(fs::is_directory(c.at("H5.H5")));
  EXPECT_FALSE(fs::exists(c.at("H9.H9")));
  EXPECT_TRUE(e2e::read_file(c.at("H9.pcx")) == wrong_size);
}

// A file that cannot be written for want of room: reported by its name, the older file kept.
TEST(CommandLine, AFullDiskKeepsTheOlderFiles) {
  const struct {
    const char *Name;
    std::vector<std::string> Args;
    const char *Output;
    const char *Program = TESSERA_BIN;
  } cases[] = {
      {"background", {"background", "course/COURSE.PCX"}, "COURSE.DZV"},
      {"landplot", {"landplot", "course"}, "landplot.ldm"},
      {"palette-chart", {"palette-chart", "course/COURSE.PRC"}, "VRAKPAL.PCX"},
      {"pictor", {"course/H2.pcx", "course/H2.QSP"}, "H2.QSP", PICTOR_BIN},
  };
  for (const auto &t : cases) {
    SCOPED_TRACE(t.Name);
    Course c;
    e2e::write_file(c.at(t.Output), {1, 2, 3});
    const Snapshot before = snapshot(c.Dir.Path);
    e2e::RunResult r;
    {
      faults::FileSizeLimit full(2000);
      r = command(c, t.Args, t.Program);
    }
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(std::string("Disk full: course/") + t.Output), std::string::npos) << r.Err;
    EXPECT_EQ(lines(r.Err), 1) << r.Err;
    EXPECT_TRUE(snapshot(c.Dir.Path) == before);
  }
}

// A finished output whose move into place fails (the old file is a mount point, which nothing
// may be renamed over): status 1, the file named, the older file kept, no temporary left.
TEST(CommandLine, AFailedMoveIntoPlaceFailsAndKeepsTheOlderFile) {
  const struct {
    const char *Name;
    std::vector<std::string> Args;
    const char *Output;
    const char *Program = TESSERA_BIN;
  } cases[] = {
      {"background", {"background", "course/COURSE.PCX"}, "COURSE.DZV"},
      {"holes", {"holes", "course", "--factor", "2.5"}, "H7.H7"},
      {"landplot", {"landplot", "course"}, "landplot.ldm"},
      {"render", {"render", "course/plomvark.bl", "-o", "course/M.png"}, "M.png"},
      {"palette convert", {"palette", "convert", "course/COURSE.PRC", "course/C.gpl"}, "C.gpl"},
      {"pictor", {"course/H2.pcx", "course/H2.QSP"}, "H2.QSP", PICTOR_BIN},
  };
  std::string skipped;
  for (const auto &t : cases) {
    SCOPED_TRACE(t.Name);
    Course c;
    e2e::write_file(c.at(t.Output), {1, 2, 3});
    const Snapshot before = snapshot(c.Dir.Path);
    e2e::RunResult r;
    {
      faults::BusyFile busy(c.at(t.Output));
      if (!busy.why_not().empty()) {
        skipped = busy.why_not();
        break;
      }
      r = command(c, t.Args, t.Program);
    }
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_NE(r.Err.find(t.Output), std::string::npos) << r.Err;
    Snapshot after = snapshot(c.Dir.Path);
    // Holes other than the busy one are written; nothing else changes.
    if (std::string(t.Name) == "holes")
      std::erase_if(after, [&](const auto &f) {
        return f.first != std::string("course/") + t.Output && !before.count(f.first);
      });
    EXPECT_EQ(names(after), names(before));
    EXPECT_TRUE(after == before);
  }
  if (!skipped.empty())
    GTEST_SKIP() << "a busy file not tried: " << skipped;
}

// Outputs named as the host names them: a long name, a name in small letters, --quiet.
TEST(CommandLine, OutputsTakeTheirHostNames) {
  Course c;
  fs::copy_file(c.at("COURSE.PCX"), c.at("sky strip.pcx"));
  fs::copy_file(c.at("COURSE.PCX"), c.at("sky.pcx"));
  e2e::RunResult r = command(c, {"background", "course/sky strip.pcx"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "wrote course/sky strip.dzv\n");
  r = command(c, {"background", "course/sky.pcx", "-o", "course/Strip Of The Sky.DZV", "-q"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  r = command(c, {"--quiet", "background", "course/sky.pcx"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  r = command(c, {"background", "course/COURSE.PCX"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  for (const char *name : {"sky strip.dzv", "Strip Of The Sky.DZV", "sky.dzv"})
    EXPECT_TRUE(e2e::read_file(c.at(name)) == e2e::read_file(c.at("COURSE.DZV"))) << name;
  for (const fs::directory_entry &e : fs::directory_iterator(c.Folder))
    EXPECT_FALSE(e.path().extension() == ".TMP" || e.path().filename().string()[0] == '.')
        << e.path();
  // A name DOS sees as the same file is that file.
  r = command(c, {"background", "course/COURSE.PCX", "-o", "course/course.dzv"});
  EXPECT_EQ(r.Out, "wrote course/COURSE.DZV\n");
  EXPECT_FALSE(fs::exists(c.at("course.dzv")));
}

// The template: the one given, else the folder's, else the program's own.
TEST(CommandLine, TemplatesComeFromTheOptionTheFolderOrTheProgram) {
  Course c;
  fs::remove(c.at("hole.pre"));
  Bytes own(783, 7), given(790, 9);
  e2e::write_file(c.at("given.pre"), given);
  const Bytes installed = e2e::read_file(DATA / "files" / "hole.pre");
  auto header = [&] {
    Bytes h = e2e::read_file(c.at("H1.H1"));
    return Bytes(h.begin(), h.begin() + 783);
  };
  ASSERT_EQ(command(c, {"holes", "course", "-f", "1"}).Status, 0);
  EXPECT_TRUE(header() == installed);
  e2e::write_file(c.at("HOLE.PRE"), own);
  ASSERT_EQ(command(c, {"holes", "course", "-f", "1"}).Status, 0);
  EXPECT_TRUE(header() == own);
  ASSERT_EQ(command(c, {"holes", "course", "-f", "1", "--template", "course/given.pre"}).Status, 0);
  EXPECT_TRUE(header() == Bytes(given.begin(), given.begin() + 783));
}

TEST(CommandLine, HelpAndVersionNeedNoDisplay) {
  Course c;
  e2e::RunResult r = command(c, {"--help"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  for (const char *name :
       {"background", "background-pcx", "landplot", "holes", "palette-chart", "palette-list"})
    EXPECT_NE(r.Out.find(std::string("\n") + name + "\n"), std::string::npos) << name;
  EXPECT_NE(r.Out.find("--factor"), std::string::npos);
  r = command(c, {"holes", "--help"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Out.find("Usage: tessera holes"), std::string::npos) << r.Out;
  r = command(c, {"--version"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_TRUE(r.Out.starts_with("tessera ")) << r.Out;
  r = command(c, {"--help"}, PICTOR_BIN);
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Out.find("PICTURE"), std::string::npos);
  // Without a command or a key script the window is wanted, and there is no display.
  r = command(c, {});
  EXPECT_EQ(r.Status, 2);
}

// Only a window loads the window library: a command, pictor's conversion and a key script run
// without SDL, the X library or the window module mapped (TESSERA_DUMP_MAPS has the process
// copy its memory map at its end). Built with the runtime linked in, they map no C++ runtime,
// libpng, zlib or inih either: only the C library and the loader.
TEST(CommandLine, RunsWithoutTheWindowLibrary) {
  Course c;
  const fs::path maps = c.Dir.Path / "maps.txt";
  struct Case {
    const char *Name;
    std::vector<std::string> Args;
    bool KeyScript;
    const char *Program;
  } cases[] = {
      {"--version", {"--version"}, false, TESSERA_BIN},
      {"holes", {"holes", "course", "--factor", "2", "--quiet"}, false, TESSERA_BIN},
      {"pictor", {"course/H1.pcx", "course/H1.QSP", "--quiet"}, false, PICTOR_BIN},
      {"key script", {"course"}, true, TESSERA_BIN},
  };
  for (const Case &k : cases) {
    fs::remove(maps);
    e2e::RunOptions o;
    o.KeyScript = k.KeyScript;
    o.Script = "key esc\n";
    o.Args = k.Args;
    o.Cwd = c.Dir.Path;
    o.Env["TESSERA_DUMP_MAPS"] = maps.string();
    e2e::RunResult r = e2e::run(k.Program, o);
    ASSERT_EQ(r.Status, 0) << k.Name << ": " << r.Err;
    const Bytes bytes = e2e::read_file(maps);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("libc.so"), std::string::npos) << k.Name << ": no memory map";
    std::vector<const char *> absent = {"libSDL2", "libX11", "tessera-window"};
#ifdef TESSERA_STATIC_RUNTIME
    absent.insert(absent.end(), {"libstdc++", "libgcc_s", "libpng", "libz.", "libinih"});
#endif
    for (const char *library : absent)
      EXPECT_EQ(text.find(library), std::string::npos) << k.Name << " maps " << library;
  }
}

// tessera FOLDER: the folder is drive C: and the start folder, unless TESSERA_DRIVE_C names
// another drive C:, which then holds it.
TEST(CommandLine, AFolderArgumentIsTheStartFolder) {
  Course c;
  fs::create_directory(c.at("sub"));
  copy_folder(DATA / "files", c.at("sub"));
  fs::copy_file(c.at("H2.pcx"), c.at("sub/H2.pcx"));
  e2e::RunOptions o;
  o.Script = "key down 4\nkey enter\nline 1\nkey esc\n";
  o.Cwd = c.Dir.Path;
  o.Args = {"course"};
  o.Drives = {{'D', c.Dir.Path}}; // no C: set: the folder is C:
  e2e::RunResult r = e2e::run(TESSERA_BIN, o);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Trace, "command C:\ncommand cd C:\n");
  EXPECT_TRUE(fs::exists(c.at("H18.H18")));

  o.Args = {"course/sub"};
  o.Drives = {{'C', c.Dir.Path}};
  r = e2e::run(TESSERA_BIN, o);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Trace, "command C:\ncommand cd C:\\COURSE\\SUB\n");
  EXPECT_TRUE(fs::exists(c.at("sub/H2.H2")));

  // A file stands for its folder, as a desktop passes one.
  o.Args = {"course/sub/H2.pcx"};
  o.Script = "key esc\n";
  r = e2e::run(TESSERA_BIN, o);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Trace, "command C:\ncommand cd C:\\COURSE\\SUB\n");

  // A folder without the program's own files says where they are.
  o.Args = {"."};
  o.Drives = {};
  r = e2e::run(TESSERA_BIN, o);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("plomvark.bl not found in .: copy the program's files there from"),
            std::string::npos)
      << r.Err;
}

} // namespace
