// Files of a command line that are links, pipes, devices or the same file twice, end to end: an
// output that is an input is refused before anything is written; a link is followed only to a
// regular file inside its folder, as an input and as an output, in the single-file commands, the
// folder commands and the check alike; whatever is not read or written is named, in host terms.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Snapshot = std::map<std::string, Bytes>;

const fs::path DATA = fs::path(BUILD_DIR) / "data";

// The demo course with the program's files in `course`, and a folder `art` beside it.
struct Course {
  Course() {
    fs::create_directories(Folder);
    fs::create_directories(Art);
    for (const fs::path &from : {DATA / "demo", DATA / "files"})
      for (const fs::directory_entry &e : fs::directory_iterator(from))
        fs::copy_file(e.path(), Folder / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  fs::path at(const std::string &name) const { return Folder / name; }
  e2e::TempDir Dir;
  fs::path Folder = Dir.Path / "course";
  fs::path Art = Dir.Path / "art";
};

e2e::RunResult command(const Course &c, const std::vector<std::string> &args,
                       const std::string &program = TESSERA_BIN) {
  e2e::RunOptions o;
  o.KeyScript = false;
  o.Args = args;
  o.Cwd = c.Dir.Path;
  o.TimeoutSeconds = 30; // a pipe that blocked a read would end here, as a failure
  o.Env["TESSERA_CLOCK"] = "2027-05-06 07:08:09";
  return e2e::run(program, o);
}

// Every entry below a folder: a file's bytes, a link's target, "|" for anything else.
Snapshot snapshot(const fs::path &folder) {
  Snapshot files;
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    if (e.is_symlink()) {
      const std::string target = fs::read_symlink(e.path()).string();
      files[name] = Bytes(target.begin(), target.end());
    } else {
      files[name] = e.is_regular_file() ? e2e::read_file(e.path()) : Bytes{'|'};
    }
  }
  return files;
}

std::string text_of(const fs::path &file) {
  const Bytes bytes = e2e::read_file(file);
  return {bytes.begin(), bytes.end()};
}

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

TEST(CommandFiles, AnOutputThatIsAnInputIsRefusedWithNothingWritten) {
  struct Case {
    const char *Name;
    std::vector<std::string> Args;
    std::string Pair; // the two names the message gives
    const char *Program = TESSERA_BIN;
  };
  const Case cases[] = {
      {"background-pcx onto its palette",
       {"background-pcx", "course/COURSE.PRC", "-o", "course/COURSE.PRC"},
       "'course/COURSE.PRC' and 'course/COURSE.PRC'"},
      {"a background read as the one written",
       {"background-pcx", "course/COURSE.PRC", "--background", "course/COURSE.PCX"},
       "'course/COURSE.PCX' and 'course/COURSE.PCX'"},
      {"palette-chart onto its palette",
       {"palette-chart", "course/COURSE.PRC", "-o", "course/COURSE.PRC"},
       "'course/COURSE.PRC' and 'course/COURSE.PRC'"},
      {"background onto its picture, another spelling of the path",
       {"background", "course/COURSE.PCX", "-o", "course/../course/./COURSE.PCX"},
       "'course/COURSE.PCX' and 'course/../course/./COURSE.PCX'"},
      {"background onto a link to its picture",
       {"background", "course/COURSE.PCX", "-o", "course/LINK.PCX"},
       "'course/COURSE.PCX' and 'course/LINK.PCX'"},
      {"background onto a hard link to its picture",
       {"background", "course/COURSE.PCX", "-o", "course/HARD.PCX"},
       "'course/COURSE.PCX' and 'course/HARD.PCX'"},
      {"render onto its palette",
       {"render", "course/H1.H1", "--palette", "course/p.png", "-o", "course/p.png"},
       "'course/p.png' and 'course/p.png'"},
      {"palette convert onto itself",
       {"palette", "convert", "course/COURSE.PRC", "course/COURSE.PRC"},
       "'course/COURSE.PRC' and 'course/COURSE.PRC'"},
      {"palette convert's descriptions onto its input",
       {"palette", "convert", "course/p.gpl", "course/x.prc", "--names", "course/p.gpl"},
       "'course/p.gpl' and 'course/p.gpl'"},
      {"a hole template that is a hole file",
       {"holes", "course", "-f", "1", "--template", "course/H1.H1"},
       "'course/H1.H1' and 'course/H1.H1'"},
      {"a land plot template that is the land plot file",
       {"landplot", "course", "--template", "course/landplot.ldm"},
       "'course/landplot.ldm' and 'course/landplot.ldm'"},
      {"pictor onto its picture",
       {"course/landplot.pcx", "course/landplot.pcx"},
       "'course/landplot.pcx' and 'course/landplot.pcx'",
       PICTOR_BIN},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.Name);
    Course c;
    fs::create_symlink("COURSE.PCX", c.at("LINK.PCX"));
    fs::create_hard_link(c.at("COURSE.PCX"), c.at("HARD.PCX"));
    fs::copy_file(c.at("landplot.pre"), c.at("landplot.ldm"));
    fs::copy_file(c.at("hole.pre"), c.at("H1.H1"));
    e2e::write_text(c.at("p.png"), "not read");
    e2e::write_text(c.at("p.gpl"), "GIMP Palette\n0 0 0 black\n");
    const Snapshot before = snapshot(c.Dir.Path);
    const e2e::RunResult r = command(c, t.Args, t.Program);
    EXPECT_EQ(r.Status, 1) << r.Err;
    const std::string program = fs::path(t.Program).filename().string();
    EXPECT_EQ(r.Err, program + ": " + t.Pair + " are the same file: nothing written\n");
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(snapshot(c.Dir.Path) == before) << "files changed";
  }
}

