// The built-in command interpreter: the dir layout, the commands the programs use, redirection,
// and what happens to anything else.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ctime>
#include <iterator>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

#include "dos_fixture.h"
#include "platform/command.h"
#include "platform/display.h"
#include "platform/host.h"
#include "tests/support/screen_reader.h"

namespace {

using dostest::DriveC;
namespace fs = std::filesystem;

// Runs command lines through dos::run_command on a host folder, Root, that serves as drive C, and
// checks what they leave behind: the text screen, the files on the host, and the current drive and
// directory. The display is cleared before each test, so screen() shows what that test's own
// commands printed, and tests that check several messages clear it again in between. Redirected
// output is read back from the host file and cut by lines(), which insists on CR LF. The later
// tests mix commands with direct file calls and with changes made on the host, to check that name
// lookups keep up with both.
struct Command : DriveC {
  void SetUp() override {
    DriveC::SetUp();
    dos::reset_display();
  }
  // The text screen as 25 lines with trailing blanks removed, joined by "\n".
  static std::string screen() {
    const screen_reader::Text text = screen_reader::text_now();
    std::string out;
    // Rows count from 1. An empty screen gives exactly 25 line ends, the value the tests compare
    // with when nothing may be printed.
    for (int row = 1; row <= 25; ++row)
      out += text.trimmed_row(row) + "\n";
    return out;
  }
  // Gives an existing file or folder under Root a fixed modification time, so that listings can be
  // compared to the minute. The time is local time.
  void stamp(const fs::path &rel, int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: January 2027 becomes 127 and 0.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // A negative value lets mktime find out whether daylight saving applies on that date; a fixed
    // 0 or 1 could shift the hour in the listing.
    tm.tm_isdst = -1;
    auto sys = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    fs::last_write_time(Root / rel, std::chrono::file_clock::from_sys(sys));
  }
  // Splits at CR LF and leaves the line ends out. Empty text gives no lines, and a last piece
  // without CR LF fails the test and is dropped.
  static std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t end = text.find("\r\n", i);
      EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
      // Without this stop, npos + 2 would wrap round to 1 and the search would start again near
      // the beginning.
      if (end == std::string::npos)
        break;
      out.push_back(text.substr(i, end - i));
      i = end + 2;
    }
    return out;
  }
};

// Compares a whole listing column by column. The times cover both halves of the day and their
// edges: 16:07 is 4:07p, 12:00 is 12:00p and 0:05 is 12:05a.
TEST_F(Command, DirListingLayout) {
  put("Art/Green.prc", std::string(768, 'g'));
  put("Art/h1.pcx", std::string(12345, 'h'));
  put("Art/long name.pcx", std::string(1234567, 'l'));
  // A host name with a leading dot is neither listed nor counted.
  put("Art/.hidden", "h");
  fs::create_directories(Root / "Art/Sub");
  // The listing goes to a folder of its own: a new file directly in Root would renew Root's time,
  // which the ".." line shows.
  fs::create_directories(Root / "out");
  stamp("Art/Green.prc", 2027, 1, 2, 16, 7);
  stamp("Art/h1.pcx", 2026, 12, 31, 10, 0);
  stamp("Art/long name.pcx", 2027, 1, 2, 12, 0);
  stamp("Art/Sub", 2027, 1, 2, 0, 5);
  // Folders are stamped after their contents exist, because creating an entry renews the folder's
  // modification time.
  stamp("Art", 2027, 1, 2, 16, 7);
  stamp(".", 2026, 11, 30, 23, 59);

  dos::run_command("dir art > out\\listing.txt");
  std::vector<std::string> got = lines(get("out/listing.txt"));
  // The count of 6 takes in ".", "..", the three files and SUB; the bytes are those of the files:
  // 768 + 12,345 + 1,234,567 = 1,247,680.
  std::vector<std::string> want = {
      "",
      " Volume in drive C has no label",
      " Volume Serial Number is " + dos::volume_serial('C'),
      " Directory of C:\\ART",
      "",
      ".             <DIR>        01-02-27   4:07p",
      "..            <DIR>        11-30-26  11:59p",
      "GREEN    PRC           768 01-02-27   4:07p",
      "H1       PCX        12,345 12-31-26  10:00a",
      "LONGNA~1 PCX     1,234,567 01-02-27  12:00p",
      "SUB           <DIR>        01-02-27  12:05a",
      "        6 file(s)      1,247,680 bytes",
  };
  // The one extra line is the free space, which differs from host to host and is checked by its
  // form below.
  ASSERT_EQ(got.size(), want.size() + 1);
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(got[i], want[i]) << "line " << i;
  const std::string free_tail = " bytes free";
  // Guards the subtractions below, which would wrap round on a shorter line, and makes sure that
  // at least one character is left for the number.
  ASSERT_GT(got.back().size(), free_tail.size());
  EXPECT_EQ(got.back().substr(got.back().size() - free_tail.size()), free_tail);
  std::string number = got.back().substr(0, got.back().size() - free_tail.size());
  EXPECT_EQ(number.find_first_not_of(" 0123456789,"), std::string::npos) << got.back();
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(number.back()))) << got.back();
  // The number ends in column 32, right below the end of the total above it, and " bytes free"
  // adds 11 characters.
  EXPECT_EQ(got.back().size(), 32u + 11u);
  EXPECT_EQ(screen(), std::string(25, '\n')) << "a redirected listing shows nothing";

  std::string serial = dos::volume_serial('C');
  ASSERT_EQ(serial.size(), 9u);
  EXPECT_EQ(serial[4], '-');
  // erase() takes the dash out of the string and returns the same string, so the eight characters
  // left are checked in one go.
  EXPECT_EQ(serial.erase(4, 1).find_first_not_of("0123456789ABCDEF"), std::string::npos);
  const test_kit::TempFolder d_folder("dos-test-");
  fs::path d = d_folder.Path;
  dos::map_drive('D', d);
  EXPECT_NE(dos::volume_serial('D'), dos::volume_serial('C'));
}

