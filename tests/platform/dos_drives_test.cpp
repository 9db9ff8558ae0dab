// DOS paths over a host folder: drives, current directories, aliases and case, the drive's
// boundary.
#include <gtest/gtest.h>

#include <unistd.h>

#include "dos_fixture.h"
#include "platform/host_paths.h"

namespace {

using dostest::DriveC;
using dostest::error_of;
namespace fs = std::filesystem;

// Checks how DOS paths are turned into host paths below a drive's folder, and how the drive and
// directory state steers this. Names match without regard to case, long host names go by their
// aliases, and relative paths start from the current directory kept for each drive. Paths and
// links that lead out of the drive are held back. Further tests set the drives up from environment
// variables and the host's current folder, and follow a listing scope while the program writes
// files.
TEST_F(DriveC, ResolvesNamesWithoutRegardToCaseAndThroughAliases) {
  put("Art/Green.prc", "p");
  put("Art/long name.pcx", "l");
  put("Art/pic", "x");
  put("readme.txt", "a");
  // Two host names that differ only in case: the upper-case one keeps the DOS name README.TXT, and
  // the other gets the alias README~1.TXT.
  put("README.TXT", "b");
  struct Case {
    const char *Dos;
    const char *Host;
  };
  const Case cases[] = {
      {"art\\green.PRC", "Art/Green.prc"},
      {"C:\\ART\\GREEN.PRC", "Art/Green.prc"},
      {"c:/art/green.prc", "Art/Green.prc"},
      {"ART\\LONGNA~1.PCX", "Art/long name.pcx"},
      {"art\\pic.", "Art/pic"},
      {"README.TXT", "README.TXT"},
      {"readme~1.txt", "readme.txt"},
      {"art\\..\\..\\..\\readme.txt", "README.TXT"},
      {"\\ART\\.\\NEW.PCX", "Art/NEW.PCX"}, // a new name keeps the program's spelling
      {"art\\new.pcx", "Art/new.pcx"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(dos::resolve(c.Dos), Root / c.Host) << c.Dos;
  // A long host name is reached by its alias alone; spelled out, it is no valid DOS name, even
  // though the file exists.
  EXPECT_EQ(error_of([] { dos::resolve("art\\long name.pcx"); }), "Bad file name");
}

TEST_F(DriveC, FailsOnBadNamesAndMissingFolders) {
  put("file.txt", "x");
  // A missing folder, a file used as a folder and a drive that is not mapped all give the same
  // error.
  EXPECT_EQ(error_of([] { dos::resolve("nope\\x.txt"); }), "Path not found");
  EXPECT_EQ(error_of([] { dos::resolve("file.txt\\x.txt"); }), "Path not found");
  // Eleven characters before the dot exceed the eight allowed; the next name fails for its second
  // dot.
  EXPECT_EQ(error_of([] { dos::resolve("toolongname.txt"); }), "Bad file name");
  EXPECT_EQ(error_of([] { dos::resolve("a.b.c"); }), "Bad file name");
  EXPECT_EQ(error_of([] { dos::resolve("D:\\x.txt"); }), "Path not found");
}

TEST_F(DriveC, CurrentDirectoryPerDriveAndFullForms) {
  fs::create_directories(Root / "Games/Art Work");
  const test_kit::TempFolder d_folder("dos-test-");
  fs::path d = d_folder.Path;
  fs::create_directories(d / "sub");
  dos::map_drive('D', d);
  EXPECT_EQ(dos::current_directory(), "C:\\");
  // The alias drops the blank and keeps six characters: "Art Work" becomes ARTWOR~1.
  EXPECT_TRUE(dos::change_directory("games\\artwor~1"));
  EXPECT_EQ(dos::current_directory(), "C:\\GAMES\\ARTWOR~1");
  // A drive prefix changes that drive's own directory and leaves the current drive alone.
  EXPECT_TRUE(dos::change_directory("D:sub"));
  EXPECT_EQ(dos::current_drive(), 'C');
  EXPECT_EQ(dos::current_directory('D'), "D:\\SUB");
  EXPECT_TRUE(dos::change_drive('d'));
  EXPECT_EQ(dos::full_dos_path("x.txt"), "D:\\SUB\\X.TXT");
  // Without a backslash after the colon the path starts from C:'s remembered directory, although
  // D: is current. The file need not exist.
  EXPECT_EQ(dos::full_dos_path("C:x.txt"), "C:\\GAMES\\ARTWOR~1\\X.TXT");
  EXPECT_FALSE(dos::change_directory("nothere"));
  EXPECT_FALSE(dos::change_drive('Q'));
  // Both failed changes above leave the drive and its directory as they were.
  EXPECT_EQ(dos::current_directory(), "D:\\SUB");
}

TEST_F(DriveC, NoPathLeavesTheDrive) {
  const test_kit::TempFolder outside_folder("dos-test-");
  fs::path outside = outside_folder.Path;
  std::ofstream(outside / "secret.txt") << "s";
  fs::create_directories(Root / "sub");
  // One link to a folder outside, one to a file outside, and one to a folder within the drive;
  // only the last may be followed.
  fs::create_symlink(outside, Root / "out");
  fs::create_symlink(outside / "secret.txt", Root / "sub" / "link.txt");
  fs::create_symlink(Root / "sub", Root / "inlink");

  EXPECT_TRUE(dos::change_directory("\\..\\..\\.."));
  EXPECT_EQ(dos::current_directory(), "C:\\");
  // Surplus ".." steps stop at the root, so the path goes on from there to SUB.
  EXPECT_EQ(dos::resolve("..\\..\\sub"), Root / "sub");
  EXPECT_EQ(error_of([] { dos::resolve("out\\secret.txt"); }), "Path not found");
  EXPECT_FALSE(dos::file_exists("sub\\link.txt"));
  // Writing through the link's name must not reach the file it points to.
  EXPECT_EQ(error_of([] { dos::open_binary(1, "sub\\link.txt"); }), "Path/File access error");
  {
    // Nor within a scope, whose listing of the folder is taken as current.
    const dos::ListingScope scope;
    EXPECT_FALSE(dos::file_exists("sub\\link.txt"));
    EXPECT_EQ(error_of([] { dos::open_binary(2, "sub\\link.txt"); }), "Path/File access error");
  }
  EXPECT_TRUE(dos::change_directory("inlink")); // a link inside the drive is an ordinary folder
  std::vector<std::string> names;
  for (auto &e : dos::list_directory("\\"))
    names.push_back(e.Name);
  // OUT is missing because it leads out of the drive. The leading backslash lists the root,
  // although INLINK is the current directory.
  EXPECT_EQ(names, (std::vector<std::string>{"INLINK", "SUB"}));
}

TEST_F(DriveC, StartFolderFromTheEnvironment) {
  fs::create_directories(Root / "games" / "art");
  // Clears the drive variables first, so that settings of the calling environment cannot add
  // drives to the test.
  for (char letter = 'C'; letter <= 'Z'; ++letter)
    ::unsetenv((std::string("TESSERA_DRIVE_") + letter).c_str());
  fs::path old = fs::current_path();
  // The host's current folder decides the starting drive and directory.
  fs::current_path(Root / "games" / "art");
  dos::init_drives_from_environment(); // nothing set: C: is the host root
  EXPECT_EQ(dos::current_drive(), 'C');
  EXPECT_EQ(dos::resolve("."), Root / "games" / "art");
  EXPECT_EQ(dos::current_directory().substr(0, 3), "C:\\");
  // Only the start and the last ten characters are compared, since the host folders above Root
  // stand between them.
  EXPECT_EQ(dos::current_directory().substr(dos::current_directory().size() - 10), "\\GAMES\\ART");

  ::setenv("TESSERA_DRIVE_E", Root.c_str(), 1);
  dos::init_drives_from_environment();
  EXPECT_EQ(dos::current_directory(), "E:\\GAMES\\ART");
  // Setting up again replaces the earlier drives, so C: is gone once only E: is named.
  EXPECT_FALSE(dos::drive_mapped('C'));

  ::setenv("TESSERA_DRIVE_F", (Root / "missing").c_str(), 1);
  try {
    dos::init_drives_from_environment();
    ADD_FAILURE() << "a missing drive folder must be a set-up error";
  } catch (const dos::SetupError &e) {
    // The message has to name the missing folder, so the user can tell which setting is wrong.
    EXPECT_NE(std::string(e.what()).find((Root / "missing").string()), std::string::npos);
  }
  ::unsetenv("TESSERA_DRIVE_F");
  ::setenv("TESSERA_DRIVE_E", (Root / "games" / "art").c_str(), 1);
  // Root lies above the folder E: now stands for, so no mapped drive holds the start folder.
  fs::current_path(Root);
  EXPECT_EQ(error_of([] { dos::init_drives_from_environment(); }), "Path not found");
  ::unsetenv("TESSERA_DRIVE_E");
  fs::current_path(old);
}

// Within a listing scope (a command's run) the tables follow what the program itself writes: a
// new file, a file replaced by a new version (its new size), and a host name that is no 8.3
// name, whose alias follows the one already there; each opens by its name as listed.
TEST_F(DriveC, AListingScopeFollowsTheProgramsOwnChanges) {
  put("long name one.pcx", "1");
  const dos::ListingScope scope;
  const auto listing = [] {
    std::vector<std::pair<std::string, uint64_t>> found;
    for (const dos::FileEntry &e : dos::list_files("C:\\"))
      found.emplace_back(e.Name, e.Size);
    return found;
  };
  // Writes a whole file through the platform layer; with replace set, the bytes go into a new
  // version of the file instead of the file opened in place.
  const auto write = [](const std::string &path, const std::string &bytes, bool replace) {
    const int n = dos::free_file();
    replace ? dos::open_binary_replace(n, path) : dos::open_binary(n, path);
    dos::put_bytes(n, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    dos::close_file(n);
  };
  using Listing = std::vector<std::pair<std::string, uint64_t>>;
  EXPECT_EQ(listing(), (Listing{{"LONGNA~1.PCX", 1}}));
  write("C:\\NEW.TXT", "abc", false);
  EXPECT_EQ(listing(), (Listing{{"LONGNA~1.PCX", 1}, {"NEW.TXT", 3}}));
  write("C:\\NEW.TXT", "abcde", true);
  EXPECT_EQ(listing(), (Listing{{"LONGNA~1.PCX", 1}, {"NEW.TXT", 5}}));

  // The host name is too long for DOS, so the bytes are written under the name in staged.Dos, and
  // finishing the output puts them at the long name.
  const dos::CommandFile staged = dos::command_output(Root / "long name two.pcx");
  ASSERT_TRUE(staged.Error.empty()) << staged.Error;
  write(staged.Dos, "22", false);
  EXPECT_EQ(dos::finish_command_output(staged, true), "");
  // LONGNA~1 is taken by the first file, so the new one is listed as LONGNA~2, with its size of 2,
  // while the scope is still open.
  EXPECT_EQ(listing(), (Listing{{"LONGNA~1.PCX", 1}, {"LONGNA~2.PCX", 2}, {"NEW.TXT", 5}}));
  const int n = dos::open_existing("C:\\LONGNA~2.PCX");
  EXPECT_EQ(dos::get_byte(n), '2');
  dos::close_file(n);
  EXPECT_EQ(get("long name two.pcx"), "22");
}

} // namespace
