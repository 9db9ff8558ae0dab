// Several files on one command line, --out-dir, and -o - (standard output) end to end: each file
// converted on its own with the others still done when one fails, outputs where they were asked
// for, the bytes on standard output those of the file, and a usage error where a command has no
// single stream to give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Snapshot = std::map<std::string, Bytes>;

const fs::path DATA = fs::path(BUILD_DIR) / "data";

Snapshot snapshot(const fs::path &folder) {
  Snapshot files;
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder))
    files[fs::relative(e.path(), folder).string()] =
        e.is_regular_file() ? e2e::read_file(e.path()) : Bytes{'/'};
  return files;
}

Bytes bytes_of(const std::string &text) {
  return {text.begin(), text.end()};
}

// tessera with `args`, as a shell command line.
std::string tessera_line(const std::vector<std::string> &args) {
  std::string line = "'" + std::string(TESSERA_BIN) + "'";
  for (const std::string &a : args)
    line += " '" + a + "'";
  return line;
}

// The demo course in `course/` with its hole files made, and a temporary folder of the runs' own
// ($TMPDIR), which must be empty after each.
struct Course {
  Course() {
    fs::create_directories(Folder);
    fs::create_directories(Tmp);
    for (const fs::directory_entry &e : fs::directory_iterator(DATA / "demo"))
      fs::copy_file(e.path(), Folder / e.path().filename());
    EXPECT_EQ(run({"holes", "course", "--factor", "2", "-q"}).Status, 0);
  }
  e2e::RunResult run(const std::vector<std::string> &args,
                     const std::string &program = TESSERA_BIN) const {
    e2e::RunOptions o;
    o.KeyScript = false;
    o.Args = args;
    o.Cwd = Dir.Path;
    o.Env["TMPDIR"] = Tmp.string();
    return e2e::run(program, o);
  }
  // A shell command line in the folder that holds the course: its status and standard error.
  test_kit::ChildResult shell(const std::string &line) const {
    test_kit::ChildOptions o;
    o.Cwd = Dir.Path;
    return test_kit::run_shell("TMPDIR='" + Tmp.string() + "' " + line, o);
  }
  fs::path at(const std::string &name) const { return Folder / name; }
  bool tmp_empty() const { return fs::is_empty(Tmp); }
  e2e::TempDir Dir;
  fs::path Folder = Dir.Path / "course";
  fs::path Tmp = Dir.Path / "tmp";
};

