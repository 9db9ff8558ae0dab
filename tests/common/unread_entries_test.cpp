// What keeps a folder's entry from being read as a file of it, judged on the host without opening
// it: each kind of entry and of link, and a sibling folder whose name begins with the folder's.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/unread_entries.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(EntryProblem, NamesEveryEntryThatIsNoFileOfItsFolder) {
  test_kit::TempFolder dir;
  const fs::path course = dir.Path / "course";
  fs::create_directories(course / "sub");
  fs::create_directories(dir.Path / "course2");
  std::ofstream(course / "file") << "x";
  std::ofstream(course / "sub" / "deeper") << "x";
  std::ofstream(dir.Path / "course2" / "H1.pcx") << "x";
  ASSERT_EQ(::mkfifo((course / "pipe").c_str(), 0644), 0);
  fs::create_symlink("file", course / "inside");
  fs::create_symlink(course / "file", course / "absolute-inside");
  fs::create_symlink("sub/deeper", course / "below");
  fs::create_symlink("../course2/H1.pcx", course / "sibling");
  fs::create_symlink("gone", course / "dangling");
  fs::create_symlink("loop", course / "loop");
  fs::create_symlink("/dev/null", course / "device");
  fs::create_symlink("pipe", course / "to-pipe");
  fs::create_symlink("sub", course / "to-folder");
  const struct {
    const char *Name;
    std::string Problem;
  } cases[] = {
      {"file", ""},
      {"inside", ""},
      {"absolute-inside", ""},
      {"below", ""},
      {"sibling", "a link out of the folder"},
      {"dangling", "a link that leads to no file"},
      {"loop", "a link that leads to no file"},
      {"device", "a link to a device"},
      {"to-pipe", "a link to a named pipe"},
      {"to-folder", "a link to a folder"},
      {"pipe", "a named pipe"},
      {"sub", "a folder"},
  };
  for (const auto &t : cases)
    EXPECT_EQ(tessera::entry_problem(course / t.Name), t.Problem) << t.Name;
}

} // namespace
