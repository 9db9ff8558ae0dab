// The course check on the demo course, on copies of it broken the way paint programs and users
// break them (an ImageMagick round trip, a Pillow crop, short and missing files, edited bytes),
// the choice of the reference palette, and the table and JSON it prints.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>

#include "check/private/name_text.h"
#include "convert/background.h"
#include "terrain/terrain.h"
#include "tests/support/child.h"
#include "tests/support/course_fixture.h"

using namespace tessera;

namespace {

namespace fs = std::filesystem;
using course_fixture::Course;
using Bytes = std::vector<uint8_t>;

// The pointer leads into the report passed in, so that report must be kept in a variable for as
// long as the result is used. The name is matched whole and case counts: landplot.pcx and
// COURSE.PCX are found only as spelled so. Null means the report has no row of that name.
const FileReport *file_report(const CourseReport &report, const std::string &file) {
  for (const FileReport &f : report.Files)
    if (f.File == file)
      return &f;
  return nullptr;
}

// Names come out in the report's own order, so a test comparing the list with an expected one also
// fixes the order of the rows, H3.pcx before H7.pcx before hole.pre.
std::vector<std::string> files_wrong(const CourseReport &report) {
  std::vector<std::string> wrong;
  for (const FileReport &f : report.Files)
    if (!f.Wrong.empty())
      wrong.push_back(f.File);
  return wrong;
}

// Compares the whole message, so a changed count or word fails. Where only the start of a message
// is fixed, has_prefix is the one to use.
bool has(const std::vector<Finding> &findings, const std::string &text) {
  const std::vector<std::string> texts = messages(findings);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool has_prefix(const std::vector<Finding> &findings, const std::string &start) {
  return std::any_of(findings.begin(), findings.end(),
                     [&](const Finding &f) { return f.Message.starts_with(start); });
}

// Writes the demo's game files the way the menu's conversions write them.
void convert_demo(const Course &course) {
  // The conversions are not given the course: they reach its folder through the C: paths, so the
  // Course must exist when this runs. The factor 2.5 comes back later in the findings on the hole
  // files. A failed ASSERT here leaves only this helper, and the calling test runs on.
  ASSERT_TRUE(convert_holes(2.5f, "C:\\", "C:\\hole.pre").ok());
  ASSERT_TRUE(convert_land_plot("C:\\", "C:\\landplot.pre").ok());
  ASSERT_TRUE(encode_background("C:\\COURSE.PCX", "C:\\COURSE.DZV").ok());
  // Looks through the host's path for what was written under the C: name, which shows that both
  // lead to the same folder.
  ASSERT_TRUE(fs::exists(course.at("COURSE.DZV")));
}

// What Python's own JSON reader makes of `json`: the output of `expression` on the parsed
// object `d`, or "invalid" when it does not parse.
std::string python_json(const std::string &json, const std::string &expression) {
  e2e::TempDir dir;
  const fs::path file = dir.Path / "report.json";
  e2e::write_text(file, json);
  // A separate parse comes first, so that bad JSON gives the one word "invalid" instead of
  // whatever a failing script prints. The reformatted text json.tool writes is thrown away.
  if (!course_fixture::run("/usr/bin/python3 -m json.tool " + course_fixture::quoted(file) +
                           " > /dev/null"))
    return "invalid";
  // The expression lands inside a double-quoted shell argument, so its Python strings must use
  // single quotes, and a double quote, dollar sign or backtick in it would be taken by the shell.
  // The encoding is named so that the result does not hang on the locale. Python's print puts a
  // space between values and a newline at the end, which the expected strings include.
  const std::string command =
      "/usr/bin/python3 -c \"import json, sys; d = json.load(open(sys.argv[1], "
      "encoding='utf-8')); print(" +
      expression + ")\" " + course_fixture::quoted(file);
  return test_kit::run_shell(command).Out;
}

TEST(CourseCheck, TheDemoCourseIsCleanBeforeAndAfterConverting) {
  Course course;
  // Both rounds use one course and the order matters: the unconverted folder has to be judged
  // before convert_demo adds its 20 files, which take the count from 26 to 46.
  for (bool converted : {false, true}) {
    SCOPED_TRACE(converted ? "converted" : "as drawn");
    if (converted)
      convert_demo(course);
    const CourseReport report = course.check();
    EXPECT_TRUE(report.Error.empty()) << report.Error;
    EXPECT_EQ(files_wrong(report), std::vector<std::string>{}) << course_table(report);
    EXPECT_TRUE(report.clean());
    EXPECT_EQ(report.Reference, "COURSE.PRC, the folder's one palette file");
    // Every file of the course is there: the palette, 2 description files, 18 pictures, the land
    // plot, the background, the three templates, the palette picture's template... and, once
    // converted, the 18 hole files, landplot.ldm and COURSE.DZV.
    EXPECT_EQ(report.Files.size(), converted ? 46u : 26u);
    const FileReport *palette = file_report(report, "COURSE.PRC");
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(has(palette->Right, "256 colours, each at one entry"));
    const FileReport *hole = file_report(report, "H7.pcx");
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->Role, "hole picture");
    // The whole list is compared, not searched, so a second finding on this picture would fail the
    // test too.
    EXPECT_EQ(messages(hole->Right),
              std::vector<std::string>{"240x80, 44 colours as in COURSE.PRC"});
    if (converted) {
      const FileReport *file = file_report(report, "H7.H7");
      ASSERT_NE(file, nullptr);
      // The check is never told a factor: it has to recover the 2.5 given to convert_holes from
      // the elevations in the hole file and the levels of the picture.
      EXPECT_EQ(messages(file->Right),
                std::vector<std::string>{"classes and elevations of H7.pcx, factor 2.5"});
      EXPECT_TRUE(has(file_report(report, "landplot.ldm")->Right, "the pixels of landplot.pcx"));
      EXPECT_TRUE(has(file_report(report, "COURSE.DZV")->Right, "the pixels of COURSE.PCX"));
    }
    const std::string table = course_table(report);
    EXPECT_NE(table.find("Reference palette: COURSE.PRC, the folder's one palette file\n"),
              std::string::npos);
    // The table ends with a newline at size - 1, so the search starts one character before it and
    // finds the newline that precedes the last line. Starting at the very end would find the final
    // newline and leave an empty string.
    EXPECT_EQ(table.substr(table.rfind('\n', table.size() - 2) + 1),
              std::to_string(report.Files.size()) + " files checked: nothing wrong.\n");
    EXPECT_EQ(python_json(course_json(report), "d['clean'], len(d['files'])"),
              "True " + std::to_string(report.Files.size()) + "\n");
  }
}

// The broken copy of the README: a hole reordered by a paint program's round trip, a picture
// of the wrong size, a short template.
TEST(CourseCheck, ABrokenCopySaysWhatIsWrongInPlainWords) {
  Course course;
  ASSERT_TRUE(course_fixture::imagemagick_round_trip(course.at("H7.pcx")));
  ASSERT_TRUE(
      course_fixture::pillow("Image.open(a).crop((0, 0, 239, 80)).save(a)", course.at("H3.pcx")));
  // All zeros and shorter than the 783 bytes of a hole template; the length is the one finding
  // expected below.
  e2e::write_file(course.at("hole.pre"), Bytes(512, 0));
  const CourseReport report = course.check();
  EXPECT_EQ(files_wrong(report), (std::vector<std::string>{"H3.pcx", "H7.pcx", "hole.pre"}));
  EXPECT_FALSE(report.clean());
  EXPECT_EQ(messages(file_report(report, "H3.pcx")->Wrong),
            std::vector<std::string>{"239x80, a hole picture must be 240x80"});
  EXPECT_EQ(messages(file_report(report, "hole.pre")->Wrong),
            std::vector<std::string>{"512 bytes, a hole template has 783"});
  // Copied out and counted before h7[0] is read, since an empty list would have no first element.
  const std::vector<std::string> h7 = messages(file_report(report, "H7.pcx")->Wrong);
  ASSERT_EQ(h7.size(), 1u);
  EXPECT_TRUE(h7[0].rfind("palette differs from COURSE.PRC at ", 0) == 0) << h7[0];
  // The number of differing entries, which stands before this text, is left unchecked. The 44
  // colours are those the untouched H7.pcx has: the round trip moves colours to other entries but
  // keeps the colours themselves.
  EXPECT_NE(h7[0].find(" entries; the picture uses 44 of them; each colour it uses is at one "
                       "entry of COURSE.PRC, so its indices can be mapped back"),
            std::string::npos)
      << h7[0];
  const std::string table = course_table(report);
  EXPECT_NE(table.find("3 have something wrong.\n"), std::string::npos) << table;
  const std::size_t h3 = table.find("\nH3.pcx ");
  ASSERT_NE(h3, std::string::npos) << table;
  // h3 is the place of the newline before the row, so the row starts at h3 + 1 and its length
  // leaves both newlines out. With newlines at 100 and 180 the row is the 79 characters from 101
  // to 179.
  const std::string row = table.substr(h3 + 1, table.find('\n', h3 + 1) - h3 - 1);
  EXPECT_NE(row.find(" hole picture "), std::string::npos) << row;
  // The 39 characters are the 37 of the finding and two spaces before it, so this also checks that
  // the finding ends the row and stands apart from the column before it.
  EXPECT_EQ(row.substr(row.size() - 39), "  239x80, a hole picture must be 240x80") << row;
  EXPECT_EQ(
      python_json(course_json(report), "d['clean'], [f['file'] for f in d['files'] if f['wrong']]"),
      "False ['H3.pcx', 'H7.pcx', 'hole.pre']\n");
}

// A check that takes unchanged files from an earlier one reads again a picture that changed, and
// every game file, even one put back under its old time at its old length: its report is that
// of a check that reads everything.
TEST(CourseCheck, AnEarlierChecksReadingServesOnlyUnchangedInputs) {
  Course course;
  convert_demo(course);
  // The options hold only a pointer to this memory, so it must outlive each check that uses it.
  // The first check fills it and the second is the one under test.
  CheckMemory memory;
  CheckOptions options;
  options.Memory = &memory;
  EXPECT_TRUE(course.check(options).clean());

  // The old time is saved first because the copy gives the file a new one. Hole files all have
  // 39,505 bytes, so once the time is put back neither length nor time tells that H3.H3 now holds
  // the bytes of H4.H4.
  const fs::file_time_type h3_time = fs::last_write_time(course.at("H3.H3"));
  fs::copy_file(course.at("H4.H4"), course.at("H3.H3"), fs::copy_options::overwrite_existing);
  fs::last_write_time(course.at("H3.H3"), h3_time);
  // The mirrored picture keeps its size and palette, so H5.pcx itself stays right. It is H5.H5,
  // made from the picture before it was mirrored, that no longer agrees.
  ASSERT_TRUE(course_fixture::pillow("Image.open(a).transpose(Image.FLIP_LEFT_RIGHT).save(a)",
                                     course.at("H5.pcx")));
  const CourseReport again = course.check(options);
  EXPECT_EQ(files_wrong(again), (std::vector<std::string>{"H3.H3", "H5.H5"}));
  // The second check here has no memory and reads everything, which makes it the measure.
  // Comparing the whole JSON covers the right findings as well as the wrong ones.
  EXPECT_TRUE(course_json(again) == course_json(course.check())); // long: not printed
}

// One thing wrong with one file of the demo course, in the words the check finds for it.
TEST(CourseCheck, EachKindOfFileSaysWhatIsWrongWithIt) {
  struct Case {
    const char *What;
    std::function<void(const Course &)> Break;
    const char *File;
    const char *Wrong; // the finding, or its start when it ends with "..."
  };
  // The byte is replaced in place, so the length stays the same and the finding must come from the
  // content. The offset is not checked against the size: it has to lie inside the file.
  const auto edit = [](const Course &c, const std::string &name, std::size_t at, uint8_t value) {
    Bytes b = e2e::read_file(c.at(name));
    b[at] = value;
    e2e::write_file(c.at(name), b);
  };
  // A size above the present one would lengthen the file with zeros instead of cutting it.
  const auto cut = [](const Course &c, const std::string &name, std::size_t size) {
    Bytes b = e2e::read_file(c.at(name));
    b.resize(size);
    e2e::write_file(c.at(name), b);
  };
  // Offsets are built from the layouts. Palette entry k starts at byte 3 * k, so entry 250 starts
  // at 750, and its level 67 shows as 3 in the low 6 bits. A hole file has 783 template bytes, 160
  // records of 121 bytes for the classes (a marker and 120 pixels each), then from 783 + 160 * 121
  // = 20,143 as many for the elevations. The 160 * 120 pixels are the 240x80 of the picture.
  const Case cases[] = {
      {"a repeated colour that pictures use",
       [&](const Course &c) {
         // Entries 42 and 43 both take the three levels of entry 41. The finding names the first
         // entry as the owner of the colour and the later two as its repeats.
         Bytes p = e2e::read_file(c.at("COURSE.PRC"));
         std::copy_n(p.begin() + 3 * 41, 3, p.begin() + 3 * 42);
         std::copy_n(p.begin() + 3 * 41, 3, p.begin() + 3 * 43);
         e2e::write_file(c.at("COURSE.PRC"), p);
       },
       "COURSE.PRC", "entries 42 and 43 have the colour of 41"},
      {"a level above 63", [&](const Course &c) { edit(c, "COURSE.PRC", 3 * 250, 64 + 3); },
       "COURSE.PRC", "entry 250 holds levels above 63; the screen shows only their low 6 bits"},
      {"a short palette file", [&](const Course &c) { cut(c, "COURSE.PRC", 500); }, "COURSE.PRC",
       "500 bytes, a palette file has at least 768"},
      {"a short description file",
       [&](const Course &c) {
         std::string text;
         for (int i = 0; i < 200; ++i)
           text += "line\r\n";
         e2e::write_text(c.at("COURSE.CDT"), text);
       },
       "COURSE.CDT", "200 lines, a description file has 256 (one per entry)"},
      {"a picture without its palette tail", [&](const Course &c) { edit(c, "H5.pcx", 1, 3); },
       "H5.pcx",
       "no 256-colour palette at its end: the converters take the 16 colours of its "
       "header"},
      {"a cut picture", [&](const Course &c) { cut(c, "H6.pcx", 4000); }, "H6.pcx",
       "its pixel data end ..."},
      {"an empty hole picture", [&](const Course &c) { cut(c, "H9.pcx", 0); }, "H9.pcx",
       "empty; menu item 5 deletes it"},
      {"a huge background, read in part",
       [](const Course &c) {
         // The four bytes have to be written first: resizing then extends that file, its added
         // part reading as zeros, while a later write would bring it back to four bytes.
         e2e::write_file(c.at("COURSE.DZV"), {'b', 's', 0x2A, 0xDE});
         fs::resize_file(c.at("COURSE.DZV"), 30'000'000'000);
       },
       "COURSE.DZV", "30,000,000,000 bytes, far more than a background file holds"},
      {"a huge picture, not read",
       [](const Course &c) { fs::resize_file(c.at("H12.pcx"), 30'000'000'000); }, "H12.pcx",
       "30,000,000,000 bytes, too large for a hole picture; not read"},
      {"a picture of another kind",
       [&](const Course &c) {
         course_fixture::pillow("Image.open(a).convert('RGB').save(a)", c.at("H11.pcx"));
       },
       "H11.pcx", "8 bits a pixel in 3 planes; a hole picture has 8 bits in one plane"},
      {"a land plot of the wrong size",
       [&](const Course &c) {
         // The box reaches one row below the picture's 120 rows, and Pillow fills what lies
         // outside, so the result is one row too tall.
         course_fixture::pillow("Image.open(a).crop((0, 0, 240, 121)).save(a)",
                                c.at("landplot.pcx"));
       },
       "landplot.pcx", "240x121, a land plot picture must be 240x120"},
      {"a palette template without its marker",
       [&](const Course &c) { edit(c, "VRAKPAL.PRE", 2528, 0); }, "VRAKPAL.PRE",
       "byte 2,528 is 0; the palette picture needs the marker 12 there"},
      {"a short land plot template", [&](const Course &c) { cut(c, "landplot.pre", 100); },
       "landplot.pre", "100 bytes, a land plot template has 835"},
      {"no hole template", [&](const Course &c) { fs::remove(c.at("hole.pre")); }, "hole.pre",
       "missing; the holes cannot be converted without it"},
      // Game files an unfinished write left: wrong, never up to date.
      {"a cut hole file",
       [&](const Course &c) {
         // Converting comes before the damage in these cases, since it writes the game files anew
         // and would undo it. Here 39,504 is one byte short, the smallest cut there is.
         convert_demo(c);
         cut(c, "H2.H2", 39504);
       },
       "H2.H2", "39,504 bytes, a hole file has 39,505: cut short; convert the holes again"},
      {"an empty hole file",
       [&](const Course &c) {
         convert_demo(c);
         cut(c, "H3.H3", 0);
       },
       "H3.H3", "empty, a hole file has 39,505: cut short; convert the holes again"},
      {"an empty land plot file",
       [&](const Course &c) {
         convert_demo(c);
         cut(c, "landplot.ldm", 0);
       },
       "landplot.ldm", "empty, a land plot file has 30,323: cut short; convert it again"},
      {"a cut land plot file",
       [&](const Course &c) {
         // One byte short of the 30,323 a land plot file has.
         convert_demo(c);
         cut(c, "landplot.ldm", 30322);
       },
       "landplot.ldm", "30,322 bytes, a land plot file has 30,323: cut short; convert it again"},
      {"an empty background",
       [&](const Course &c) {
         convert_demo(c);
         cut(c, "COURSE.DZV", 0);
       },
       "COURSE.DZV", "empty, a background file holds 47 lines: cut short; encode it again"},
      {"a hole file of another picture",
       [&](const Course &c) {
         convert_demo(c);
         // Byte 783 is the marker of the first record, so 784 is the class of the first pixel and
         // exactly one pixel differs.
         edit(c, "H4.H4", 783 + 1, 7);
       },
       "H4.H4",
       "its classes differ from H4.pcx at 1 pixel: convert the holes again: tessera holes 'C:\\' "
       "--factor 2.5 (or menu item 5)"},
      {"a hole file with an elevation of another factor",
       [&](const Course &c) {
         convert_demo(c);
         // Byte 20,143 is a marker and 20,144 the first elevation. One elevation out of step is
         // enough for no single factor to fit the file, yet the advice must still name the 2.5 the
         // holes were converted with.
         edit(c, "H8.H8", 20143 + 1, 0);
       },
       "H8.H8",
       "its elevations follow the levels of H8.pcx with no one factor: convert the holes "
       "again: tessera holes 'C:\\' --factor 2.5 (or menu item 5)"},
      // The last record of each section is checked as the others are.
      {"a hole file without the last marker of its classes",
       [&](const Course &c) {
         convert_demo(c);
         // The last of 160 records starts after 159 others: 783 + 121 * 159 = 20,022, the offset
         // the finding names. A loop that stopped one record early would miss it.
         edit(c, "H5.H5", 783 + 121 * 159, 0);
       },
       "H5.H5", "not laid out as a hole file: no record marker 120 at offset 20,022"},
      {"a hole file without the last marker of its elevations",
       [&](const Course &c) {
         convert_demo(c);
         // The same for the second section: 20,143 + 121 * 159 = 39,382.
         edit(c, "H6.H6", 20143 + 121 * 159, 0);
       },
       "H6.H6", "not laid out as a hole file: no record marker 120 at offset 39,382"},
      {"a hole file of another template",
       [&](const Course &c) {
         convert_demo(c);
         // Byte 5 belongs to the part copied from the template, so classes and elevations still
         // agree with the picture and only the template is named.
         edit(c, "H10.H10", 5, 1);
       },
       "H10.H10", "its first 783 bytes are not those of hole.pre"},
      {"a land plot file of another picture",
       [&](const Course &c) {
         convert_demo(c);
         // After the 835 template bytes this skips the first record of 121 bytes and the marker of
         // the second, and so changes one pixel.
         edit(c, "landplot.ldm", 835 + 121 + 1, 0);
       },
       "landplot.ldm",
       "differs from landplot.pcx at 1 pixel: convert it again: tessera landplot 'C:\\' (or menu "
       "item 4)"},
      {"a background of another picture",
       [&](const Course &c) {
         convert_demo(c);
         edit(c, "COURSE.DZV", 4 + 1, 0);
       },
       "COURSE.DZV",
       "differs from COURSE.PCX at 1 pixel: encode it again: tessera background 'C:\\COURSE.PCX' "
       "(or menu item 2)"},
      {"a cut background",
       [&](const Course &c) {
         convert_demo(c);
         // The 24 whole lines give 24 * 1200 = 28,800 pixels. The 7 whole packets and the cut one,
         // filled up with zeros, count 127 each, 1,016 together, which makes 29,816.
         cut(c, "COURSE.DZV", 30000);
       },
       // 24 whole lines, 7 whole packets, and one cut packet whose missing bytes are 0
       "COURSE.DZV",
       "decodes to 29,816 bytes; a background holds 56,400 (47 lines of 1200): cut short; "
       "encode it again"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    // Each case gets a fresh copy of the course, so the damage of one never shows in the next.
    Course course;
    c.Break(course);
    const CourseReport report = course.check();
    // The row is needed even for a file that is not there: in the case without a hole template,
    // hole.pre must still be reported, as missing.
    const FileReport *f = file_report(report, c.File);
    ASSERT_NE(f, nullptr) << course_table(report);
    const std::string wrong = c.Wrong;
    // Only the three dots are taken off; the space before them stays part of the start to match. A
    // finding without dots must match in full.
    if (wrong.size() > 3 && wrong.substr(wrong.size() - 3) == "...")
      EXPECT_TRUE(has_prefix(f->Wrong, wrong.substr(0, wrong.size() - 3))) << course_table(report);
    else
      EXPECT_TRUE(has(f->Wrong, wrong)) << course_table(report);
    EXPECT_FALSE(report.clean());
  }
}

// Indexed PNGs are read as the conversions read them: a hole saved by Pillow keeps its indices
// and palette; ImageMagick's trims and reorders the palette; a PNG that is not indexed is refused
// in the reader's words; a hole in both formats is one too many.
TEST(CourseCheck, HolesAsIndexedPngs) {
  Course course;
  ASSERT_TRUE(
      course_fixture::pillow("Image.open(a).save(b)", course.at("H2.pcx"), course.at("H2.png")));
  // The PCX has to go, or the hole would be there in two formats and be wrong for that reason
  // alone. H4.pcx below is left in place for just that case.
  fs::remove(course.at("H2.pcx"));
  ASSERT_TRUE(course_fixture::run("/usr/bin/convert " +
                                  course_fixture::quoted(course.at("H7.pcx")) + " " +
                                  course_fixture::quoted(course.at("H7.png"))));
  fs::remove(course.at("H7.pcx"));
  ASSERT_TRUE(course_fixture::pillow("Image.open(a).convert('RGB').save(b)", course.at("H9.pcx"),
                                     course.at("H9.png")));
  fs::remove(course.at("H9.pcx"));
  ASSERT_TRUE(
      course_fixture::pillow("Image.open(a).save(b)", course.at("H4.pcx"), course.at("H4.png")));
  const CourseReport report = course.check();
  // H9.png is not in this list although it is RGB: its colours can each be mapped to one entry. H4
  // appears twice because both of its files carry the finding.
  EXPECT_EQ(files_wrong(report), (std::vector<std::string>{"H4.pcx", "H4.png", "H7.png"}))
      << course_table(report);
  EXPECT_EQ(messages(file_report(report, "H2.png")->Right),
            std::vector<std::string>{"240x80, 34 colours as in COURSE.PRC"});
  EXPECT_TRUE(has_prefix(file_report(report, "H7.png")->Wrong, "palette differs from COURSE.PRC"));
  // The RGB copy is judged as the picture --remap makes of it.
  EXPECT_EQ(messages(file_report(report, "H9.png")->Right),
            (std::vector<std::string>{"an RGB picture, each of its colours at exactly one entry "
                                      "of COURSE.PRC: --remap maps it exactly",
                                      "240x80, 34 colours as in COURSE.PRC"}))
      << course_table(report);
  EXPECT_TRUE(has(file_report(report, "H4.png")->Wrong,
                  "H4.pcx and H4.png are both there; keep one of them"));
  EXPECT_TRUE(has(file_report(report, "H4.pcx")->Wrong,
                  "H4.pcx and H4.png are both there; keep one of them"));
}

TEST(CourseCheck, TheReferencePaletteIsTheOneGivenTheFoldersOneOrTheMostShared) {
  struct Case {
    const char *What;
    std::function<void(const Course &)> Prepare;
    std::string Palette;
    std::string Reference;
    std::vector<std::string> Wrong; // the files with something wrong
  };
  // Levels run from 0 to 63, so 63 - v stays in that range, and as 63 is odd no level maps to
  // itself (31 becomes 32). Every one of the 256 entries therefore differs from COURSE.PRC.
  const auto other_palette = [](const Course &c, const std::string &name) {
    Bytes p = e2e::read_file(c.at("COURSE.PRC"));
    for (uint8_t &v : p)
      v = static_cast<uint8_t>(63 - v);
    e2e::write_file(c.at(name), p);
  };
  // Written in the order the report lists them, by hole number and not by spelling: H2.pcx comes
  // before H10.pcx. The 18 holes, the land plot and the background make the 20 pictures counted in
  // the reference texts.
  std::vector<std::string> all_pictures;
  for (int n = 1; n <= 18; ++n)
    all_pictures.push_back("H" + std::to_string(n) + ".pcx");
  all_pictures.emplace_back("landplot.pcx");
  all_pictures.emplace_back("COURSE.PCX");
  const Case cases[] = {
      {"the folder's one palette file",
       [](const Course &) {},
       "",
       "COURSE.PRC, the folder's one palette file",
       {}},
      {"no palette file: the pictures' own",
       [](const Course &c) {
         // With the palette file gone the pictures vote. The reordered H7.pcx is outvoted 19 to 1,
         // so it is the one found wrong, and the reference is named after H1.pcx, the first of
         // those that agree.
         fs::remove(c.at("COURSE.PRC"));
         course_fixture::imagemagick_round_trip(c.at("H7.pcx"));
       },
       "",
       "the palette of H1.pcx, which 19 of the 20 pictures agree with (no palette file in the "
       "folder)",
       {"H7.pcx"}},
      {"two palette files: the pictures' own",
       [&](const Course &c) { other_palette(c, "OTHER.PRC"); },
       "",
       "the palette of H1.pcx, which 20 of the 20 pictures agree with (2 palette files in the "
       "folder)",
       {}},
      {"the one given", [&](const Course &c) { other_palette(c, "OTHER.PRC"); }, "C:\\OTHER.PRC",
       "C:\\OTHER.PRC, as given", all_pictures},
      {"a picture's, given",
       [](const Course &) {},
       "C:\\H1.pcx",
       "C:\\H1.pcx (its palette), as given",
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    Course course;
    c.Prepare(course);
    // An empty PalettePath leaves the choice to the check; a path given overrides both the
    // folder's palette file and the pictures' vote.
    CheckOptions options;
    options.PalettePath = c.Palette;
    const CourseReport report = course.check(options);
    EXPECT_EQ(report.Reference, c.Reference);
    EXPECT_EQ(files_wrong(report), c.Wrong) << course_table(report);
  }
  {
    SCOPED_TRACE("another palette given is compared, not taken as the folder's");
    Course course;
    other_palette(course, "OTHER.PRC");
    CheckOptions options;
    options.PalettePath = "C:\\OTHER.PRC";
    const CourseReport report = course.check(options);
    // The role follows the choice, not the name: COURSE.PRC is an ordinary palette file once
    // another is given. Its difference is listed among the right findings, so it does not make the
    // file wrong.
    EXPECT_EQ(file_report(report, "COURSE.PRC")->Role, "palette file");
    EXPECT_EQ(file_report(report, "OTHER.PRC")->Role, "course palette");
    EXPECT_TRUE(has(file_report(report, "COURSE.PRC")->Right,
                    "differs from the reference palette at 256 entries"));
  }
}

TEST(CourseCheck, AMissingFolderOrPaletteIsAnErrorNotAFinding) {
  Course course;
  CheckOptions options;
  options.Folder = "C:\\NOWHERE\\";
  CourseReport report = course.check(options);
  EXPECT_EQ(report.Error, "C:\\NOWHERE\\: no such folder");
  EXPECT_FALSE(report.clean());
  // With an error the table is just its heading and the message, with no reference line and no
  // count.
  EXPECT_EQ(course_table(report), "Course check of C:\\NOWHERE\\\nC:\\NOWHERE\\: no such folder\n");

  // Clears the folder that does not exist; otherwise the next check would stop at it and never
  // come to the palette.
  options = {};
  options.PalettePath = "C:\\NONE.PRC";
  // Messages use this text in place of PalettePath, so the C: path does not show in the error.
  options.ShownPalette = "none.prc";
  report = course.check(options);
  EXPECT_EQ(report.Error, "none.prc: not found");
  EXPECT_TRUE(report.Files.empty());
  EXPECT_EQ(python_json(course_json(report), "d['clean'], d['error'], d['files']"),
            "False {'code': 'palette-missing', 'file': 'none.prc', 'message': 'none.prc: not "
            "found'} []\n");
}

// Names the host allows are given to scripts as valid JSON: quotes, backslashes and control
// characters escaped, bytes that are not UTF-8 replaced.
TEST(CourseCheck, TheJsonIsValidForAnyFileName) {
  // Starts without the demo course, so the five pictures written here are the whole report.
  Course course(false);
  const Bytes picture = e2e::read_file(course_fixture::demo_dir() / "H1.pcx");
  for (const std::string name :
       {"say \"cheese\".pcx", "back\\slash.pcx", "tab\t.pcx", "caf\xc3\xa9.pcx", "bad\xff.pcx"})
    e2e::write_file(course.at(name), picture);
  CheckOptions options;
  // The folder's shown name has quotes and a backslash too, so the escaping is tested outside the
  // file list as well.
  options.ShownFolder = "C:\\a \"quoted\" folder";
  const CourseReport report = course.check(options);
  EXPECT_EQ(report.Files.size(), 5u) << course_table(report);
  // The folder is printed as plain text, but Python prints strings in a list in their quoted form,
  // so there a backslash appears doubled and a tab as \t.
  EXPECT_EQ(python_json(course_json(report), "d['folder'], sorted(f['file'] for f in d['files'])"),
            "C:\\a \"quoted\" folder ['back\\\\slash.pcx', 'bad\ufffd.pcx', 'caf\xc3\xa9.pcx', "
            "'say \"cheese\".pcx', 'tab\\t.pcx']\n");
}

// What reaches the terminal of a name: control characters of every kind (a C1 CSI is an escape
// sequence's start too) and bytes that are not UTF-8 escaped; characters kept as they are.
TEST(CourseCheck, NamesArePrintedWithTheirControlsAndStrayBytesEscaped) {
  using check_detail::printable;
  using check_detail::valid_utf8;
  // Shown and Utf8 are separate: a control character is escaped though the name is valid UTF-8.
  // The invalid ones are an overlong form, a surrogate, a code point above U+10FFFF and a sequence
  // cut short. The CSI literal is split because a hex escape takes every hex digit that follows
  // and would swallow the 31. The last name gives its length, since a plain literal would end at
  // the zero byte.
  const struct {
    std::string Name, Shown;
    bool Utf8;
  } cases[] = {
      {"caf\xc3\xa9 \xf0\x9f\x8f\x8c.pcx", "caf\xc3\xa9 \xf0\x9f\x8f\x8c.pcx", true},
      {"a\x1b[2Jb\tc\r\n\x7f", "a\\x1b[2Jb\\tc\\r\\n\\x7f", true},
      {"csi\xc2\x9b"
       "31m",
       "csi\\xc2\\x9b"
       "31m",
       true},
      {"nbsp\xc2\xa0", "nbsp\xc2\xa0", true},
      {"overlong\xc0\xaf", "overlong\\xc0\\xaf", false},
      {"surrogate\xed\xa0\x80", "surrogate\\xed\\xa0\\x80", false},
      {"above\xf4\x90\x80\x80", "above\\xf4\\x90\\x80\\x80", false},
      {"cut\xe2\x82", "cut\\xe2\\x82", false},
      {std::string("nul\0", 4), "nul\\x00", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Shown);
    EXPECT_EQ(printable(c.Name), c.Shown);
    EXPECT_EQ(valid_utf8(c.Name), c.Utf8);
  }
}

// The codes the check can give are the ones its documented schema allows, and no others.
TEST(CourseCheck, TheFindingCodesAreThoseOfTheSchema) {
  // Parsing throws when the file cannot be read or is not JSON, so a moved schema fails the test.
  std::ifstream in(SOURCE_DIR "/docs/check.schema.json");
  const nlohmann::json schema = nlohmann::json::parse(in);
  // Both sides become sets, so the order of the codes does not matter, but a code added on one
  // side only fails the test.
  const auto of_schema = [](const nlohmann::json &codes) {
    return codes.get<std::set<std::string>>();
  };
  const auto of_code = [](const auto &codes) {
    return std::set<std::string>(std::begin(codes), std::end(codes));
  };
  EXPECT_EQ(of_schema(schema["$defs"]["wrong"]["properties"]["code"]["enum"]),
            of_code(WRONG_CODES));
  EXPECT_EQ(of_schema(schema["$defs"]["right"]["properties"]["code"]["enum"]),
            of_code(RIGHT_CODES));
  // The error object is taken as the second alternative of oneOf, so reordering the alternatives
  // in the schema needs a change here.
  EXPECT_EQ(of_schema(schema["properties"]["error"]["oneOf"][1]["properties"]["code"]["enum"]),
            of_code(ERROR_CODES));
  // The version stands in the schema and in the code, and both must be raised together.
  EXPECT_EQ(schema["properties"]["schema"]["const"], CHECK_SCHEMA_VERSION);
}

} // namespace