// The target of a redirection is created before the command runs, so a listing finds its own file,
// still empty.
TEST_F(Command, RedirectedListingShowsItsOwnTargetAndTheHeaderLast) {
  put("plomvark.bl", "x");
  fs::create_directories(Root / "games");
  dos::run_command("dir  >tplrs");
  std::string listing = get("tplrs");
  // The leading CR LF ties the name to the start of a line; the size of 0 shows that the listing
  // was taken before its text reached the file.
  EXPECT_NE(listing.find("\r\nTPLRS                    0 "), std::string::npos) << listing;
  EXPECT_NE(listing.find("\r\nPLOMVARK BL              1 "), std::string::npos) << listing;
  EXPECT_NE(listing.find("\r\nGAMES         <DIR>        "), std::string::npos) << listing;
  EXPECT_EQ(listing.find("\r\n.  "), std::string::npos) << "no . and .. at a drive root";
  dos::run_command("del tplrs");
  EXPECT_FALSE(has("tplrs"));

  // In a folder without a match the header is still there, and it is the last line holding a
  // backslash.
  ASSERT_TRUE(dos::change_directory("games"));
  // PLOMVARK.BL lies in the root, not here, and TPLRS has no BL extension, so nothing matches.
  dos::run_command("dir  *.bl >tplrs");
  std::vector<std::string> got = lines(get("games/tplrs"));
  // The checks below read index 3 and start at index 4, so at least five lines are needed.
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(got[3], " Directory of C:\\GAMES");
  EXPECT_EQ(got.back(), "File not found");
  for (std::size_t i = 4; i < got.size(); ++i)
    EXPECT_EQ(got[i].find('\\'), std::string::npos) << got[i];
}

// Each step starts from the directory the step before left, so the order matters.
TEST_F(Command, DirectoryChanges) {
  fs::create_directories(Root / "Games/Art");
  dos::run_command("cd games");
  EXPECT_EQ(dos::current_directory(), "C:\\GAMES");
  // A trailing dot and trailing blanks do not count as part of the name.
  dos::run_command("cd ART.        ");
  EXPECT_EQ(dos::current_directory(), "C:\\GAMES\\ART");
  dos::run_command("CD ..");
  EXPECT_EQ(dos::current_directory(), "C:\\GAMES");
  dos::run_command("cd\\");
  EXPECT_EQ(dos::current_directory(), "C:\\");
  // At the root ".." stays where it is and is no error.
  dos::run_command("CD ..");
  EXPECT_EQ(dos::current_directory(), "C:\\");
  dos::run_command("cd C:\\GAMES\\ART");
  EXPECT_EQ(dos::current_directory(), "C:\\GAMES\\ART");
  // A failed change prints its message and keeps the current directory.
  dos::run_command("cd \\nothere");
  EXPECT_EQ(dos::current_directory(), "C:\\GAMES\\ART");
  EXPECT_NE(screen().find("Invalid directory\n"), std::string::npos) << screen();
}

