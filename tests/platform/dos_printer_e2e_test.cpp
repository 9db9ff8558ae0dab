// tessera run end to end: what its start-up does with the printer and with the temporaries of
// ended runs, and where the palette listing (F6) goes when the printer file is a link or the disk
// is full.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "full_disk.h"
#include "platform/private/dos_internal.h"
#include "tests/support/e2e.h"
#include "tests/support/editor_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(DosPrinter, StartUpLeavesNoPrinterFileAndSurvivesABadPrinter) {
  e2e::TempDir dir;
  e2e::install_data_files(dir.Path);
  struct Case {
    const char *What;
    std::string Printer; // TESSERA_PRINTER; empty: LPT1.PRN in the start folder
    fs::path File;
  };
  const Case cases[] = {
      {"default printer file", "", dir.Path / "LPT1.PRN"},
      {"printer in a folder that does not exist", (dir.Path / "no" / "lpt.prn").string(),
       dir.Path / "no"},
      {"printer file named", (dir.Path / "lpt.prn").string(), dir.Path / "lpt.prn"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    e2e::RunOptions options;
    options.Script = "key esc\n";
    options.Cwd = dir.Path;
    options.Env["TESSERA_PRINTER"] = c.Printer;
    e2e::RunResult r = e2e::run(TESSERA_BIN, options);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_FALSE(fs::exists(c.File));
  }
}

std::string text_of(const fs::path &file) {
  std::vector<uint8_t> bytes = e2e::read_file(file);
  return {bytes.begin(), bytes.end()};
}

// F6 in the editor with the default printer file LPT1.PRN in the start folder; `message`: what
// the editor is to show on its bottom row (then a key dismisses it), empty when printing works.
// The screen is dumped in the folder `dumps`.
void print_listing(const fs::path &start, const std::string &message, const fs::path &dumps) {
  e2e::RunOptions options;
  options.Script = palette_test::open_editor() + "key f6\ndump " + (dumps / "shown.bin").string() +
                   "\n" + (message.empty() ? "" : "text z\n") + palette_test::close_editor("N") +
                   palette_test::leave_menu;
  options.Cwd = start;
  options.Env["TESSERA_PRINTER"] = "";
  e2e::RunResult r = e2e::run(TESSERA_BIN, options);
  EXPECT_EQ(r.Status, 0) << r.Err;
  if (!message.empty()) {
    screen_reader::Graphics shown(e2e::read_file(dumps / "shown.bin"));
    EXPECT_EQ(shown.text(25, 1, int(message.size())), message);
  }
}

TEST(DosPrinter, TheListingNeverFollowsALinkOutOfTheDrive) {
  e2e::TempDir outside;
  e2e::write_text(outside.Path / "notes.txt", "the user's notes\n");
  struct Case {
    const char *What;
    std::function<void(const fs::path &)> Make; // LPT1.PRN in the start folder
    const char *Message;                        // shown; "": the listing is printed
  };
  const Case cases[] = {
      {"a link to a file outside",
       [&](const fs::path &s) { fs::create_symlink(outside.Path / "notes.txt", s / "LPT1.PRN"); },
       "Device timeout"},
      {"a dangling link outside",
       [&](const fs::path &s) { fs::create_symlink(outside.Path / "lpt.prn", s / "LPT1.PRN"); },
       "Device timeout"},
      {"a link inside the drive",
       [](const fs::path &s) {
         e2e::write_text(s / "kept.prn", "");
         fs::create_symlink("kept.prn", s / "LPT1.PRN");
       },
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    palette_test::Workspace ws;
    c.Make(ws.Dir.Path);
    print_listing(ws.Dir.Path, c.Message, ws.Dir.Path);
    EXPECT_EQ(text_of(outside.Path / "notes.txt"), "the user's notes\n");
    EXPECT_FALSE(fs::exists(outside.Path / "lpt.prn"));
    if (*c.Message == '\0') {
      EXPECT_NE(text_of(ws.Dir.Path / "kept.prn").find("Palette for C:\\TEST.PRC"),
                std::string::npos);
    }
  }
}

TEST(DosPrinter, AFullDiskDuringTheListingLeavesNoPrinterFile) {
  palette_test::Workspace ws;
  dostest::FullDisk disk(ws.Dir.Path / "full", "1m");
  if (disk.Path.empty())
    GTEST_SKIP() << "no tmpfs can be mounted here (the file layer's test covers it with a limit)";
  for (const char *name : {"plomvark.bl", "rgb.usr", "TEST.PRC", "TEST.CDT"})
    fs::copy_file(ws.Dir.Path / name, disk.Path / name);
  disk.fill();
  print_listing(disk.Path, "Disk full", ws.Dir.Path);
  EXPECT_FALSE(fs::exists(fs::symlink_status(disk.Path / "LPT1.PRN")));
}

// The temporaries of a run that was killed go at the next start in that folder; one that a live
// writer holds, a folder, a link and other hidden names stay.
TEST(DosPrinter, StartUpRemovesTheTemporariesOfEndedRunsOnly) {
  e2e::TempDir dir;
  e2e::install_data_files(dir.Path);
  pid_t ended = ::fork();
  if (ended == 0)
    ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  auto temporary = [&](const char *name) {
    return dir.Path / dos::temporary_name_of(ended, 7, name);
  };
  e2e::write_text(temporary("H1.H1"), "left by a killed run");
  e2e::write_text(temporary("HELD.PCX"), "being written");
  fs::create_directory(temporary("DIR"));
  e2e::write_text(dir.Path / ".tessera-q1w2e3", "an older kind");
  e2e::write_text(dir.Path / ".tessera-999999-1-notes.txt", "the user's notes");
  int held = ::open(temporary("HELD.PCX").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  e2e::RunOptions options;
  options.Script = "key esc\n";
  options.Cwd = dir.Path;
  e2e::RunResult r = e2e::run(TESSERA_BIN, options);
  ::close(held);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_FALSE(fs::exists(temporary("H1.H1")));
  EXPECT_TRUE(fs::exists(temporary("HELD.PCX")));
  EXPECT_TRUE(fs::is_directory(temporary("DIR")));
  EXPECT_TRUE(fs::exists(dir.Path / ".tessera-q1w2e3"));
  const std::vector<uint8_t> notes = e2e::read_file(dir.Path / ".tessera-999999-1-notes.txt");
  EXPECT_EQ(std::string(notes.begin(), notes.end()), "the user's notes");
}

} // namespace