// An output that is a link: written to the file it leads to when that is a regular file inside
// the folder (the link stays); refused by name and reason when it leads out or to nothing, the
// file outside untouched and nothing created.
TEST(CommandFiles, AnOutputLinkIsFollowedOnlyInsideItsFolder) {
  struct Command {
    const char *Name;
    std::vector<std::string> Args;
    std::string Output; // the file of the course the command writes
    const char *Program = TESSERA_BIN;
  };
  const Command commands[] = {
      {"background", {"background", "course/COURSE.PCX"}, "COURSE.DZV"},
      {"background-pcx",
       {"background-pcx", "course/COURSE.PRC", "--background", "course/B.DZV"},
       "COURSE.PCX"},
      {"render", {"render", "course/B.DZV", "-o", "course/out.png"}, "out.png"},
      {"palette convert", {"palette", "convert", "course/COURSE.PRC", "course/p.gpl"}, "p.gpl"},
      {"palette-chart", {"palette-chart", "course/COURSE.PRC"}, "VRAKPAL.PCX"},
      {"holes", {"holes", "course", "-f", "1"}, "H1.H1"},
      {"landplot", {"landplot", "course"}, "landplot.ldm"},
      {"pictor", {"course/landplot.pcx", "course/out.qsp"}, "out.qsp", PICTOR_BIN},
  };
  struct Link {
    const char *Name;
    std::string Target; // relative to the course folder
    int Status;
    std::string Says;
  };
  const Link links[] = {
      {"a link out of the folder", "../art/kept", 1, " is a link out of the folder: not written"},
      {"a dangling link", "gone", 1, " is a link that leads to no file: not written"},
      {"a link inside", "inside.bin", 0, ""},
  };
  for (const Command &command_case : commands)
    for (const Link &link : links) {
      SCOPED_TRACE(std::string(command_case.Name) + ", " + link.Name);
      Course c;
      ASSERT_EQ(command(c, {"background", "course/COURSE.PCX", "-o", "course/B.DZV"}).Status, 0);
      e2e::write_text(c.Art / "kept", "the user's own");
      e2e::write_text(c.at("inside.bin"), "older");
      fs::remove(c.at(command_case.Output));
      fs::create_symlink(link.Target, c.at(command_case.Output));
      const e2e::RunResult r = command(c, command_case.Args, command_case.Program);
      EXPECT_EQ(r.Status, link.Status) << r.Err;
      EXPECT_FALSE(has(r.Err, ":\\")) << "a DOS path: " << r.Err;
      if (!link.Says.empty()) {
        EXPECT_TRUE(has(r.Err, "course/" + command_case.Output + link.Says)) << r.Err;
      }
      EXPECT_EQ(text_of(c.Art / "kept"), "the user's own");
      EXPECT_FALSE(fs::exists(c.at("gone")));
      EXPECT_TRUE(fs::is_symlink(c.at(command_case.Output)));
      const Bytes inside = e2e::read_file(c.at("inside.bin"));
      if (link.Status == 0)
        EXPECT_GT(inside.size(), 5u) << "the file the link leads to was not written";
      else
        EXPECT_EQ(text_of(c.at("inside.bin")), "older");
    }
}

void make_fifo(const fs::path &path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}

