// Faults the file layer meets: a full disk while printing or taking a screenshot, links where new
// files go, and the hidden temporaries a killed run leaves (removed only when their process is
// gone and nobody holds them, so another live instance keeps its own).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <vector>

#include "dos_fixture.h"
#include "full_disk.h"
#include "platform/private/host_files.h"

namespace {

using dostest::error_of;
namespace fs = std::filesystem;

// Writes beyond `bytes` fail as on a full disk (EFBIG, "Disk full") while it lives.
struct FileSizeLimit {
  rlimit Old{};
  struct sigaction OldAction {};
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &OldAction);
    ::getrlimit(RLIMIT_FSIZE, &Old);
    rlimit small = Old;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &Old);
    ::sigaction(SIGXFSZ, &OldAction, nullptr);
  }
};

struct Faults : dostest::DriveC {
  // The fault each case runs under: a full tmpfs as drive C, or a file size limit.
  enum class Fault { FullTmpfs, SizeLimit };
  std::unique_ptr<dostest::FullDisk> Disk;

  // Makes drive C the full disk; false (with a note) where no tmpfs can be mounted.
  bool use_full_disk() {
    Disk = std::make_unique<dostest::FullDisk>(Root / "disk", "64k");
    if (Disk->Path.empty()) {
      std::cout << "no tmpfs could be mounted here: the file size limit stands in\n";
      return false;
    }
    dos::reset_dos();
    dos::map_drive('C', Disk->Path);
    dos::set_current_host_folder(Disk->Path);
    return true;
  }
  fs::path drive() const { return Disk && !Disk->Path.empty() ? Disk->Path : Root; }
  void TearDown() override {
    dos::reset_dos();
    Disk.reset();
    DriveC::TearDown();
  }
};

// Prints `bytes` characters to the printer and closes it; the error it ends with.
std::string print(std::size_t bytes) {
  return error_of([&] {
    dos::open_output(5, "LPT1:");
    dos::set_width(5, 255);
    dos::write_text(5, std::string(bytes, 'x'), false);
    dos::close_file(5);
  });
}

TEST_F(Faults, AFullDiskWhilePrintingLeavesThePrinterFileAsItWas) {
  struct Case {
    const char *What;
    Fault Kind;
    const char *Before; // the printer file's contents before; nullptr: none
    std::size_t Bytes;  // printed
    rlim_t Limit;       // for the size limit
  };
  const Case cases[] = {
      {"no file, the first write fails", Fault::SizeLimit, nullptr, 100, 0},
      {"no file, a later write fails", Fault::SizeLimit, nullptr, 300000, 100000},
      {"a file, the append fails", Fault::SizeLimit, "earlier\r\n", 100, 9},
      {"a file, a later append fails", Fault::SizeLimit, "earlier\r\n", 300000, 100000},
      {"no file, full tmpfs", Fault::FullTmpfs, nullptr, 100, 0},
      {"a file, full tmpfs", Fault::FullTmpfs, "earlier\r\n", 20000, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Kind == Fault::FullTmpfs && !use_full_disk())
      continue;
    fs::path printer = drive() / "LPT1.PRN";
    ::setenv("TESSERA_PRINTER", printer.c_str(), 1);
    if (c.Before)
      std::ofstream(printer, std::ios::binary) << c.Before;
    std::string error;
    if (c.Kind == Fault::FullTmpfs) {
      Disk->fill();
      error = print(c.Bytes);
    } else {
      FileSizeLimit limit(c.Limit);
      error = print(c.Bytes);
    }
    EXPECT_EQ(error, "Disk full");
    EXPECT_FALSE(dos::is_open(5));
    if (c.Before)
      EXPECT_EQ(dostest::read_host_file(printer), c.Before);
    else
      EXPECT_FALSE(fs::exists(fs::symlink_status(printer))) << "no empty printer file is left";
    std::error_code ec;
    fs::remove(printer, ec);
    Disk.reset();
    dos::reset_dos();
    dos::map_drive('C', Root);
    dos::set_current_host_folder(Root);
  }
  ::unsetenv("TESSERA_PRINTER");
}