TEST(Batch, EachFileIsConvertedTheOthersStillDoneWhenOneFails) {
  struct Case {
    const char *Name;
    std::vector<std::string> Args; // the files: the second is the bad one
    std::string BadOutput;         // the output the bad one would have had
    std::string Says;              // a part of its line on standard error
    std::string Wrote;             // standard output
  };
  const Case cases[] = {
      {"render",
       {"render", "course/H1.H1", "course/H4.H4", "course/H3.H3"},
       "H4.H4.png",
       "tessera: course/H4.H4: not a hole file",
       "wrote course/H1.H1.png\nwrote course/H3.H3.png\n"},
      {"background",
       {"background", "course/COURSE.PCX", "course/H1.pcx", "course/SKY.PCX"},
       "H1.DZV",
       "tessera: course/H1.pcx",
       "wrote course/COURSE.DZV\nwrote course/SKY.DZV\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Course course;
    e2e::write_text(course.at("H4.H4"), "short");
    fs::copy_file(course.at("COURSE.PCX"), course.at("SKY.PCX"));
    const e2e::RunResult r = course.run(c.Args);
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_FALSE(fs::exists(course.at(c.BadOutput)));
    EXPECT_EQ(r.Out, c.Wrote);
  }
}

TEST(Batch, OutDirTakesTheOutputsAndLeavesTheInputsAsTheyWere) {
  Course course;
  for (const char *hole : {"course/H1.H1", "course/H2.H2"}) // one at a time, as before
    ASSERT_EQ(course.run({"render", hole, "-q"}).Status, 0);
  fs::create_directory(course.Dir.Path / "out");
  const Snapshot before = snapshot(course.Folder);

  const e2e::RunResult r =
      course.run({"render", "course/H1.H1", "course/H2.H2", "--out-dir", "out"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "wrote out/H1.H1.png\nwrote out/H2.H2.png\n");
  EXPECT_EQ(snapshot(course.Folder), before);
  for (const char *name : {"H1.H1.png", "H2.H2.png"})
    EXPECT_EQ(e2e::read_file(course.Dir.Path / "out" / name), e2e::read_file(course.at(name)));

  const e2e::RunResult dzv = course.run({"background", "course/COURSE.PCX", "--out-dir", "out"});
  EXPECT_EQ(dzv.Status, 0) << dzv.Err;
  EXPECT_EQ(dzv.Out, "wrote out/COURSE.DZV\n");
  EXPECT_FALSE(fs::exists(course.at("COURSE.DZV")));

  // Two inputs of one name from two folders would write one output twice: the second is refused.
  fs::create_directory(course.Dir.Path / "other");
  fs::copy_file(course.at("H1.H1"), course.Dir.Path / "other" / "H1.H1");
  fs::remove(course.Dir.Path / "out" / "H1.H1.png");
  const e2e::RunResult twice =
      course.run({"render", "course/H1.H1", "other/H1.H1", "--out-dir", "out"});
  EXPECT_EQ(twice.Status, 1);
  EXPECT_EQ(twice.Out, "wrote out/H1.H1.png\n");
  EXPECT_NE(twice.Err.find("'out/H1.H1.png' is an output of this run already"), std::string::npos)
      << twice.Err;
  EXPECT_EQ(e2e::read_file(course.Dir.Path / "out" / "H1.H1.png"),
            e2e::read_file(course.at("H1.H1.png")));
}

TEST(Batch, WrongOutputsAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char *Name;
    std::vector<std::string> Args;
    int Status;
    std::string Says; // a part of the one line on standard error
    const char *Program = TESSERA_BIN;
  };
  const std::string no_stream = "does not write to standard output ('-')";
  const Case cases[] = {
      {"-o with several files",
       {"render", "course/H1.H1", "course/H2.H2", "-o", "x.png"},
       2,
       "--out-dir DIR"},
      {"-o and --out-dir",
       {"render", "course/H1.H1", "-o", "x.png", "--out-dir", "."},
       2,
       "excludes"},
      {"a missing out-dir",
       {"render", "course/H1.H1", "--out-dir", "nowhere"},
       1,
       "Path not found: nowhere"},
      {"a file as the out-dir",
       {"background", "course/COURSE.PCX", "--out-dir", "course/H1.H1"},
       1,
       "course/H1.H1 is not a folder"},
      {"background to standard output",
       {"background", "course/COURSE.PCX", "-o", "-"},
       2,
       no_stream},
      {"a palette to standard output without --format",
       {"palette", "convert", "course/COURSE.PRC", "-"},
       2,
       "--format"},
      {"descriptions to standard output",
       {"palette", "convert", "course.gpl", "x.prc", "--names", "-"},
       2,
       "not written to standard output ('-')"},
      {"a refusal with standard output as the output",
       {"background-pcx", "course/COURSE.PRC", "--background", "course/NONE.DZV", "-o", "-"},
       1,
       "No background course/NONE.DZV: standard output was not written"},
      {"pictor to standard output",
       {"course/H1.pcx", "-"},
       2,
       "not written to standard output",
       PICTOR_BIN},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Course course;
    ASSERT_EQ(course.run({"palette", "convert", "course/COURSE.PRC", "course.gpl", "-q"}).Status,
              0);
    const Snapshot before = snapshot(course.Dir.Path);
    const e2e::RunResult r = course.run(c.Args, c.Program);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(snapshot(course.Dir.Path), before);
  }
}

// Each one-stream command: the file it writes, and the same run with -o - (`stream_args`).
struct StreamCase {
  const char *Name;
  std::vector<std::string> FileArgs;
  std::string File; // below the folder that holds the course
  std::vector<std::string> StreamArgs;
  bool Picture; // read back with Pillow
};

const StreamCase STREAMS[] = {
    {"render",
     {"render", "course/H7.H7", "-o", "h7.png"},
     "h7.png",
     {"render", "course/H7.H7", "-o", "-"},
     true},
    {"palette convert",
     {"palette", "convert", "course/COURSE.PRC", "c.gpl"},
     "c.gpl",
     {"palette", "convert", "course/COURSE.PRC", "-", "--format", "gpl"},
     false},
    {"background-pcx",
     {"background-pcx", "course/COURSE.PRC", "--background", "course/B.DZV", "-o", "b.pcx"},
     "b.pcx",
     {"background-pcx", "course/COURSE.PRC", "--background", "course/B.DZV", "-o", "-"},
     true},
    {"palette-chart",
     {"palette-chart", "course/COURSE.PRC", "-o", "chart.pcx"},
     "chart.pcx",
     {"palette-chart", "course/COURSE.PRC", "-o", "-"},
     true},
};

TEST(Batch, StandardOutputGetsTheBytesOfTheFileAndNothingElse) {
  for (const StreamCase &c : STREAMS) {
    SCOPED_TRACE(c.Name);
    Course course;
    ASSERT_EQ(course.run({"background", "course/COURSE.PCX", "-o", "course/B.DZV", "-q"}).Status,
              0);
    const e2e::RunResult file = course.run(c.FileArgs);
    ASSERT_EQ(file.Status, 0) << file.Err;
    const Snapshot before = snapshot(course.Dir.Path);

    const e2e::RunResult r = course.run(c.StreamArgs);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(bytes_of(r.Out), e2e::read_file(course.Dir.Path / c.File));
    EXPECT_EQ(snapshot(course.Dir.Path), before); // no file named -, no temporary
    if (c.Picture) {
      // Pillow reads what came through a pipe as the indexed picture the file is.
      const test_kit::ChildResult pillow = course.shell(
          tessera_line(c.StreamArgs) +
          " | /usr/bin/python3 -c \"import sys, io; from PIL import Image; "
          "a = Image.open(io.BytesIO(sys.stdin.buffer.read())); b = Image.open(sys.argv[1]); "
          "print(a.mode, a.size, list(a.getdata()) == list(b.getdata()) and "
          "a.getpalette() == b.getpalette())\" '" +
          c.File + "'");
      EXPECT_EQ(pillow.Status, 0) << pillow.Err;
      EXPECT_NE(pillow.Out.find("P ("), std::string::npos) << pillow.Out;
      EXPECT_NE(pillow.Out.find("True"), std::string::npos) << pillow.Out;
    }
  }
}

TEST(Batch, AFullStandardOutputIsAFailureThatLeavesNothing) {
  for (const StreamCase &c : STREAMS) {
    SCOPED_TRACE(c.Name);
    Course course;
    ASSERT_EQ(course.run({"background", "course/COURSE.PCX", "-o", "course/B.DZV", "-q"}).Status,
              0);
    const Snapshot before = snapshot(course.Dir.Path);
    const test_kit::ChildResult r = course.shell(tessera_line(c.StreamArgs) + " >/dev/full");
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_EQ(r.Err, "tessera: No space left on device: standard output was not written\n");
    EXPECT_EQ(snapshot(course.Dir.Path), before);
  }
}

} // namespace
