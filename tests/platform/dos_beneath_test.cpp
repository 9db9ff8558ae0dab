// No file operation leaves its drive's folder: links out of the drive (to files, folders, nowhere,
// absolute and relative), links inside it, ".." and devices, and a folder swapped for a link
// between two steps; each case with the kernel's resolution and with the walk used where the
// kernel lacks it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <vector>

#include "dos_fixture.h"
#include "platform/command.h"
#include "platform/private/beneath.h"

namespace {

using dostest::error_of;
namespace fs = std::filesystem;

// Every file below a folder with its contents (links as "-> target").
std::map<std::string, std::string> snapshot(const fs::path &folder) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
    std::string rel = fs::relative(it->path(), folder).string();
    if (it->is_symlink())
      out[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file())
      out[rel] = dostest::read_host_file(it->path());
    else
      out[rel] = "<dir>";
  }
  return out;
}

// Drive C over a folder that holds links of every kind, with a folder outside the drive beside
// it; the test runs once with each resolver.
struct Links : dostest::DriveC, ::testing::WithParamInterface<dos::Resolver> {
  std::optional<test_kit::TempFolder> OutsideFolder;
  fs::path Outside;
  std::map<std::string, std::string> OutsideBefore;

  void SetUp() override {
    dos::use_resolver(GetParam());
    if (dos::resolver_in_use() != GetParam())
      GTEST_SKIP() << "this kernel has no openat2";
    DriveC::SetUp();
    OutsideFolder.emplace("dos-test-");
    Outside = OutsideFolder->Path;
    std::string out = "../" + Outside.filename().string();
    ASSERT_EQ(Outside.parent_path(), Root.parent_path());
    put("sub/inner.txt", "inner");
    put("top.txt", "top");
    put("file.txt", "file");
    std::ofstream(Outside / "secret.txt") << "secret";
    fs::create_directories(Outside / "holes");
    std::ofstream(Outside / "holes" / "H1.H1") << "outside hole";
    const std::pair<const char *, fs::path> links[] = {
        {"outabs.txt", Outside / "secret.txt"},    // a file outside, absolute
        {"outrel.txt", out + "/secret.txt"},       // a file outside, through ..
        {"outdir", Outside},                       // a folder outside
        {"outreldir", out},                        // a folder outside, through ..
        {"dangabs.txt", Outside / "new.txt"},      // nowhere, outside
        {"dangrel.txt", out + "/new2.txt"},        // nowhere, outside, through ..
        {"in.txt", "sub/inner.txt"},               // a file inside
        {"inabs.txt", Root / "sub" / "inner.txt"}, // a file inside, absolute
        {"indir", "sub"},                          // a folder inside
        {"sub/up.txt", "../top.txt"},              // inside, through ..
        {"sub/upup.txt", "../../" + Outside.filename().string() + "/secret.txt"},
        {"devnull", "/dev/null"},        // a device
        {"loop", "loop"},                // a link to itself
        {"indang.txt", "sub/later.txt"}, // nowhere, inside
    };
    for (const auto &[name, target] : links)
      fs::create_symlink(target, Root / name);
    ASSERT_EQ(::mkfifo((Root / "pipe").c_str(), 0600), 0);
    OutsideBefore = snapshot(Outside);
  }
  void TearDown() override {
    if (!Outside.empty()) {
      EXPECT_EQ(snapshot(Outside), OutsideBefore) << "nothing outside the drive changed";
      OutsideFolder.reset();
    }
    DriveC::TearDown();
    dos::use_resolver(dos::Resolver::Kernel);
  }

  std::vector<std::string> listed(const char *dir = "\\") {
    std::vector<std::string> names;
    for (const dos::DirEntry &e : dos::list_directory(dir))
      names.push_back(e.Name);
    return names;
  }
};

TEST_P(Links, ResolutionBelowTheDrivesFolder) {
  dos::Beneath below = dos::drive_beneath('C');
  struct Case {
    const char *Rel;
    int Flags;
    int Error; // 0: opens
  };
  const Case cases[] = {
      {"", O_RDONLY | O_DIRECTORY, 0},
      {"sub/../sub/inner.txt", O_RDONLY, 0},
      {"..", O_PATH, EXDEV},
      {"sub/../../x", O_PATH, EXDEV},
      {"outabs.txt", O_RDONLY, EXDEV},
      {"outrel.txt", O_RDONLY, EXDEV},
      {"outdir/secret.txt", O_RDONLY, EXDEV},
      {"outreldir/secret.txt", O_RDONLY, EXDEV},
      {"dangabs.txt", O_WRONLY | O_CREAT, EXDEV},
      {"dangrel.txt", O_WRONLY | O_CREAT, EXDEV},
      {"sub/upup.txt", O_RDONLY, EXDEV},
      {"devnull", O_RDONLY, EXDEV},
      {"in.txt", O_RDONLY, 0},
      {"inabs.txt", O_RDONLY, 0},
      {"indir/inner.txt", O_RDONLY, 0},
      {"sub/up.txt", O_RDONLY, 0},
      {"loop", O_RDONLY, ELOOP},
      {"file.txt/x", O_RDONLY, ENOTDIR},
      {"outabs.txt", O_PATH | O_NOFOLLOW, 0}, // the link itself
      {"dangabs.txt", O_WRONLY | O_CREAT | O_EXCL, EEXIST},
  };
  for (const Case &c : cases) {
    dos::HostFd fd(dos::open_beneath(below, c.Rel, c.Flags, 0644));
    EXPECT_EQ(fd.valid() ? 0 : errno, c.Error) << c.Rel;
  }
  // A link inside the drive that names a missing file creates it inside.
  dos::HostFd created(dos::open_beneath(below, "indang.txt", O_WRONLY | O_CREAT, 0644));
  EXPECT_TRUE(created.valid());
  EXPECT_TRUE(has("sub/later.txt"));

  dos::Place place;
  ASSERT_TRUE(dos::open_final_place(below, "inabs.txt", place));
  EXPECT_EQ(place.Name, "inner.txt");
  EXPECT_FALSE(dos::open_final_place(below, "outrel.txt", place));
  EXPECT_EQ(errno, EXDEV);
  ASSERT_TRUE(dos::open_final_place(below, "indir", place));
  EXPECT_EQ(place.Name, "sub");
}