dos::IndexedFrame small_frame() {
  dos::IndexedFrame frame;
  frame.Width = 4;
  frame.Height = 2;
  frame.Pixels.assign(4 * 2, 1);
  frame.Palette.fill(0x20);
  frame.Colours = 2;
  return frame;
}

TEST_F(Faults, ScreenshotsAreNewFilesInsideTheDrive) {
  const test_kit::TempFolder outside_folder("dos-test-");
  fs::path outside = outside_folder.Path;
  std::ofstream(outside / "kept.png") << "kept";
  fs::create_symlink(outside / "made.png", Root / "SNAP0001.PNG"); // dangling, leads out
  fs::create_symlink(outside / "kept.png", Root / "SNAP0002.PNG"); // a file outside
  fs::create_symlink(outside, Root / "shots");                     // a folder outside
  struct Case {
    fs::path File;
    dos::NewFile Result;
  };
  const Case cases[] = {
      {Root / "SNAP0001.PNG", dos::NewFile::NameTaken},
      {Root / "SNAP0002.PNG", dos::NewFile::NameTaken},
      {Root / "shots" / "SNAP0001.PNG", dos::NewFile::Failed},
      {Root / "SNAP0003.PNG", dos::NewFile::Written},
      {Root / "SNAP0003.PNG", dos::NewFile::NameTaken},  // never over an existing file
      {outside / "SNAP0009.PNG", dos::NewFile::Written}, // outside every drive: as named
  };
  for (const Case &c : cases)
    EXPECT_EQ(dos::write_new_png(c.File, small_frame()), c.Result) << c.File;
  EXPECT_EQ(dostest::read_host_file(outside / "kept.png"), "kept");
  EXPECT_FALSE(fs::exists(outside / "made.png"));
  EXPECT_EQ(get("SNAP0003.PNG").substr(0, 8), "\x89PNG\r\n\x1a\n");
  {
    FileSizeLimit limit(10); // a full disk: the file is removed again
    EXPECT_EQ(dos::write_new_png(Root / "SNAP0004.PNG", small_frame()), dos::NewFile::Failed);
    EXPECT_EQ(errno, EFBIG) << "why, for the window's title";
  }
  EXPECT_FALSE(has("SNAP0004.PNG"));
}

// The name a temporary of a process `pid` would have.
std::string temporary_of(pid_t pid, const std::string &name) {
  return dos::temporary_name_of(pid, 1, name);
}

