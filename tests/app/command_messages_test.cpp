// The command line's messages for files that are there but cannot be used, and for files of the
// wrong kind or size: each says what is wrong in the host's terms, on one line, with the exit
// status of a refusal (1) or of a wrong command line (2), and no file created or changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const fs::path DATA = fs::path(BUILD_DIR) / "data";

// Every entry below a folder with its bytes ("/" for what is not a regular file).
std::map<std::string, Bytes> snapshot(const fs::path &folder) {
  std::map<std::string, Bytes> files;
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder))
    files[fs::relative(e.path(), folder).string()] =
        e.is_regular_file() ? e2e::read_file(e.path()) : Bytes{'/'};
  return files;
}

std::string quoted(const std::string &text) {
  return "'" + text + "'";
}

// `program ARGS` in `cwd` with standard output a pipe (as in a shell pipeline): its status and
// standard error.
test_kit::ChildResult piped(const fs::path &cwd, const std::string &program,
                            const std::vector<std::string> &args) {
  std::string line = quoted(program);
  for (const std::string &a : args)
    line += " " + quoted(a);
  test_kit::ChildOptions options;
  options.Cwd = cwd;
  options.TimeoutSeconds = 20;
  test_kit::ChildResult r =
      test_kit::run_shell("{ " + line + "; echo $? >../status; } | cat >/dev/null", options);
  const Bytes status = e2e::read_file(cwd / ".." / "status");
  r.Status = std::stoi(std::string(status.begin(), status.end()));
  fs::remove(cwd / ".." / "status");
  return r;
}

TEST(CommandMessages, SayWhatIsWrongWithTheFileInTheHostsTerms) {
  struct Case {
    const char *Name;
    std::vector<std::string> Args;
    int Status;
    std::string Says; // the whole line, after "tessera: "
  };
  const std::string output_rule =
      ", not a file: an output is written as a new file and moved into place, so it names a file "
      "or nothing yet";
  const Case cases[] = {
      {"a device as the output",
       {"palette-chart", "COURSE.PRC", "-o", "/dev/null"},
       1,
       "/dev/null is a character device" + output_rule},
      {"standard output, a pipe, as the output",
       {"palette", "convert", "COURSE.PRC", "/dev/stdout"},
       1,
       "/dev/stdout is a link to a named pipe: not written"},
      {"a folder as the output",
       {"background", "COURSE.PCX", "-o", "sub"},
       1,
       "sub is a folder" + output_rule},
      {"a folder as the palette",
       {"render", "SKY.DZV", "--palette", "dir.prc"},
       1,
       "dir.prc is a folder, not a file"},
      {"a named pipe as the palette",
       {"palette", "convert", "pipe.prc", "x.gpl"},
       1,
       "pipe.prc is a named pipe (FIFO), not a file"},
      {"a greyscale PNG as the palette",
       {"palette", "convert", "grey.png", "x.gpl"},
       1,
       "grey.png: it is a greyscale PNG, not an indexed one: it holds no palette (save it as an "
       "indexed picture, e.g. GIMP's Image > Mode > Indexed)"},
      {"a GIMP palette of 300 colours",
       {"palette", "convert", "300.gpl", "x.prc"},
       1,
       "300.gpl: it holds 300 colours, more than the 256 a palette holds"},
      {"a render output that is no PNG",
       {"render", "SKY.DZV", "-o", "x.bmp"},
       2,
       "--output: x.bmp: the picture is written as a PNG file; name it .png (see tessera render "
       "--help)"},
      {"a folder in place of the holes' template",
       {"holes", "holes", "-f", "2"},
       1,
       "holes/hole.pre is a folder, not a file"},
      {"a 256-colour PCX too short for its palette",
       {"background", "short.pcx"},
       1,
       "short.pcx is a 256-colour PCX picture of only 768 bytes: it cannot hold the 769-byte "
       "palette such a picture ends in (the marker 12 and 768 bytes), so it is cut short or not a "
       "PCX picture"},
  };
  e2e::TempDir dir;
  const fs::path course = dir.Path / "course";
  fs::create_directories(course / "holes" / "hole.pre");
  for (const fs::directory_entry &e : fs::directory_iterator(DATA / "demo"))
    fs::copy_file(e.path(), course / e.path().filename());
  fs::copy_file(course / "H1.pcx", course / "holes" / "H1.pcx");
  fs::create_directory(course / "sub");
  fs::create_directory(course / "dir.prc");
  ASSERT_EQ(mkfifo((course / "pipe.prc").c_str(), 0644), 0);
  std::string gpl = "GIMP Palette\n";
  for (int i = 0; i < 300; ++i)
    gpl += std::to_string(i % 256) + " 0 0\n";
  e2e::write_text(course / "300.gpl", gpl);
  Bytes short_picture(768, 0);
  short_picture[0] = 10;
  short_picture[1] = 5; // version 5, 8 bits a pixel, one plane
  short_picture[3] = 8;
  short_picture[65] = 1;
  e2e::write_file(course / "short.pcx", short_picture);
  ASSERT_EQ(test_kit::run_shell("cd " + quoted(course.string()) +
                                " && /usr/bin/python3 -c \"from PIL import Image; "
                                "Image.new('L', (4, 4), 9).save('grey.png')\"")
                .Status,
            0);
  ASSERT_EQ(piped(course, TESSERA_BIN, {"background", "COURSE.PCX", "-o", "SKY.DZV", "-q"}).Status,
            0);

  for (const Case &t : cases) {
    SCOPED_TRACE(t.Name);
    const auto before = snapshot(course);
    const test_kit::ChildResult r = piped(course, TESSERA_BIN, t.Args);
    EXPECT_EQ(r.Status, t.Status);
    EXPECT_EQ(r.Err, "tessera: " + t.Says + "\n");
    EXPECT_TRUE(snapshot(course) == before) << "files changed";
  }
}

// A version-5 picture of fewer colours needs no palette tail: a short one is read with the colours
// of its header, as the same picture of version 2.
TEST(CommandMessages, AShortVersion5PictureOfSixteenColoursIsRead) {
  e2e::TempDir dir;
  ASSERT_EQ(test_kit::run_shell("cd " + quoted(dir.Path.string()) +
                                " && /usr/bin/python3 -c \"from PIL import Image; "
                                "i = Image.new('1', (16, 8)); i.putdata([x % 3 == 0 for x in "
                                "range(128)]); i.save('two.pcx')\"")
                .Status,
            0);
  Bytes picture = e2e::read_file(dir.Path / "two.pcx");
  ASSERT_LT(picture.size(), 769u);
  ASSERT_NE(picture[1], 5);
  picture[1] = 5;
  e2e::write_file(dir.Path / "five.pcx", picture);
  for (const char *name : {"two", "five"}) {
    SCOPED_TRACE(name);
    const test_kit::ChildResult r =
        piped(dir.Path, PICTOR_BIN, {std::string(name) + ".pcx", std::string(name) + ".qsp"});
    EXPECT_EQ(r.Status, 0) << r.Err;
  }
  EXPECT_EQ(e2e::read_file(dir.Path / "five.qsp"), e2e::read_file(dir.Path / "two.qsp"));
}

} // namespace