TEST_F(Command, DriveChanges) {
  const test_kit::TempFolder d_folder("dos-test-");
  fs::path d = d_folder.Path;
  dos::map_drive('D', d);
  dos::run_command("d:\r");
  EXPECT_EQ(dos::current_drive(), 'D');
  dos::run_command("C:");
  EXPECT_EQ(dos::current_drive(), 'C');
  // Of these two lines only the first prints, and neither changes the drive.
  dos::run_command("Q:\r");
  dos::run_command(":\r");
  EXPECT_EQ(dos::current_drive(), 'C');
  EXPECT_EQ(screen(), "Invalid drive specification\n" + std::string(24, '\n'))
      << "a bare \":\" is a label line and prints nothing";
}

TEST_F(Command, CopyKeepsSourceAndReportsUnlessRedirected) {
  put("Starter.cdt", "red\r\ngreen\r\n");
  // A time well apart from the moment of the test, so a copy that did not take over its source's
  // time would show.
  stamp("Starter.cdt", 2026, 5, 6, 7, 8);
  fs::create_directories(Root / "pal");
  dos::run_command("COPY C:\\STARTER.CDT pal\\green.cdt > NUL");
  EXPECT_EQ(dos::last_command_error(), "");
  EXPECT_EQ(get("pal/green.cdt"), "red\r\ngreen\r\n");
  EXPECT_EQ(fs::last_write_time(Root / "pal/green.cdt"), fs::last_write_time(Root / "Starter.cdt"));
  EXPECT_EQ(screen(), std::string(25, '\n'));
  // With a folder as the target, the copy takes the source's host spelling, Starter.cdt, and not
  // the one typed.
  dos::run_command("copy starter.cdt pal");
  EXPECT_EQ(get("pal/Starter.cdt"), "red\r\ngreen\r\n");
  EXPECT_NE(screen().find("        1 file(s) copied\n"), std::string::npos) << screen();
  // NUL swallows the report of a copy but not an error, which still reaches the screen.
  dos::run_command("COPY nothere.cdt x.cdt > NUL");
  EXPECT_FALSE(has("x.cdt"));
  EXPECT_NE(screen().find("File not found - nothere.cdt"), std::string::npos) << screen();
  // The first error stays to be asked for until the next command line.
  EXPECT_EQ(dos::last_command_error(), "File not found - nothere.cdt");
  dos::run_command("cd");
  EXPECT_EQ(dos::last_command_error(), "");
}

TEST_F(Command, ArbitraryLinesNeverEndTheProgram) {
  // Whatever a user types at the drive prompt becomes a command line: none may throw or crash,
  // and none may touch anything outside drive C:.
  put("a.txt", "a");
  fs::create_directories(Root / "Sub");
  const test_kit::TempFolder outside_folder("dos-test-"); // the host's current folder meanwhile
  fs::path outside = outside_folder.Path;
  // The process's current folder is shared by the tests that follow, so it is put back at the end.
  fs::path old_cwd = fs::current_path();
  fs::current_path(outside);
  ::setenv("TESSERA_PRINTER", (Root / "printer.out").c_str(), 1);
  const std::string pieces[] = {
      "dir",   "del", "cd",    "copy", "COPY", "C:", "D:", ":",    " ",
      "  ",    ">",   ">>",    "NUL",  "\\",   "..", ".",  "*",    "?",
      "a.txt", "sub", "x.y.z", "/w",   "|",    ";",  "\r", "\xff", "LPT1"};
  // The fixed seed gives the same random numbers on every run, so a failing line can be met again.
  std::mt19937 random(2027);
  for (int i = 0; i < 400; ++i) {
    std::string line;
    // A line has one to six pieces, each with or without a blank after it, so pieces also run
    // together, as in "dir>>NUL".
    for (int n = 1 + int(random() % 6); n > 0; --n)
      line += pieces[random() % std::size(pieces)] + (random() % 2 ? " " : "");
    dos::run_command(line + ":\r");
    dos::run_command(line);
    // A line may have changed the drive or the directory; each round starts again from the root of
    // C:.
    if (!dos::change_drive('C') || !dos::change_directory("\\"))
      FAIL() << "drive C: lost after " << line;
  }
  ::unsetenv("TESSERA_PRINTER");
  fs::current_path(old_cwd);
  EXPECT_TRUE(fs::is_empty(outside)) << "nothing is written outside the drive";
}

