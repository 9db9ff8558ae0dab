// `tessera check` and the converting commands' palette check end to end: the real program on
// copies of the demo course, broken the way paint programs break them (ImageMagick's round trip
// through PNG reorders a picture's palette, Pillow crops one), checked by the report, the exit
// status, standard error and the files written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/course_fixture.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using course_fixture::imagemagick_round_trip;
using course_fixture::pillow;

// The broken copy of the README: a hole reordered by a paint program's round trip, a picture of
// the wrong size, a short template.
void break_course(const fs::path &folder) {
  ASSERT_TRUE(imagemagick_round_trip(folder / "H7.pcx"));
  ASSERT_TRUE(pillow("Image.open(a).crop((0, 0, 239, 80)).save(a)", folder / "H3.pcx"));
  e2e::write_file(folder / "hole.pre", Bytes(512, 0));
}

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// What Python's JSON reader makes of the report: the output of `expression` on it as `d`.
// `argument` is sys.argv[2] there.
std::string python_json(const std::string &json, const std::string &expression,
                        const std::string &argument = "") {
  e2e::TempDir dir;
  e2e::write_text(dir.Path / "r.json", json);
  const std::string command =
      "/usr/bin/python3 -c \"import json, os, sys; d = json.load(open(sys.argv[1])); "
      "print(" +
      expression + ")\" " + (dir.Path / "r.json").string() + " '" + argument + "' 2>&1";
  return test_kit::run_shell(command).Out;
}