// A process id that no process has: one of a child that has ended.
pid_t ended_process() {
  pid_t pid = ::fork();
  if (pid == 0)
    ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// What the sweep takes: a marked regular file that no writer holds, whether or not a process
// with its writer's id lives now (ids are used again). What it leaves: names without the mark
// (a user's look-alike, a mark that does not fit), folders, links, a held one, and one that its
// live writer is still creating (mode 0).
TEST_F(Faults, TemporariesOfEndedRunsAreRemovedAndNothingElse) {
  pid_t dead = ended_process();
  const test_kit::TempFolder outside_folder("dos-test-");
  fs::path outside = outside_folder.Path;
  std::ofstream(outside / "precious") << "p";
  put(temporary_of(dead, "H1.H1"), "left by a killed run");
  put(temporary_of(dead, "LONG NAME.PCX"), "left");
  put(temporary_of(::getppid(), "H2.H2"), "left; its process id is in use again");
  const std::string dead_id = std::to_string(dead);
  std::string wrong_mark = temporary_of(dead, "H6.H6");
  wrong_mark.back() = '7';
  const std::vector<std::string> look_alikes = {
      ".tessera-999999-1-notes.txt", // a user's file of the same shape, without a mark
      ".tessera-" + dead_id + "-1-H5.H5",
      ".tessera-" + dead_id + "-1-0123abcd-H5.H5", // a mark that is not this name's
      wrong_mark,
      ".tessera-" + dead_id + "-x-H3.H3",
      ".tessera-" + dead_id + "-1-",
      ".tessera-AbC123",
      "tessera-" + dead_id + "-1-H4.H4",
  };
  for (const std::string &name : look_alikes)
    put(name, "not ours");
  put("H1.H1", "the user's");
  fs::create_directory(Root / temporary_of(dead, "DIR"));
  fs::create_symlink(outside / "precious", Root / temporary_of(dead, "LINK"));
  // Being created by a live writer: mode 0, not yet locked.
  put(temporary_of(::getppid(), "NEW.PCX"), "");
  fs::permissions(Root / temporary_of(::getppid(), "NEW.PCX"), fs::perms::none);
  // One held open (locked) by a writer: kept, whatever its process id says.
  put(temporary_of(dead, "HELD"), "held");
  int held = ::open((Root / temporary_of(dead, "HELD")).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  std::vector<std::string> before;
  for (auto &e : fs::directory_iterator(Root))
    before.push_back(e.path().filename().string());
  fs::path old = fs::current_path();
  fs::current_path(Root);
  ::setenv("TESSERA_DRIVE_C", Root.c_str(), 1);
  dos::init_drives_from_environment(); // the start sweeps the start folder
  ::unsetenv("TESSERA_DRIVE_C");
  fs::current_path(old);
  ::close(held);

  std::vector<std::string> removed;
  for (const std::string &name : before)
    if (!fs::exists(fs::symlink_status(Root / name)))
      removed.push_back(name);
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> expected = {temporary_of(dead, "H1.H1"),
                                       temporary_of(dead, "LONG NAME.PCX"),
                                       temporary_of(::getppid(), "H2.H2")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  for (const std::string &name : look_alikes)
    EXPECT_EQ(get(name), "not ours") << name;
  EXPECT_EQ(dostest::read_host_file(outside / "precious"), "p");
}

// Two instances: one writes a new version (its temporary open), the other starts and writes in
// the same folder; the temporary stays until its writer is killed, and the next run removes it.
TEST_F(Faults, AnotherLiveInstancesTemporaryStays) {
  put("H1.H1", "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t writer = ::fork();
  if (writer == 0) {
    dos::open_binary_replace(1, "H1.H1");
    dos::put_byte(1, 'n');
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  auto temporaries = [&] {
    std::vector<std::string> out;
    for (auto &e : fs::directory_iterator(Root))
      if (e.path().filename().string().rfind(".tessera-", 0) == 0)
        out.push_back(e.path().filename().string());
    return out;
  };
  std::vector<std::string> held = temporaries();
  ASSERT_EQ(held.size(), 1u);
  std::string head = ".tessera-" + std::to_string(writer) + "-";
  EXPECT_EQ(held[0].substr(0, head.size()), head);
  EXPECT_EQ(held[0].substr(held[0].size() - 6), "-H1.H1");

  // This instance writes a new version in the same folder: its first write there sweeps it.
  dos::reset_dos();
  dos::map_drive('C', Root);
  dos::set_current_host_folder(Root);
  dos::open_output(1, "H2.H2");
  dos::write_text(1, "second instance");
  dos::close_file(1);
  EXPECT_EQ(temporaries(), held);

  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(temporaries(), held) << "a killed run leaves its temporary";
  dos::reset_dos(); // a new run
  dos::map_drive('C', Root);
  dos::set_current_host_folder(Root);
  dos::open_output(1, "H3.H3");
  dos::close_file(1);
  EXPECT_TRUE(temporaries().empty());
  EXPECT_EQ(get("H1.H1"), "old");
  EXPECT_EQ(get("H2.H2"), "second instance\r\n");
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(Faults, TemporaryNamesCarryTheProcessAndTheTarget) {
  std::string name = dos::temporary_name("h1.h1");
  std::string head = ".tessera-" + std::to_string(::getpid()) + "-";
  EXPECT_EQ(name.substr(0, head.size()), head);
  EXPECT_EQ(name.substr(name.size() - 6), "-h1.h1");
  EXPECT_NE(dos::temporary_name("h1.h1"), name);
  EXPECT_EQ(dos::temporary_name(std::string(300, 'n')).size(), 255u);
  EXPECT_TRUE(dos::is_temporary_name(name));
  EXPECT_TRUE(dos::is_temporary_name(dos::temporary_name(std::string(300, 'n'))));
}

} // namespace