TEST_P(Links, OnlyLinksThatStayInsideAreShownAndFollowed) {
  EXPECT_EQ(listed(), (std::vector<std::string>{"FILE.TXT", "IN.TXT", "INABS.TXT", "INDIR", "SUB",
                                                "TOP.TXT"}));
  EXPECT_EQ(listed("sub"), (std::vector<std::string>{"INNER.TXT", "UP.TXT"}));
  EXPECT_EQ(listed("indir"), listed("sub"));
  // Reads, writes and new versions through a link inside reach the file it names.
  int in = dos::free_file();
  dos::open_input(in, "inabs.txt");
  EXPECT_EQ(dos::read_line(in), "inner");
  dos::close_file(in);
  dos::open_output(1, "in.txt");
  dos::write_text(1, "new", false);
  dos::close_file(1);
  EXPECT_EQ(get("sub/inner.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(Root / "in.txt")) << "the link stays a link";
  EXPECT_TRUE(dos::change_directory("indir"));
  EXPECT_EQ(dos::current_directory(), "C:\\INDIR");
  EXPECT_TRUE(dos::file_exists("up.txt"));

  // Every operation on a name that leads out fails, and nothing outside is touched (TearDown).
  dos::change_directory("\\");
  for (const char *name :
       {"outabs.txt", "outrel.txt", "dangabs.txt", "dangrel.txt", "devnull", "loop", "pipe",
        "sub\\upup.txt", "outdir\\secret.txt", "outreldir\\secret.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(dos::file_exists(name));
    EXPECT_NE(error_of([&] { dos::open_input(2, name); }), "");
    EXPECT_NE(error_of([&] { dos::open_binary(2, name); }), "");
    EXPECT_NE(error_of([&] {
                dos::open_output(2, name);
                dos::write_text(2, "x");
                dos::close_file(2);
              }),
              "");
    EXPECT_NE(error_of([&] { dos::kill_files(name); }), "");
    EXPECT_NE(error_of([&] { dos::replace_file("file.txt", name); }), "");
    dos::close_all();
  }
  EXPECT_FALSE(dos::change_directory("outdir"));
  EXPECT_FALSE(dos::change_directory("outreldir"));
  EXPECT_EQ(get("file.txt"), "file");
}

// A folder made current, then replaced by a link to a folder outside: reads, writes, listings and
// deletes there no longer reach anything.
TEST_P(Links, CurrentFolderSwappedForALinkOut) {
  put("holes/H1.H1", "inside hole");
  ASSERT_TRUE(dos::change_directory("holes"));
  EXPECT_TRUE(dos::file_exists("H1.H1"));
  fs::rename(Root / "holes", Root / "holes.old");
  fs::create_symlink(Outside / "holes", Root / "holes");
  EXPECT_FALSE(dos::file_exists("H1.H1"));
  EXPECT_EQ(error_of([] { dos::open_input(1, "H1.H1"); }), "Path not found");
  EXPECT_EQ(error_of([] { dos::open_binary(1, "H1.H1"); }), "Path not found");
  EXPECT_EQ(error_of([] { dos::open_binary_replace(1, "H2.H2"); }), "Path not found");
  EXPECT_EQ(error_of([] { dos::kill_files("*.*"); }), "Path not found");
  EXPECT_EQ(error_of([] { dos::list_directory("."); }), "Path not found");
  EXPECT_EQ(dos::dir_listing(""), "Path not found\r\n");
  dos::run_command("copy \\file.txt");
  EXPECT_EQ(get("holes.old/H1.H1"), "inside hole");

  // The current folder itself moved out of the drive, a link left in its place: the names it
  // had are not trusted, nothing in it is reached.
  fs::remove(Root / "holes");
  ASSERT_TRUE(dos::change_directory("\\holes.old"));
  EXPECT_TRUE(dos::file_exists("H1.H1"));
  fs::rename(Root / "holes.old", Outside / "moved");
  fs::create_symlink(Outside / "moved", Root / "holes.old");
  OutsideBefore = snapshot(Outside);
  EXPECT_FALSE(dos::file_exists("H1.H1"));
  EXPECT_NE(error_of([] { dos::open_input(1, "H1.H1"); }), "");
  EXPECT_NE(error_of([] { dos::open_binary(1, "H1.H1"); }), "");
  EXPECT_NE(error_of([] { dos::kill_files("H1.H1"); }), "");
  dos::close_all();

  // Swapped between finding the file and opening it: the open itself refuses.
  ASSERT_TRUE(dos::change_directory("\\"));
  dos::PathInfo info = dos::inspect("sub\\inner.txt");
  ASSERT_TRUE(info.Exists);
  fs::rename(Root / "sub", Root / "sub.old");
  fs::create_symlink(Outside, Root / "sub");
  std::ofstream(Outside / "inner.txt") << "outside";
  OutsideBefore = snapshot(Outside);
  dos::HostFd fd(dos::open_beneath(dos::drive_beneath('C'), info.Relative, O_RDONLY));
  EXPECT_FALSE(fd.valid());
  EXPECT_EQ(errno, EXDEV);
}

TEST_P(Links, PrinterFileNeverFollowsALinkOut) {
  put("printed.prn", "earlier\r\n");
  ::setenv("TESSERA_PRINTER", (Root / "LPT1.PRN").c_str(), 1); // as in the start folder
  struct Case {
    const char *What;
    std::function<void()> Make; // prepares LPT1.PRN in the start folder
    std::string Error;          // what printing ends with
    const char *Printed;        // the file inside the drive that gets the text
  };
  const Case cases[] = {
      {"a link to a file outside",
       [&] { fs::create_symlink(Outside / "secret.txt", Root / "LPT1.PRN"); }, "Device timeout",
       nullptr},
      {"a dangling link outside",
       [&] { fs::create_symlink(Outside / "made.prn", Root / "LPT1.PRN"); }, "Device timeout",
       nullptr},
      {"a link to a folder outside", [&] { fs::create_symlink(Outside, Root / "LPT1.PRN"); },
       "Device timeout", nullptr},
      {"a folder", [&] { fs::create_directory(Root / "LPT1.PRN"); }, "Device timeout", nullptr},
      {"a pipe", [&] { ::mkfifo((Root / "LPT1.PRN").c_str(), 0600); }, "Device timeout", nullptr},
      {"a link inside the drive", [&] { fs::create_symlink("printed.prn", Root / "LPT1.PRN"); }, "",
       "printed.prn"},
      {"no file yet", [] {}, "", "LPT1.PRN"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    c.Make();
    std::string before = c.Printed ? get(c.Printed) : "";
    std::string error = error_of([] {
      dos::open_output(5, "LPT1:");
      dos::write_text(5, "listing");
      dos::close_file(5);
    });
    dos::close_all();
    EXPECT_EQ(error, c.Error);
    if (c.Printed) {
      EXPECT_EQ(get(c.Printed), before + "listing\r\n");
    }
    std::error_code ec;
    fs::remove_all(Root / "LPT1.PRN", ec);
  }
  // TESSERA_PRINTER inside the drive, through a folder that leads out: refused; outside every
  // drive: the user's own choice, used as named.
  ::setenv("TESSERA_PRINTER", (Root / "outdir" / "lpt.prn").c_str(), 1);
  EXPECT_EQ(error_of([] {
              dos::open_output(5, "PRN");
              dos::write_text(5, "x");
            }),
            "Device timeout");
  const test_kit::TempFolder printer_folder("dos-test-");
  fs::path chosen = printer_folder.Path / "chosen.prn";
  ::setenv("TESSERA_PRINTER", chosen.c_str(), 1);
  dos::open_output(5, "PRN");
  dos::write_text(5, "chosen");
  dos::close_file(5);
  ::unsetenv("TESSERA_PRINTER");
  EXPECT_EQ(dostest::read_host_file(chosen), "chosen\r\n");
}

TEST_P(Links, CommandRedirectionStaysInside) {
  for (const char *target : {"outabs.txt", "dangabs.txt", "dangrel.txt", "outdir\\x.txt", "pipe"}) {
    SCOPED_TRACE(target);
    dos::run_command(std::string("dir >") + target);
  }
  dos::run_command("dir > in.txt");
  EXPECT_NE(get("sub/inner.txt").find("Directory of C:\\"), std::string::npos);
  dos::run_command("copy file.txt outdir");
  dos::run_command("copy file.txt outabs.txt");
  dos::run_command("del outabs.txt");
  EXPECT_TRUE(fs::is_symlink(Root / "outabs.txt")) << "hidden names are not deleted";
}

INSTANTIATE_TEST_SUITE_P(Resolvers, Links,
                         ::testing::Values(dos::Resolver::Kernel, dos::Resolver::Walk),
                         [](const auto &param) {
                           return param.param == dos::Resolver::Kernel ? "Kernel" : "Walk";
                         });

} // namespace