TEST_F(Command, EveryLineIsTraced) {
  fs::path trace = Root / "trace.txt";
  dos::set_trace_file(trace.string());
  dos::run_command("dir  >tplrs");
  dos::run_command("C:\r");
  dos::run_command("nonsense");
  dos::set_trace_file("");
  // The text is traced as typed, both blanks included, but without the closing CR; a refused
  // command is traced too.
  EXPECT_EQ(get("trace.txt"), "command dir  >tplrs\ncommand C:\ncommand nonsense\n");
}

TEST_F(Command, AnythingElseIsRefusedAndNeverReachesAShell) {
  // This file would appear if a host shell ran one of the touch commands below.
  fs::path witness = Root / "witness";
  std::string lines[] = {
      "echo hello",
      "del x; touch " + witness.string(),
      "dir $(touch " + witness.string() + ")",
      "touch " + witness.string(),
      "format c:",
  };
  for (const std::string &line : lines)
    dos::run_command(line);
  EXPECT_FALSE(fs::exists(witness));
  EXPECT_NE(screen().find("Bad command or file name\n"), std::string::npos) << screen();
  dos::reset_display();
  dos::run_command("del nothere");
  // "File not found" has 14 characters; the 15th is the line end, so nothing may follow the
  // message on its row.
  EXPECT_EQ(screen().substr(0, 15), "File not found\n");
  dos::reset_display();
  dos::run_command("DiR");
  EXPECT_NE(screen().find(" Directory of C:\\\n"), std::string::npos) << screen();
}

// del removes the matching files (never folders) and answers as the interpreter does, which is
// not always what the program's own file deletion would say (a bad pattern is "File not found").
TEST_F(Command, DelRemovesMatchingFilesAndReportsTheInterpretersMessages) {
  struct Case {
    const char *Line;
    const char *Screen; // first screen line ("" for none)
  };
  // The cases run in this order on the same files: "erase *.txt" removes A.TXT and B.TXT, which is
  // why the last case finds nothing. One missing folder gives "File not found", a missing folder
  // within a missing one "Path not found".
  const Case cases[] = {
      {"del", "Required parameter missing"},
      {"del sub\\", "Required parameter missing"},
      {"del nothere", "File not found"},
      {"del sub", "File not found"}, // a folder is no file
      {"del a+b", "File not found"},
      {"del gone\\x.txt", "File not found"},
      {"del gone\\deeper\\x.txt", "Path not found"},
      {"erase *.txt", ""},
      {"del *.txt", "File not found"},
  };
  put("a.txt", "a");
  put("b.txt", "b");
  put("c.bin", "c");
  put("sub/d.txt", "d");
  for (const Case &c : cases) {
    dos::reset_display();
    dos::run_command(c.Line);
    EXPECT_EQ(screen().substr(0, screen().find('\n')), c.Screen) << c.Line;
  }
  EXPECT_FALSE(has("a.txt"));
  EXPECT_FALSE(has("b.txt"));
  EXPECT_TRUE(has("c.bin"));
  EXPECT_TRUE(has("sub/d.txt"));
  EXPECT_EQ(dos::list_directory(".").size(), 2u) << "C.BIN and SUB, as the name tables know";
}

// The DOS names of a folder in listing order.
std::vector<std::string> names_in(std::string_view dos_dir) {
  std::vector<std::string> out;
  for (const dos::DirEntry &e : dos::list_directory(dos_dir))
    out.push_back(e.Name);
  return out;
}

using Names = std::vector<std::string>;