TEST(CheckCommand, TheDemoCourseIsCleanAndABrokenCopyIsNot) {
  e2e::Workspace w;
  w.course("course");
  break_course(w.course("broken"));

  e2e::RunResult r = w.tessera({"check", "course"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_TRUE(r.Out.starts_with("Course check of course\n"
                                "Reference palette: COURSE.PRC, the folder's one palette file\n"))
      << r.Out;
  EXPECT_TRUE(r.Out.ends_with(" files checked: nothing wrong.\n")) << r.Out;
  // The template the folder lacks is the program's own, as the conversion would take it.
  EXPECT_TRUE(contains(r.Out, "/hole.pre\n")) << r.Out;

  r = w.tessera({"check", "broken"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "tessera: 3 files of broken have something wrong\n");
  for (const char *finding :
       {"  239x80, a hole picture must be 240x80\n", "  512 bytes, a hole template has 783\n",
        "  palette differs from COURSE.PRC at ", " 3 have something wrong.\n"})
    EXPECT_TRUE(contains(r.Out, finding)) << finding << "\n" << r.Out;

  r = w.tessera({"check", "broken", "--json"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(python_json(r.Out, "d['folder'], d['clean'], [f['file'] for f in d['files'] if "
                               "f['wrong']]"),
            "broken False ['H3.pcx', 'H7.pcx', 'hole.pre']\n");
}

TEST(CheckCommand, TheReferencePaletteGivenUsageErrorsAndMissingFiles) {
  e2e::Workspace w;
  const fs::path course = w.course("course");
  Bytes other = e2e::read_file(course / "COURSE.PRC");
  for (uint8_t &v : other)
    v = static_cast<uint8_t>(63 - v);
  e2e::write_file(w.Dir.Path / "other.prc", other);

  e2e::RunResult r = w.tessera({"check", "course", "--palette", "other.prc"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_TRUE(contains(r.Out, "Reference palette: other.prc, as given\n")) << r.Out;
  EXPECT_EQ(r.Err, "tessera: 20 files of course have something wrong\n") << "the 20 pictures";

  struct Case {
    std::vector<std::string> Args;
    int Status;
    const char *Err;
  };
  const Case cases[] = {
      {{"check", "nowhere"}, 1, "tessera: Path not found: nowhere\n"},
      {{"check", "course", "--palette", "none.prc"}, 1, "tessera: File not found: none.prc\n"},
      {{"check", "course", "more"}, 2, nullptr},
      {{"check", "--bogus"}, 2, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Args.back());
    r = w.tessera(c.Args);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    if (c.Err)
      EXPECT_EQ(r.Err, c.Err);
    else
      EXPECT_TRUE(r.Err.starts_with("tessera: ")) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1);
  }
}

// The converting commands check each picture's palette before they write. A picture reordered by
// ImageMagick (through PNG and back, or saved as a PNG) is refused by name, with its first
// differing entries, the others still converted; with --remap it gives the very bytes the
// original picture gives; with --any-palette it converts as the menu does.
TEST(ConvertingCommands, RefuseRemapOrConvertAPictureWithAnotherPalette) {
  struct Case {
    const char *Picture;
    const char *Written;
    std::vector<std::string> Args; // after the command name, "F" standing for the folder
  };
  const Case cases[] = {
      {"H7.pcx", "H7.H7", {"holes", "F", "--factor", "2.5"}},
      // The picture saved as a PNG by ImageMagick instead of the PCX.
      {"H7.png", "H7.H7", {"holes", "F", "--factor", "2.5"}},
      {"landplot.pcx", "landplot.ldm", {"landplot", "F"}},
      {"COURSE.PCX", "COURSE.DZV", {"background", "F/COURSE.PCX"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Picture);
    e2e::Workspace w;
    const fs::path original = w.course("original"), broken = w.course("broken");
    const auto args = [&](const std::string &folder, std::vector<std::string> extra) {
      std::vector<std::string> a = c.Args;
      for (std::string &s : a)
        if (s.starts_with("F"))
          s = folder + s.substr(1);
      a.insert(a.end(), extra.begin(), extra.end());
      return a;
    };
    e2e::RunResult r = w.tessera(args("original", {"-q"}));
    ASSERT_EQ(r.Status, 0) << r.Err;
    const Bytes right = e2e::read_file(original / c.Written);
    if (fs::path(c.Picture).extension() == ".png") {
      const fs::path pcx = fs::path(broken / c.Picture).replace_extension(".pcx");
      ASSERT_TRUE(course_fixture::run("/usr/bin/convert " + course_fixture::quoted(pcx) + " " +
                                      course_fixture::quoted(broken / c.Picture)));
      fs::remove(pcx);
    } else {
      ASSERT_TRUE(imagemagick_round_trip(broken / c.Picture));
    }

    r = w.tessera(args("broken", {}));
    EXPECT_EQ(r.Status, 1);
    const std::string refusal =
        std::string("tessera: broken/") + c.Picture + ": palette differs from COURSE.PRC at ";
    EXPECT_TRUE(r.Err.starts_with(refusal)) << r.Err;
    EXPECT_TRUE(contains(r.Err, " entries the picture uses: 0 is ")) << r.Err;
    EXPECT_TRUE(r.Err.ends_with("; --remap maps it by colour, --any-palette converts it as it "
                                "is\n"))
        << r.Err;
    EXPECT_FALSE(fs::exists(broken / c.Written));
    if (std::string(c.Written) == "H7.H7") {
      EXPECT_TRUE(fs::exists(broken / "H8.H8")) << "the other holes are converted";
    }

    r = w.tessera(args("broken", {"--remap", "-q"}));
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(e2e::read_file(broken / c.Written) == right) << "the original's bytes";

    fs::remove(broken / c.Written);
    r = w.tessera(args("broken", {"--any-palette", "-q"}));
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(fs::exists(broken / c.Written));
    EXPECT_FALSE(e2e::read_file(broken / c.Written) == right) << "the trap, as the menu falls in";

    EXPECT_EQ(w.tessera(args("broken", {"--remap", "--any-palette"})).Status, 2);
  }
}

// A picture whose colours the reference lacks cannot be remapped: the refusal names the colour.
// The reference can be given, as for the check.
TEST(ConvertingCommands, ARemapThatCannotBeMadeIsRefused) {
  e2e::Workspace w;
  const fs::path course = w.course("course");
  ASSERT_TRUE(imagemagick_round_trip(course / "landplot.pcx"));
  Bytes picture = e2e::read_file(course / "landplot.pcx");
  // ImageMagick's palette holds the colours used from entry 0 on: entry 0 becomes magenta.
  const std::size_t tail = picture.size() - 768;
  picture[tail] = 255, picture[tail + 1] = 0, picture[tail + 2] = 255;
  e2e::write_file(course / "landplot.pcx", picture);
  e2e::RunResult r = w.tessera({"landplot", "course", "--remap"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "tessera: course/landplot.pcx: cannot be mapped onto COURSE.PRC by colour: the "
                   "colour of its entry 0 (63 0 63) is not in COURSE.PRC; --any-palette converts "
                   "it as it is\n");
  EXPECT_FALSE(fs::exists(course / "landplot.ldm"));

  // Given the picture itself as the reference, it agrees.
  r = w.tessera({"landplot", "course", "--palette", "course/landplot.pcx", "-q"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(fs::exists(course / "landplot.ldm"));
}

// The reports a script reads, validated against the documented schema by an independent
// validator: findings of every kind on a broken course and the error objects.
std::string schema_faults(const std::vector<std::string> &reports) {
  e2e::TempDir dir;
  std::string command = "/usr/bin/python3 " SOURCE_DIR "/tests/check/check_schema.py " SOURCE_DIR
                        "/docs/check.schema.json " SOURCE_DIR "/docs/check.md";
  for (std::size_t k = 0; k < reports.size(); ++k) {
    const fs::path file = dir.Path / ("report" + std::to_string(k) + ".json");
    e2e::write_text(file, reports[k]);
    command += " " + file.string();
  }
  return test_kit::run_shell(command + " 2>&1").Out;
}

// check --remap judges the pictures as the conversions' --remap takes them: a picture whose
// palette a paint program reordered is right, and its hole file made with --remap too; without
// the option it is still wrong, and a picture with a colour the reference lacks stays wrong.
TEST(CheckCommand, RemapJudgesAReorderedPaletteAsTheConversionsMapIt) {
  e2e::Workspace w;
  const fs::path course = w.course("course");
  ASSERT_TRUE(imagemagick_round_trip(course / "H7.pcx"));
  const std::string codes_of_h7 = "[g['code'] for f in d['files'] if f['file'] == 'H7.pcx' for g "
                                  "in f['wrong'] + f['right']], d['clean']";

  e2e::RunResult r = w.tessera({"check", "course", "--json"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(python_json(r.Out, codes_of_h7), "['palette-differs', 'picture'] False\n");

  r = w.tessera({"check", "course", "--remap"});
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_TRUE(r.Out.ends_with("files checked: nothing wrong.\n")) << r.Out;
  r = w.tessera({"check", "course", "--remap", "--json"});
  EXPECT_EQ(python_json(r.Out, codes_of_h7), "['palette-remaps'] True\n");
  EXPECT_TRUE(contains(r.Out, "--remap maps it exactly")) << r.Out;
  EXPECT_EQ(schema_faults({r.Out}), "valid\n");

  ASSERT_EQ(w.tessera({"holes", "course", "--factor", "2.5", "--remap", "-q"}).Status, 0);
  r = w.tessera({"check", "course", "--remap", "--json"});
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(python_json(r.Out, "[(g['code'], g['data']['remapped']) for f in d['files'] if "
                               "f['file'] == 'H7.H7' for g in f['right']]"),
            "[('terrain-agrees', 1)]\n");

  // The course build judges it as the check does: built and right with --remap only.
  r = w.tessera({"build", "course", "--factor", "2.5"});
  EXPECT_EQ(r.Status, 1) << r.Out;
  r = w.tessera({"build", "course", "--factor", "2.5", "--remap"});
  EXPECT_EQ(r.Status, 0) << r.Out << r.Err;

  // One colour the reference lacks: no remap makes it right.
  Bytes picture = e2e::read_file(course / "H7.pcx");
  const std::size_t tail = picture.size() - 768;
  picture[tail] = 255, picture[tail + 1] = 0, picture[tail + 2] = 255;
  e2e::write_file(course / "H7.pcx", picture);
  r = w.tessera({"check", "course", "--remap", "--json"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_TRUE(contains(python_json(r.Out, codes_of_h7), "'palette-differs'")) << r.Out;
}

// After `holes --remap` a hole whose palette a paint program reordered has the original's bytes,
// and the check finds its hole file right; converted as the menu would (--any-palette), the
// check names the trap and the command line that mends it. A hole file gone stale from a picture
// that needs no remap is sent to the command line or the menu item alike.
TEST(CheckCommand, JudgesHoleFilesAsTheConversionsMapTheirPictures) {
  e2e::Workspace w;
  const fs::path original = w.course("original"), rt = w.course("rt");
  ASSERT_EQ(w.tessera({"holes", "original", "--factor", "2.5", "-q"}).Status, 0);
  ASSERT_TRUE(imagemagick_round_trip(rt / "H7.pcx"));
  ASSERT_EQ(w.tessera({"holes", "rt", "--factor", "2.5", "--remap", "-q"}).Status, 0);
  ASSERT_TRUE(e2e::read_file(rt / "H7.H7") == e2e::read_file(original / "H7.H7"));

  const auto findings = [&](const std::string &file, const std::string &list) {
    const e2e::RunResult r = w.tessera({"check", "rt", "--json"});
    return python_json(r.Out, "[(g['code'], g['data']) for f in d['files'] if f['file'] == '" +
                                  file + "' for g in f['" + list + "']]");
  };
  EXPECT_EQ(findings("H7.H7", "wrong"), "[]\n");
  EXPECT_EQ(findings("H7.H7", "right"), "[('terrain-agrees', {'remapped': 1, 'factor': 2.5})]\n");
  // The picture itself still differs: the menu would convert its indices as they are.
  EXPECT_TRUE(contains(findings("H7.pcx", "wrong"), "'palette-differs'"));

  ASSERT_EQ(w.tessera({"holes", "rt", "--factor", "2.5", "--any-palette", "-q"}).Status, 0);
  const e2e::RunResult r = w.tessera({"check", "rt", "--json"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(python_json(r.Out,
                        "[(g['code'], g['message']) for f in d['files'] for g in f['wrong'] if "
                        "f['file'] == 'H7.H7']"),
            "[('not-remapped', 'made from the indices of H7.pcx as they are, not by colour: its "
            "classes differ from those --remap gives at 19,199 pixels; convert the holes again: "
            "tessera holes rt --factor 2.5 --remap (menu item 5 would take its indices as they "
            "are)')]\n");

  // A hole file whose own elevations give no factor is advised with the folder's.
  Bytes hole = e2e::read_file(original / "H4.H4");
  hole[783 + 1] ^= 0x20; // a class of the first row
  e2e::write_file(original / "H4.H4", hole);
  EXPECT_EQ(python_json(w.tessera({"check", "original", "--json"}).Out,
                        "[g['message'].split(': ', 1)[1] for f in d['files'] for g in f['wrong']]"),
            "['convert the holes again: tessera holes original --factor 2.5 (or menu item 5)']\n");
}

TEST(CheckCommand, TheJsonFollowsItsSchemaAndCarriesTheErrorWhenTheCheckCannotRun) {
  e2e::Workspace w;
  w.course("course");
  const fs::path broken = w.course("broken");
  ASSERT_EQ(w.tessera({"holes", "broken", "--factor", "2.5", "-q"}).Status, 0);
  ASSERT_EQ(w.tessera({"landplot", "broken", "-q"}).Status, 0);
  break_course(broken);
  e2e::write_file(broken / "H9.H9", Bytes(100, 0));
  e2e::write_text(broken / "COURSE.DZV", "not a background");
  Bytes prc = e2e::read_file(broken / "COURSE.PRC");
  prc[3 * 40] = 200; // a level above 63
  e2e::write_file(broken / "COURSE.PRC", prc);

  std::vector<std::string> reports;
  e2e::RunResult r = w.tessera({"check", "course", "--json"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  reports.push_back(r.Out);
  r = w.tessera({"check", "broken", "--json"});
  EXPECT_EQ(r.Status, 1);
  reports.push_back(r.Out);
  EXPECT_EQ(python_json(r.Out, "d['schema'], sorted({g['code'] for f in d['files'] for g in "
                               "f['wrong']}), d['summary']['wrong']"),
            "1 ['cut-short', 'decoded-length', 'length', 'levels-above-63', 'no-signature', "
            "'palette-differs', 'size'] 6\n");
  EXPECT_EQ(python_json(r.Out, "[g['data'] for f in d['files'] for g in f['wrong'] if g['code'] "
                               "in ('size', 'levels-above-63')]"),
            "[{'entries': [40]}, {'width': 239, 'height': 80, 'required_width': 240, "
            "'required_height': 80}]\n");

  struct Case {
    std::vector<std::string> Args;
    const char *Error; // the error object, as Python prints it
    const char *Err;   // standard error
  };
  e2e::write_file(w.Dir.Path / "short.prc", Bytes(100, 1));
  const Case cases[] = {
      {{"check", "nowhere", "--json"},
       "{'code': 'folder-missing', 'file': 'nowhere', 'message': 'Path not found: nowhere'}",
       "tessera: Path not found: nowhere\n"},
      {{"check", "course", "--palette", "none.prc", "--json"},
       "{'code': 'palette-missing', 'file': 'none.prc', 'message': 'File not found: none.prc'}",
       "tessera: File not found: none.prc\n"},
      {{"check", "course", "--palette", "short.prc", "--json"},
       "{'code': 'palette-unusable', 'file': 'short.prc', 'message': 'short.prc: a palette file "
       "holds at least 768 bytes, this one 100 bytes'}",
       "tessera: short.prc: a palette file holds at least 768 bytes, this one 100 bytes\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Args[1] + " " + c.Args[c.Args.size() - 2]);
    r = w.tessera(c.Args);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_EQ(python_json(r.Out, "d['error'], d['clean'], d['files']"),
              std::string(c.Error) + " False []\n")
        << r.Out;
    reports.push_back(r.Out);
  }
  EXPECT_EQ(schema_faults(reports), "valid\n");
}

// Names as the host allows them: an escape byte, a newline and a byte that is not UTF-8 reach
// the terminal quoted (the table keeps one line a row), and the JSON gives each name's bytes
// beside the one that is not UTF-8, so a script finds the very file.
TEST(CheckCommand, ReportsQuoteControlBytesAndKeepNamesThatAreNotUtf8) {
  e2e::Workspace w;
  const fs::path course = w.course("course");
  const Bytes picture = e2e::read_file(course / "H1.pcx");
  for (const std::string name : {"red\x1b[31m.pcx", "two\nlines.pcx", "bad\xff.pcx"})
    e2e::write_file(course / name, picture);

  e2e::RunResult r = w.tessera({"check", "course"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_FALSE(contains(r.Out, "\x1b")) << "a raw escape byte";
  EXPECT_FALSE(contains(r.Out, "\xff"));
  for (const char *shown : {"red\\x1b[31m.pcx  ", "two\\nlines.pcx  ", "bad\\xff.pcx  "})
    EXPECT_TRUE(contains(r.Out, std::string("\n") + shown)) << shown << "\n" << r.Out;
  EXPECT_FALSE(contains(r.Out, "\nlines.pcx")) << "the newline broke the table";

  r = w.tessera({"check", "course", "--json"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(schema_faults({r.Out}), "valid\n");
  // Each name reported is one the folder holds: by its bytes where given, else by its string.
  EXPECT_EQ(python_json(r.Out,
                        "[n for n in (os.fsencode(f['file']) if 'file_bytes' not in f "
                        "else bytes(f['file_bytes']) for f in d['files']) if n not in "
                        "os.listdir(os.fsencode(sys.argv[2])) and not n.startswith(b'/')], "
                        "[f['file'] for f in d['files'] if 'file_bytes' in f], "
                        "[g['file_bytes'] for f in d['files'] for g in f['right'] "
                        "if 'file_bytes' in g][:1], len(d['files'])",
                        course.string()),
            "[] ['bad\ufffd.pcx'] [[98, 97, 100, 255, 46, 112, 99, 120]] 28\n");
}

// A folder of many pictures costs one decoded picture at a time: 2,000 stubs of a background
// picture's size (each would decode to 56,400 bytes, 113 MB together) are all judged, within a
// memory a tenth of that.
TEST(CheckCommand, ManyPicturesAreJudgedOneAtATime) {
  e2e::Workspace w;
  const fs::path folder = w.Dir.Path / "many";
  fs::create_directory(folder);
  Bytes stub(128, 0);
  stub[0] = 10;
  stub[1] = 5;
  stub[2] = 1;
  stub[3] = 8;
  stub[8] = 1199 & 0xFF;
  stub[9] = 1199 >> 8;
  stub[10] = 46;
  stub[65] = 1;
  stub[66] = 1200 & 0xFF;
  stub[67] = 1200 >> 8;
  for (int i = 0; i < 36; ++i)
    stub.insert(stub.end(), {0xC1, 7});
  const int pictures = 2000;
  for (int i = 0; i < pictures; ++i)
    e2e::write_file(folder / ("g" + std::to_string(i) + ".pcx"), stub);

  e2e::RunOptions o;
  o.KeyScript = false;
  o.Cwd = w.Dir.Path;
  o.Args = {"-f", "%M", "-o", (w.Dir.Path / "rss").string(), TESSERA_BIN, "check", "many"};
  const e2e::RunResult r = e2e::run("/usr/bin/time", o);
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_TRUE(contains(r.Out, " checked: " + std::to_string(pictures) + " have something wrong."))
      << r.Out.substr(r.Out.size() > 200 ? r.Out.size() - 200 : 0);
  // time's last line is the figure (a line on the exit status comes before it).
  const std::vector<uint8_t> rss = e2e::read_file(w.Dir.Path / "rss");
  std::string text(rss.begin(), rss.end());
  text = text.substr(0, text.find_last_not_of('\n') + 1);
  const long kilobytes = std::atol(text.substr(text.find_last_of('\n') + 1).c_str());
  EXPECT_GT(kilobytes, 0);
  // Under the sanitizers every process carries their shadow memory and quarantine, which hide a
  // bound of this size; the figure is checked where the program runs as built.
  if (!e2e::SANITIZED) {
    EXPECT_LT(kilobytes, 40 * 1024) << "maximum resident set size in KB";
  }
}

} // namespace