// Course files that are not read: a link out of the folder (a shared art folder), a pipe and a
// link to a device. Each is named with its reason and makes the status 1; the other files are
// still converted, and no read waits on the pipe.
TEST(CommandFiles, CourseFilesThatAreNotReadAreNamed) {
  Course c;
  fs::rename(c.at("H1.pcx"), c.Art / "H1.pcx");
  fs::create_symlink("../art/H1.pcx", c.at("H1.pcx"));
  fs::remove(c.at("H2.pcx"));
  make_fifo(c.at("H2.pcx"));
  fs::remove(c.at("H3.pcx"));
  fs::create_symlink("/dev/zero", c.at("H3.pcx"));
  fs::create_symlink("H4.pcx", c.at("H5.pcx.link"));
  fs::remove(c.at("H5.pcx"));
  fs::rename(c.at("H5.pcx.link"), c.at("H5.pcx")); // a link inside: followed

  const e2e::RunResult holes = command(c, {"holes", "course", "-f", "1", "-q"});
  EXPECT_EQ(holes.Status, 1);
  EXPECT_EQ(holes.Err, "tessera: course/H1.pcx is a link out of the folder: not read\n"
                       "tessera: course/H2.pcx is a named pipe: not read\n"
                       "tessera: course/H3.pcx is a link to a device: not read\n");
  for (int n : {1, 2, 3})
    EXPECT_FALSE(fs::exists(c.at("H" + std::to_string(n) + ".H" + std::to_string(n))));
  for (int n : {4, 5, 18})
    EXPECT_EQ(fs::file_size(c.at("H" + std::to_string(n) + ".H" + std::to_string(n))), 39505u);
  EXPECT_TRUE(e2e::read_file(c.at("H4.H4")) == e2e::read_file(c.at("H5.H5")));

  const e2e::RunResult check = command(c, {"check", "course", "--json"});
  EXPECT_EQ(check.Status, 1);
  const nlohmann::json report = nlohmann::json::parse(check.Out);
  std::map<std::string, std::string> skipped;
  for (const nlohmann::json &file : report["files"])
    for (const nlohmann::json &finding : file["wrong"])
      if (finding["code"] == "skipped")
        skipped[file["file"]] = finding["data"]["reason"];
  EXPECT_EQ(skipped, (std::map<std::string, std::string>{{"H1.pcx", "a link out of the folder"},
                                                         {"H2.pcx", "a named pipe"},
                                                         {"H3.pcx", "a link to a device"}}));
  const e2e::RunResult table = command(c, {"check", "course"});
  EXPECT_EQ(table.Status, 1);
  EXPECT_TRUE(has(table.Out, "a link out of the folder: not read")) << table.Out;

  fs::rename(c.at("landplot.pcx"), c.Art / "landplot.pcx");
  fs::create_symlink("../art/landplot.pcx", c.at("landplot.pcx"));
  const e2e::RunResult plot = command(c, {"landplot", "course"});
  EXPECT_EQ(plot.Status, 1);
  EXPECT_TRUE(has(plot.Err, "course/landplot.pcx is a link out of the folder: not read"))
      << plot.Err;
  EXPECT_FALSE(fs::exists(c.at("landplot.ldm")));
}

// A single file named on the command line follows the same rule as a folder's files.
TEST(CommandFiles, AnInputLinkIsReadOnlyInsideItsFolder) {
  Course c;
  fs::copy_file(c.at("COURSE.PCX"), c.Art / "COURSE.PCX");
  fs::create_symlink("../art/COURSE.PCX", c.at("OUT.PCX"));
  fs::create_symlink("/dev/zero", c.at("ZERO.PCX"));
  fs::create_symlink("COURSE.PCX", c.at("IN.PCX"));
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::string Says;
  } cases[] = {
      {{"background", "course/OUT.PCX"},
       1,
       "tessera: course/OUT.PCX is a link out of the folder: not read\n"},
      {{"background", "course/ZERO.PCX"},
       1,
       "tessera: course/ZERO.PCX is a link to a device: not read\n"},
      {{"background", "course/IN.PCX", "-q"}, 0, ""},
  };
  for (const auto &t : cases) {
    SCOPED_TRACE(t.Args[1]);
    const e2e::RunResult r = command(c, t.Args);
    EXPECT_EQ(r.Status, t.Status);
    EXPECT_EQ(r.Err, t.Says);
  }
  EXPECT_TRUE(fs::is_regular_file(c.at("IN.DZV")));
  EXPECT_FALSE(fs::exists(c.at("OUT.DZV")));
}

} // namespace