// Each change is followed at once by a lookup with nothing reset in between, so a name table that
// missed the change would fail here.
TEST_F(Command, ChangesThroughThePlatformAreSeenByTheNextLookup) {
  put("Long name one.txt", "1");
  put("sub/old.txt", "2");
  EXPECT_EQ(names_in("."), (Names{"LONGNA~1.TXT", "SUB"}));
  dos::open_binary(1, "NEW.BIN"); // created by byte access
  dos::close_file(1);
  EXPECT_TRUE(dos::file_exists("new.bin"));
  dos::open_output(1, "SUB\\OUT.TXT"); // a new file through its replacement
  dos::write_text(1, "x");
  dos::close_file(1);
  EXPECT_TRUE(dos::file_exists("sub\\out.txt"));
  dos::replace_file("SUB\\OUT.TXT", "MOVED.TXT");
  EXPECT_FALSE(dos::file_exists("SUB\\OUT.TXT"));
  EXPECT_EQ(names_in("SUB"), (Names{"OLD.TXT"}));
  dos::kill_files("new.bin");
  EXPECT_FALSE(dos::file_exists("NEW.BIN"));
  dos::run_command("copy moved.txt sub > nul");
  EXPECT_TRUE(dos::file_exists("SUB\\MOVED.TXT"));
  dos::run_command("del sub\\old.txt");
  EXPECT_EQ(names_in("SUB"), (Names{"MOVED.TXT"}));
  // The listing names its own target, so LIST.TXT must be known before the listing is made.
  dos::run_command("dir > list.txt");
  EXPECT_EQ(names_in("."), (Names{"LIST.TXT", "LONGNA~1.TXT", "MOVED.TXT", "SUB"}));
  EXPECT_NE(get("list.txt").find("LIST     TXT"), std::string::npos);
  // A new version of an existing file keeps every name as it was.
  dos::open_binary_replace(1, "LONGNA~1.TXT");
  dos::put_byte(1, 'n');
  dos::close_file(1);
  // The new version was opened by its alias, yet it is stored under the file's long host name.
  EXPECT_EQ(get("Long name one.txt"), "n");
  EXPECT_EQ(names_in("."), (Names{"LIST.TXT", "LONGNA~1.TXT", "MOVED.TXT", "SUB"}));
}

TEST_F(Command, ChangesMadeByOthersAreSeen) {
  put("Long name one.txt", "1");
  put("sub/x.txt", "2");
  // As if the folders had last changed long ago: a change by another program then shows in
  // their modification times however soon it follows a lookup.
  auto age = [&](const fs::path &folder) {
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  age(Root);
  EXPECT_EQ(names_in("."), (Names{"LONGNA~1.TXT", "SUB"}));
  // '0' sorts before 'o', so this file takes LONGNA~1 and the older one becomes LONGNA~2.
  std::ofstream(Root / "Long name 0.txt") << "0"; // sorts first: the aliases move on
  EXPECT_EQ(names_in("."), (Names{"LONGNA~1.TXT", "LONGNA~2.TXT", "SUB"}));
  EXPECT_EQ(dos::resolve("longna~2.txt"), Root / "Long name one.txt");
  // The change just made set the folder's time to now, so it is put back before the next one.
  age(Root);
  fs::rename(Root / "Long name 0.txt", Root / "zeta.txt");
  EXPECT_EQ(names_in("."), (Names{"LONGNA~1.TXT", "SUB", "ZETA.TXT"}));
  EXPECT_EQ(dos::resolve("longna~1.txt"), Root / "Long name one.txt");
  age(Root);
  fs::remove(Root / "zeta.txt");
  EXPECT_FALSE(dos::file_exists("ZETA.TXT"));
  age(Root / "sub");
  // Asked before the file exists, so that the later lookup has to overturn an earlier "no".
  EXPECT_FALSE(dos::file_exists("SUB\\Y.TXT"));
  std::ofstream(Root / "sub" / "y.txt") << "3";
  EXPECT_TRUE(dos::file_exists("SUB\\Y.TXT"));
  age(Root);
  fs::remove_all(Root / "sub");
  fs::create_directory(Root / "SUB"); // another folder under the same name
  // X.TXT belonged to the removed folder and must not be listed for the new one.
  EXPECT_EQ(names_in("SUB"), Names{});
}

} // namespace
