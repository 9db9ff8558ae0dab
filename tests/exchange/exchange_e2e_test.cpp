// `tessera palette convert`, `render` and the --palette of the converting commands end to end on
// the demo course, with the paint program's path from RGB back to indexed colours: the files the
// real program writes, read back by the oracles, the lines it prints, and bad input ending with
// one line, status 1 or 2, and no file created or changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/palette_levels.h"
#include "tests/exchange/oracle.h"
#include "tests/support/child.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using oracle::Rgb;

// Runs the real tessera program in a temporary folder and judges it by exit status, printed lines
// and the files it leaves. A Course supplies the demo data, tessera() runs a command beside it,
// and the oracle functions write inputs and read results with outside tools. Refusals are checked
// by comparing a snapshot taken before the run with one taken after it. The PNG memory tests run
// through measured_tessera(), which also gives the peak memory, and the level tests follow colours
// from 6 bits to 8 and back.
const fs::path DATA = fs::path(BUILD_DIR) / "data";

// A folder "course" with the demo course and the program's own files, below a temporary folder
// the commands run in.
struct Course {
  // The demo is copied first and the program's own files second, so where both have a name the
  // second copy wins.
  Course() {
    fs::create_directory(Folder);
    for (const fs::path &from : {DATA / "demo", DATA / "files"})
      for (const fs::directory_entry &e : fs::directory_iterator(from))
        fs::copy_file(e.path(), Folder / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  fs::path at(const std::string &name) const { return Folder / name; }
  e2e::TempDir Dir;
  // Built from Dir, so it has to stay declared below it: members are initialised in order of
  // declaration.
  fs::path Folder = Dir.Path / "course";
};

e2e::RunResult tessera(const Course &c, const std::vector<std::string> &args) {
  e2e::RunOptions o;
  o.KeyScript = false;
  o.Args = args;
  // Arguments are relative to the temporary folder: the course's files are named course/..., and
  // an output without a folder lands beside the course.
  o.Cwd = c.Dir.Path;
  return e2e::run(TESSERA_BIN, o);
}

// Every file below a folder with its bytes (hidden ones too: no temporary may be left); a file
// of more than a megabyte (the sparse one) by its size.
std::map<std::string, Bytes> snapshot(const fs::path &folder) {
  // A sorted map, because the directory walk has no fixed order and two snapshots of an unchanged
  // folder must compare equal.
  std::map<std::string, Bytes> files;
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder)) {
    Bytes &b = files[fs::relative(e.path(), folder).string()];
    // A folder is entered as a single slash, so that an added empty folder shows too. A large file
    // is entered as '#' and its size in whole units of 4 GB: 30 GB gives 7.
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

  // The oracle reads the export before tessera reads it back, since a mistake made alike in both
  // directions would cancel out in the round trip.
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
  // Format, width and height, then colour type 3, which is indexed in PNG, and bit depth 8.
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
  // Status 2 goes here with a command line that is wrong in itself, such as an unknown --format or
  // no file; 1 goes with files, or options that do not suit them, being refused. Says is searched
  // for, so it may be part of the line.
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
      {"levels for a PRC",
       {"palette", "convert", "course/COURSE.PRC", "out.prc", "--levels", "pcx"},
       1,
       "tessera: out.prc: a PRC file keeps 6-bit levels"},
      {"an unknown level rule",
       {"palette", "convert", "course/COURSE.PRC", "out.gpl", "--levels", "x"},
       2,
       "--levels"},
      {"a palette that is none, for the holes",
       {"holes", "course", "-f", "2", "--palette", "course/bad.gpl"},
       1,
       "tessera: course/bad.gpl: line 2 is not a colour"},
      {"a palette that is none, for the land plot",
       {"landplot", "course", "--palette", "course/bad.gpl"},
       1,
       "tessera: course/bad.gpl: line 2 is not a colour"},
      {"a palette that is none, for a background",
       {"background", "course/COURSE.PCX", "--palette", "course/rgb.png"},
       1,
       "tessera: course/rgb.png: it is an RGB PNG, not an indexed one"},
      {"no convert", {"palette"}, 2, "A subcommand is required"},
      {"a background that is none",
       {"render", "course/fake.dzv"},
       1,
       "course/fake.dzv: not a background file"},
      {"a hole file cut short", {"render", "course/H2.H2"}, 1, "a hole file is 39,505 bytes"},
      {"an output not a PNG", {"render", "course/plomvark.bl", "-o", "x.pcx"}, 2, "name it .png"},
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
    // A new course for each case, so that files from one case cannot affect the next.
    Course c;
    e2e::write_text(c.at("bad.gpl"), "GIMP Palette\nnot a colour\n");
    // truncate makes a sparse file: its length is 30 GB, but it does not take that much disk
    // space.
    ASSERT_TRUE(oracle::run("truncate -s 30G '" + c.at("big.gpl").string() + "'"));
    oracle::write_rgb_png(c.at("rgb.png"));
    e2e::write_file(c.at("fake.dzv"), Bytes(100, 1));
    // One byte short of the 39,505 in the message. H3.H3 below has the full length, so that its
    // case turns on the palette option and not on the size.
    e2e::write_file(c.at("H2.H2"), Bytes(39504, 120));
    e2e::write_file(c.at("H3.H3"), Bytes(39505, 120));
    // Taken after the broken inputs are written, so a difference afterwards comes from the
    // command.
    const auto before = snapshot(c.Dir.Path);
    const e2e::RunResult r = tessera(c, t.Args);
    EXPECT_EQ(r.Status, t.Status) << r.Err;
    EXPECT_NE(r.Err.find(t.Says), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(r.Out, "");
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print the maps with their bytes on
    // failure.
    EXPECT_TRUE(snapshot(c.Dir.Path) == before);
  }
}

// The course palette in every format tessera reads: its own exports, an export of an older
// version (bit-replicated levels, by the oracle's writer) and Pillow's indexed PNG.
std::vector<std::pair<std::string, std::vector<std::string>>> palette_files(const Course &c) {
  // Writes just old.gpl and course.png; the other names are for the caller to export, with the
  // arguments listed beside them.
  const Bytes prc = e2e::read_file(c.at("COURSE.PRC"));
  std::vector<Rgb> written;
  std::vector<Rgb> replicated;
  for (std::size_t i = 0; i < 256; ++i) {
    written.push_back(oracle::written_colour(prc, i));
    // The two highest bits of the 6-bit level are repeated at the low end: 32 becomes 128 | 2 =
    // 130, and 63 becomes 252 | 3 = 255.
    Rgb r;
    for (std::size_t k = 0; k < 3; ++k)
      r[k] = static_cast<uint8_t>((prc[3 * i + k] << 2) | (prc[3 * i + k] >> 4));
    replicated.push_back(r);
  }
  oracle::write_palette("gpl", c.Dir.Path / "old.gpl", replicated);
  oracle::write_png(c.Dir.Path / "course.png", 8, written, 16, 16);
  // riff.pal shares its extension with course.pal, so its format has to be named in the arguments.
  return {{"course.gpl", {}}, {"course.pal", {}}, {"riff.pal", {"--format", "riff"}},
          {"course.act", {}}, {"course.hex", {}}, {"old.gpl", {}},
          {"course.png", {}}};
}

TEST(PaletteOption, EveryCommandReadsThePaletteInEveryFormat) {
  Course c;
  const auto files = palette_files(c);
  // The two names left out were written by the oracle; converting to them here would replace its
  // files with tessera's own exports.
  for (const auto &[name, args] : files)
    if (name != "old.gpl" && name != "course.png") {
      std::vector<std::string> convert = {"palette", "convert", "course/COURSE.PRC", name, "-q"};
      convert.insert(convert.end(), args.begin(), args.end());
      ASSERT_EQ(tessera(c, convert).Status, 0) << name;
    }

  // What each command writes with the folder's own COURSE.PRC as the reference.
  const auto written = [&] {
    std::map<std::string, Bytes> out;
    for (const char *name : {"H1.H1", "H7.H7", "H18.H18", "landplot.ldm", "COURSE.DZV"}) {
      out[name] = e2e::read_file(c.at(name));
      // Removed once read, so that a later comparison cannot pass on what an earlier run left
      // behind.
      fs::remove(c.at(name));
    }
    return out;
  };
  const auto convert_all = [&](const std::vector<std::string> &palette) {
    for (std::vector<std::string> args : {std::vector<std::string>{"holes", "course", "-f", "2"},
                                          {"landplot", "course"},
                                          {"background", "course/COURSE.PCX"}}) {
      args.insert(args.end(), palette.begin(), palette.end());
      args.emplace_back("-q");
      const e2e::RunResult r = tessera(c, args);
      EXPECT_EQ(r.Status, 0) << args.front() << ": " << r.Err;
      EXPECT_EQ(r.Err, "") << args.front();
    }
  };
  convert_all({});
  const auto expected = written();
  fs::copy_file(c.at("COURSE.PRC"), c.Dir.Path / "ref.prc");
  // Runs with the five converted files removed, as the checks in the loop do after their own
  // written(), so both look at a folder in the same state.
  const e2e::RunResult reference = tessera(c, {"check", "course", "--palette", "ref.prc"});
  // The last line together with the newline before it: searching back from size - 2 steps over the
  // final newline, so "a\nb\n" gives "\nb\n". The leading newline makes ends_with below match a
  // whole line. The output must have at least two lines.
  const std::string verdict =
      reference.Out.substr(reference.Out.rfind('\n', reference.Out.size() - 2));

  for (const auto &[name, args] : files) {
    SCOPED_TRACE(name);
    convert_all({"--palette", name});
    EXPECT_TRUE(written() == expected);
    const e2e::RunResult check = tessera(c, {"check", "course", "--palette", name});
    EXPECT_EQ(check.Status, reference.Status) << check.Err;
    EXPECT_NE(check.Out.find("Reference palette: " + name + ", as given\n"), std::string::npos)
        << check.Out;
    EXPECT_TRUE(check.Out.ends_with(verdict)) << check.Out;
  }
}

TEST(PaletteOption, ThePaletteThatCannotBeReadIsRefusedByTheCheck) {
  Course c;
  e2e::write_text(c.at("bad.gpl"), "GIMP Palette\nnot a colour\n");
  const e2e::RunResult r = tessera(c, {"check", "course", "--palette", "course/bad.gpl"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "tessera: course/bad.gpl: line 2 is not a colour (\"R G B name\", each 0 to "
                   "255): \"not a colour\"\n");
}

// The CRC-32 that PNG puts after a chunk, worked out bit by bit: it starts from all ones and is
// complemented at the end, so an empty string gives 0.
uint32_t png_crc(const std::string &bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (const char b : bytes) {
    // Without the cast a byte above 127 would be sign-extended where char is signed, and flip the
    // upper 24 bits too.
    crc ^= static_cast<uint8_t>(b);
    // 0u - (crc & 1) is all ones when the bit shifted out is 1 and zero otherwise, so the
    // polynomial goes in only when it is due.
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// PNG stores numbers with the highest byte first: 13 becomes 0, 0, 0, 13. The braces make a string
// of exactly four characters, zero bytes included.
std::string big_endian(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// A PNG of 1x1 pixels whose last chunk, of type `type`, claims about 2 GB and holds 40 bytes.
Bytes hostile_png(const std::string &type, uint8_t colour_type) {
  // The length is passed apart from the data so that the two can disagree; the CRC covers the type
  // and the bytes really there.
  const auto chunk = [](const std::string &t, const std::string &data, uint32_t length) {
    return big_endian(length) + t + data + big_endian(png_crc(t + data));
  };
  // Width, height, bit depth and colour type. The braces matter: std::string{8, c} is the two
  // characters 8 and c, while parentheses would give eight copies of c.
  std::string ihdr = big_endian(1) + big_endian(1) + std::string{8, static_cast<char>(colour_type)};
  // Compression, filter and interlace methods, which bring the header to 4 + 4 + 2 + 3 = 13 bytes.
  ihdr += std::string(3, '\0');
  std::string png = "\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr, 13);
  // Colour type 3 is indexed and needs a PLTE chunk before the pixels; six bytes are two colours.
  if (colour_type == 3)
    png += chunk("PLTE", "\1\2\3\4\5\6", 6);
  // One letter, a zero byte and 38 more make the 40 bytes. The claimed 0x7FFFFFF0 is below the
  // 2^31 - 1 that PNG permits, so the length is impossible only against the size of this file.
  png += chunk(type, "k" + std::string(1, '\0') + std::string(38, 'x'), 0x7FFFFFF0);
  return {png.begin(), png.end()};
}

// Status stays -1 when the process could not be started or waited for, a value that none of the
// tests expects.
struct Measured {
  int Status = -1;
  long PeakKb = 0; // the most memory the run had at once
  std::string Err;
};

// Runs tessera with `args` in `cwd`, its peak memory from wait4.
Measured measured_tessera(const fs::path &cwd, const std::vector<std::string> &args) {
  // Lies in the folder the command runs in, and is removed before a measured run returns, so that
  // a snapshot taken afterwards does not find it.
  const fs::path err = cwd / "stderr.txt";
  std::vector<std::string> argv = {TESSERA_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  // execv wants writable char pointers ended by a null. They point into the strings of argv, which
  // must not change from here on.
  std::vector<char *> pointers;
  for (std::string &a : argv)
    pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // One read-write handle serves as both stdin and stdout, so what the command prints on stdout
    // is dropped.
    const int in = open("/dev/null", O_RDWR);
    const int to = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child leaves with _exit, which skips the test program's exit handlers and buffered
    // output. 126 means that this set-up failed, 127 that execv returned, which it does only on
    // failure.
    if (chdir(cwd.c_str()) != 0 || in < 0 || to < 0)
      _exit(126);
    dup2(in, 0);
    dup2(in, 1);
    dup2(to, 2);
    // execv does not search PATH and runs after the chdir, so a relative TESSERA_BIN would be
    // resolved from cwd.
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  Measured m;
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this child. getrusage for children would give the largest of those
  // waited for so far, and an earlier, heavier run would hide this one's figure.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
    return m;
  // A run ended by a signal becomes 128 plus its number, as in a shell: an abort, signal 6, gives
  // 134.
  m.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Linux counts ru_maxrss in kilobytes, the unit of PEAK_BOUND_KB.
  m.PeakKb = usage.ru_maxrss;
  const Bytes said = e2e::read_file(err);
  m.Err.assign(said.begin(), said.end());
  fs::remove(err);
  return m;
}

// A reader that believes a chunk's length takes gigabytes; one that does not stays within this,
// which leaves room for the sanitizers' shadow memory where they run.
constexpr long PEAK_BOUND_KB = (e2e::SANITIZED ? 256 : 64) * 1024;

TEST(PngMemory, AChunkClaimingGigabytesIsRefusedFromItsLengthInEveryReader) {
  struct Case {
    const char *Type;
    uint8_t ColourType;
    std::vector<std::string> Args;
    std::string Says;
  };
  // 2147483632 is the 0x7FFFFFF0 from hostile_png, and 40 leaves out the four CRC bytes after the
  // data. The newline belongs to the text because the whole of stderr is compared.
  const std::string claim = " chunk claims 2147483632 bytes where the file has 40 left\n";
  // The iTXt case is an RGB picture, which could also be refused as not indexed; its expected text
  // requires the chunk's length to be reported instead.
  const Case cases[] = {
      {"tEXt",
       3,
       {"palette", "convert", "c.png", "c.gpl"},
       "tessera: c.png: it is damaged or cut short: its tEXt"},
      {"zTXt",
       3,
       {"palette", "convert", "c.png", "c.gpl"},
       "tessera: c.png: it is damaged or cut short: its zTXt"},
      {"iTXt",
       2,
       {"palette", "convert", "c.png", "c.gpl"},
       "tessera: c.png: it is damaged or cut short: its iTXt"},
      {"sPLT",
       3,
       {"render", "course/COURSE.DZV", "--palette", "c.png", "-o", "x.png"},
       "tessera: c.png: it is damaged or cut short: its sPLT"},
      {"tEXt", 3, {"background", "c.png"}, "tessera: c.png is damaged or cut short: its tEXt"},
      {"iCCP", 2, {"background", "c.png"}, "tessera: c.png is damaged or cut short: its iCCP"},
  };
  Course c;
  // Makes the COURSE.DZV that the sPLT case renders, so that its palette is the one thing wrong
  // there.
  ASSERT_EQ(tessera(c, {"background", "course/COURSE.PCX", "-q"}).Status, 0);
  for (const Case &t : cases) {
    SCOPED_TRACE(std::string(t.Type) + " in " + t.Args[0]);
    e2e::write_file(c.Dir.Path / "c.png", hostile_png(t.Type, t.ColourType));
    const auto before = snapshot(c.Dir.Path);
    const Measured m = measured_tessera(c.Dir.Path, t.Args);
    EXPECT_EQ(m.Status, 1);
    EXPECT_EQ(m.Err, t.Says + claim);
    EXPECT_LT(m.PeakKb, PEAK_BOUND_KB);
    EXPECT_TRUE(snapshot(c.Dir.Path) == before);
  }
}

TEST(PngMemory, AWholeTextChunkLargerThanTheBudgetIsSkippedUnread) {
  Course c;
  // Here the chunk's length is true, so the run must succeed where the test above expects a
  // refusal. The 256 entries are one colour, and entry 255 is checked below to show that the
  // palette was read.
  ASSERT_TRUE(oracle::run("cd '" + c.Dir.Path.string() +
                          "' && /usr/bin/python3 -c \"from PIL import Image, PngImagePlugin as P; "
                          "i = Image.new('P', (4, 4)); i.putpalette([10, 20, 30] * 256); "
                          "m = P.PngInfo(); m.add_text('comment', 'x' * 9000000); "
                          "i.save('big.png', pnginfo=m)\""));
  const Measured m = measured_tessera(c.Dir.Path, {"palette", "convert", "big.png", "big.gpl"});
  EXPECT_EQ(m.Status, 0) << m.Err;
  EXPECT_LT(m.PeakKb, PEAK_BOUND_KB);
  const oracle::GplRead gimp = oracle::read_gpl(c.Dir.Path / "big.gpl");
  ASSERT_EQ(gimp.Colours.size(), 256u);
  EXPECT_EQ(gimp.Colours[255], (Rgb{10, 20, 30}));
}

TEST(PaletteLevels, LevelsChooseTheWideningAndEveryFileReadsBackToThePrc) {
  Course c;
  const Bytes prc = e2e::read_file(c.at("COURSE.PRC"));
  struct Case {
    std::vector<std::string> Levels;
    uint8_t (*Rule)(uint8_t);
  };
  // Level 0 is 0 in each rule. Level 32 becomes 131 by default and with pcx, 130 with replicate
  // and 128 with times4; level 63 becomes 255, 255, 255 and 252.
  const Case cases[] = {
      {{}, [](uint8_t v) { return static_cast<uint8_t>(v == 0 ? 0 : 4 * v + 3); }},
      {{"--levels", "pcx"}, [](uint8_t v) { return static_cast<uint8_t>(v == 0 ? 0 : 4 * v + 3); }},
      {{"--levels", "replicate"}, [](uint8_t v) { return static_cast<uint8_t>(v << 2 | v >> 4); }},
      {{"--levels", "times4"}, [](uint8_t v) { return static_cast<uint8_t>(4 * v); }},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.Levels.empty() ? "default" : t.Levels.back());
    std::vector<std::string> args = {"palette", "convert", "course/COURSE.PRC", "out.act"};
    args.insert(args.end(), t.Levels.begin(), t.Levels.end());
    const e2e::RunResult there = tessera(c, args);
    ASSERT_EQ(there.Status, 0) << there.Err;
    EXPECT_EQ(there.Err, "");
    const Bytes act = e2e::read_file(c.Dir.Path / "out.act");
    ASSERT_EQ(act.size(), 768u);
    for (std::size_t k = 0; k < 768; ++k)
      ASSERT_EQ(act[k], t.Rule(prc[k])) << "byte " << k;
    // No rule is named on the way back. Under all of them the byte shifted right by two is the
    // level again, as in 131 >> 2 = 130 >> 2 = 128 >> 2 = 32.
    const e2e::RunResult back = tessera(c, {"palette", "convert", "out.act", "back.prc"});
    ASSERT_EQ(back.Status, 0) << back.Err;
    EXPECT_EQ(back.Err, "") << "no colour is rounded";
    EXPECT_EQ(e2e::read_file(c.Dir.Path / "back.prc"), prc);
  }

  // An 8-bit file widened again: an old export becomes one in the pictures' levels.
  palette_files(c);
  // Level 32 comes in from old.gpl as 130 and has to leave as 131, so the old widening must be
  // undone before the new one is applied.
  const e2e::RunResult again =
      tessera(c, {"palette", "convert", "old.gpl", "new.act", "--levels", "pcx"});
  ASSERT_EQ(again.Status, 0) << again.Err;
  EXPECT_EQ(again.Err, "");
  const Bytes act = e2e::read_file(c.Dir.Path / "new.act");
  for (std::size_t k = 0; k < 768; ++k)
    ASSERT_EQ(act[k], cases[0].Rule(prc[k])) << "byte " << k;
}

TEST(PaletteLevels, ColoursOffEverySixBitRuleAreRoundedWithANote) {
  Course c;
  // 13 and 37 are on no rule; 0, 7 (4c + 3), 130 (replicated), 200 and 252 (4c) are.
  e2e::write_text(c.Dir.Path / "web.hex", "000000\n0d8225\n07c8fc\n0d0d0d\n8282fc\n250001\n"
                                          "010203\n0e0e0e\n");
  const e2e::RunResult r = tessera(c, {"palette", "convert", "web.hex", "web.prc"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // Entries 1, 3, 5, 6 and 7 are rounded; the note spells out four and counts the last. The 3 in
  // entry 6 is off the rules as well, since 4c + 3 is not used for level 0.
  EXPECT_EQ(r.Err, "tessera: web.hex: the hex list holds 8 colours; entries 8 to 255 are black\n"
                   "tessera: web.hex: 5 colours rounded to 6-bit levels: entry 1 (13 130 37 to 3 "
                   "32 9), entry 3 (13 13 13 to 3 3 3), entry 5 (37 0 1 to 9 0 0), entry 6 (1 2 3 "
                   "to 0 0 0), and 1 more\n");
  const Bytes prc = e2e::read_file(c.Dir.Path / "web.prc");
  // Eight entries of three bytes. Entry 2 mixes rules within one colour, 7 = 4 * 1 + 3 beside 200
  // = 4 * 50, and still counts as exact.
  EXPECT_EQ(Bytes(prc.begin(), prc.begin() + 24),
            (Bytes{0, 0, 0, 3, 32, 9, 1, 50, 63, 3, 3, 3, 32, 32, 63, 9, 0, 0, 0, 0, 0, 3, 3, 3}));

  // Copied from 8 bits to 8 bits the colours stay as they are, and nothing is rounded.
  const e2e::RunResult copy = tessera(c, {"palette", "convert", "web.hex", "web.act"});
  ASSERT_EQ(copy.Status, 0) << copy.Err;
  EXPECT_EQ(copy.Err.find("rounded"), std::string::npos) << copy.Err;
  EXPECT_EQ(e2e::read_file(c.Dir.Path / "web.act")[3], 13);
}

// The byte of pixel (x, y) of a hole picture in the class section of its hole file (the
// elevation section follows 160 records later): 121-byte records, two to a row of 240 pixels.
std::size_t class_byte(int x, int y) {
  // Pixel (130, 2) is in record 2 * 2 + 1 = 5, at 5 * 121 + 1 + 10 = 616 from the start of the
  // section, so at byte 1399. The 1 steps over the record's first byte. x has to stay below 240,
  // or the result lies in a later row.
  return 783 + static_cast<std::size_t>((2 * y + x / 120) * 121 + 1 + x % 120);
}
// Two records for each of 80 rows, 19,360 bytes: what to add to a pixel's class byte to reach its
// elevation byte.
constexpr std::size_t ELEVATIONS_AFTER = 160 * 121;

// Runs the paint program's path (gimp_path.py) on course/H7.pcx with `gpl`, puts its PNG in place
// of the PCX, converts the holes, and gives the pixels it painted and the index it painted with.
struct Painted {
  std::vector<std::pair<int, int>> Pixels;
  int Index = -1;
  // The pixel whose terrain the painted ones are expected to take on.
  int ExampleX = 0, ExampleY = 0;
};
Painted paint_and_index_again(const Course &c, const std::string &gpl) {
  // The PCX is read from the temporary folder, where the test has moved it; the new PNG is written
  // there too and then copied into the course.
  const fs::path png = c.Dir.Path / "H7.png";
  const std::string command = "/usr/bin/python3 '" + std::string(SOURCE_DIR) +
                              "/tests/exchange/gimp_path.py' '" + (c.Dir.Path / "H7.pcx").string() +
                              "' '" + (c.Dir.Path / gpl).string() + "' '" + png.string() + "'";
  const test_kit::ChildResult run = test_kit::run_shell(command);
  Painted p;
  std::istringstream lines(run.Out);
  // The script prints the index and the example pixel first, then the painted pixels as "x,y". For
  // "12,34" stoi stops at the comma and gives 12, and the rest after the comma gives 34.
  lines >> p.Index >> p.ExampleX >> p.ExampleY;
  std::string pair;
  while (lines >> pair)
    p.Pixels.emplace_back(std::stoi(pair), std::stoi(pair.substr(pair.find(',') + 1)));
  EXPECT_EQ(p.Pixels.size(), 24u) << command << "\n" << run.Out;
  fs::copy_file(png, c.at("H7.png"), fs::copy_options::overwrite_existing);
  return p;
}

TEST(PaletteLevels, PaintedInRgbAndIndexedWithTheExportedGplTheHoleKeepsItsTerrain) {
  Course c;
  ASSERT_EQ(tessera(c, {"palette", "convert", "course/COURSE.PRC", "course.gpl", "-q"}).Status, 0);
  ASSERT_EQ(tessera(c, {"palette", "convert", "course/COURSE.PRC", "old.gpl", "--levels",
                        "replicate", "-q"})
                .Status,
            0);
  ASSERT_EQ(tessera(c, {"holes", "course", "-f", "2.5", "-q"}).Status, 0);
  const Bytes original = e2e::read_file(c.at("H7.H7"));
  fs::rename(c.at("H7.pcx"), c.Dir.Path / "H7.pcx"); // the holes now take H7.png

  const Painted p = paint_and_index_again(c, "course.gpl");
  const e2e::RunResult r = tessera(c, {"holes", "course", "-f", "2.5", "-q"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  Bytes expected = original;
  const std::size_t example = class_byte(p.ExampleX, p.ExampleY);
  // A painted pixel must take both bytes of the example pixel, class and elevation, and the rest
  // of the file must stay as it was.
  for (const auto &[x, y] : p.Pixels) {
    const std::size_t at = class_byte(x, y);
    expected[at] = original[example];
    expected[at + ELEVATIONS_AFTER] = original[example + ELEVATIONS_AFTER];
  }
  // Without a difference here the comparison below would pass even if the painting had no effect.
  ASSERT_NE(expected, original) << "the painted colour changes the terrain";
  EXPECT_TRUE(e2e::read_file(c.at("H7.H7")) == expected);

  // With bit-replicated levels the nearest colour is the neighbouring entry for whole ramps:
  // the palette read back is still the course's, and the terrain moves.
  paint_and_index_again(c, "old.gpl");
  // Take level 1, which is 7 in the pictures' levels: old.gpl has 4 for level 1 and 8 for level 2,
  // so 7 is nearer to the wrong one.
  ASSERT_EQ(tessera(c, {"holes", "course", "-f", "2.5", "-q"}).Status, 0);
  const Bytes moved = e2e::read_file(c.at("H7.H7"));
  std::size_t differing = 0;
  for (std::size_t k = 0; k < moved.size(); ++k)
    differing += moved[k] != expected[k];
  // The 24 painted pixels account for at most 48 bytes, so more than a thousand means that terrain
  // nobody painted has moved.
  EXPECT_GT(differing, 1000u);
}

} // namespace
