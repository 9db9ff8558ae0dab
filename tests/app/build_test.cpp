// The course build end to end, on copies of the demo course: the bytes of the single commands,
// make-like rebuilds (a second run writes nothing, a changed picture or a broken output is
// written again, a factor change rewrites the hole files), --dry-run, the factor's inference and
// its usage error, several folders side by side reported in order, runs writing one folder at
// once, two pictures of one hole, and a watch that follows a picture saved twice (once by rename)
// and ends on SIGINT with status 0.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The game files the demo course's pictures make.
std::vector<std::string> outputs() {
  std::vector<std::string> names{"landplot.ldm", "COURSE.DZV"};
  for (int h = 1; h <= 18; ++h)
    names.push_back("H" + std::to_string(h) + ".H" + std::to_string(h));
  return names;
}

std::set<std::string> written(const nlohmann::json &folder) {
  std::set<std::string> names;
  for (const auto &path : folder["written"])
    names.insert(fs::path(path.get<std::string>()).filename().string());
  return names;
}

nlohmann::json build_json(const e2e::Workspace &c, std::vector<std::string> args, int status = 0) {
  args.insert(args.begin(), "build");
  args.emplace_back("--json");
  const e2e::RunResult r = c.tessera(args);
  EXPECT_EQ(r.Status, status) << r.Err << r.Out;
  return nlohmann::json::parse(r.Out);
}

// A picture whose palette no longer agrees with the course palette at the entries it uses.
void spoil_palette(const fs::path &picture) {
  std::vector<uint8_t> bytes = e2e::read_file(picture);
  for (std::size_t i = bytes.size() - 768; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(255 - bytes[i]);
  e2e::write_file(picture, bytes);
}

// A file made older than it is, as though the files made from it were made before it changed.
void make_older(const fs::path &file) {
  fs::last_write_time(file, fs::last_write_time(file) - 5s);
}

TEST(CourseBuild, GivesTheBytesOfTheSingleCommandsAndThenHasNothingToDo) {
  e2e::Workspace c;
  const fs::path built = c.course("built");
  const fs::path single = c.course("single");
  const nlohmann::json first = build_json(c, {"built", "--factor", "2.5", "--jobs", "1"});
  EXPECT_TRUE(first["ok"]);
  EXPECT_EQ(written(first["folders"][0]).size(), outputs().size());
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"holes", "single", "--factor", "2.5"},
        std::vector<std::string>{"landplot", "single"},
        std::vector<std::string>{"background", "single/COURSE.PCX"}})
    ASSERT_EQ(c.tessera(args).Status, 0) << args[0];
  for (const std::string &name : outputs())
    EXPECT_EQ(e2e::read_file(built / name), e2e::read_file(single / name)) << name;

  const auto before = fs::last_write_time(built / "H1.H1");
  const nlohmann::json again = build_json(c, {"built"}); // the factor from the hole files
  EXPECT_TRUE(again["ok"]);
  EXPECT_TRUE(again["folders"][0]["written"].empty());
  EXPECT_EQ(again["folders"][0]["up_to_date"], outputs().size());
  EXPECT_EQ(again["folders"][0]["factor"], 2.5);
  EXPECT_EQ(fs::last_write_time(built / "H1.H1"), before);
}

// Several runs writing one folder at once: each sweeps the folder for the temporaries of ended
// runs as it first writes there, and must never take another's that is still being put in place;
// every run ends well, and the files are the bytes of one run.
TEST(CourseBuild, SeveralRunsWritingOneFolderAtOnceAllEndWell) {
  e2e::Workspace c;
  const fs::path single = c.course("single");
  ASSERT_EQ(c.tessera({"holes", "single", "--factor", "2.5"}).Status, 0);
  const fs::path shared = c.course("shared");
  const std::string runs = "for i in 1 2 3 4 5 6; do (\"" + std::string(TESSERA_BIN) +
                           "\" holes shared --factor 2.5 -q; echo status $?) & done; wait";
  for (int round = 0; round < 15; ++round) {
    const test_kit::ChildResult r = test_kit::run_shell(runs, {.Cwd = c.Dir.Path});
    std::size_t ended_well = 0;
    for (std::size_t at = 0; (at = r.Out.find("status 0\n", at)) != std::string::npos; ++at)
      ++ended_well;
    ASSERT_EQ(ended_well, 6u) << "round " << round << ":\n" << r.Out << r.Err;
    for (int h = 1; h <= 18; ++h) {
      const std::string name = "H" + std::to_string(h) + ".H" + std::to_string(h);
      ASSERT_EQ(e2e::read_file(shared / name), e2e::read_file(single / name)) << name;
    }
  }
}

TEST(CourseBuild, WritesAgainOnlyWhatIsOutOfDateOrBroken) {
  e2e::Workspace c;
  const fs::path dir = c.course("course");
  ASSERT_TRUE(build_json(c, {"course", "--factor", "2.5"})["ok"]);
  std::map<std::string, std::vector<uint8_t>> good;
  for (const std::string &name : outputs())
    good[name] = e2e::read_file(dir / name);

  make_older(dir / "H3.H3");                 // its picture saved since it was made
  fs::resize_file(dir / "H5.H5", 1000);      // an output cut short
  e2e::write_file(dir / "landplot.ldm", {}); // an empty output
  std::vector<uint8_t> dzv = good["COURSE.DZV"];
  dzv[dzv.size() / 2] ^= 0xff; // an output that differs from its picture
  e2e::write_file(dir / "COURSE.DZV", dzv);
  // Not built yet, the broken files are still what the check calls wrong: status 1.
  const nlohmann::json dry = build_json(c, {"course", "--dry-run"}, 1);
  const std::set<std::string> expected{"H3.H3", "H5.H5", "landplot.ldm", "COURSE.DZV"};
  EXPECT_EQ(written(dry["folders"][0]), expected);
  EXPECT_EQ(fs::file_size(dir / "H5.H5"), 1000u) << "--dry-run wrote";

  const nlohmann::json r = build_json(c, {"course"});
  EXPECT_TRUE(r["ok"]);
  EXPECT_EQ(written(r["folders"][0]), expected);
  for (const std::string &name : outputs())
    EXPECT_EQ(e2e::read_file(dir / name), good[name]) << name;

  // A file changed behind the build's back, its size and time put back as they were, is still
  // seen (after a run that left a record of the folder).
  ASSERT_TRUE(build_json(c, {"course"})["folders"][0]["written"].empty());
  const auto made = fs::last_write_time(dir / "H6.H6");
  std::vector<uint8_t> h6 = good["H6.H6"];
  h6[30000] ^= 1;
  e2e::write_file(dir / "H6.H6", h6);
  fs::last_write_time(dir / "H6.H6", made);
  EXPECT_EQ(written(build_json(c, {"course"})["folders"][0]), std::set<std::string>{"H6.H6"});
  EXPECT_EQ(e2e::read_file(dir / "H6.H6"), good["H6.H6"]);

  // Another factor makes every hole file out of date, and nothing else.
  const nlohmann::json steeper = build_json(c, {"course", "--factor", "3"});
  EXPECT_EQ(written(steeper["folders"][0]).size(), 18u);
  EXPECT_FALSE(written(steeper["folders"][0]).contains("landplot.ldm"));
  EXPECT_NE(e2e::read_file(dir / "H1.H1"), good["H1.H1"]);
}

// Two pictures of one hole: no hole is converted and the refusal is said once; the land plot
// and the background are still written.
TEST(CourseBuild, TwoPicturesOfOneHoleAreRefusedOnce) {
  e2e::Workspace c;
  const fs::path dir = c.course("course");
  fs::copy_file(dir / "H3.pcx", dir / "H3.png");
  const nlohmann::json r = build_json(c, {"course", "--factor", "2.5"}, 1);
  const nlohmann::json &folder = r["folders"][0];
  ASSERT_EQ(folder["refused"].size(), 1u) << folder.dump();
  EXPECT_NE(folder["refused"][0].get<std::string>().find("are both there"), std::string::npos);
  EXPECT_EQ(written(folder), (std::set<std::string>{"landplot.ldm", "COURSE.DZV"}));
  EXPECT_FALSE(fs::exists(dir / "H1.H1"));
}

TEST(CourseBuild, WithoutHoleFilesTheFactorMustBeGiven) {
  e2e::Workspace c;
  const fs::path dir = c.course("course");
  const e2e::RunResult r = c.tessera({"build", "course"});
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("--factor"), std::string::npos) << r.Err;
  for (const std::string &name : outputs())
    EXPECT_FALSE(fs::exists(dir / name)) << name;
  // Nor is a factor guessed when the hole files disagree.
  const fs::path other = c.course("other");
  ASSERT_EQ(c.tessera({"holes", "course", "--factor", "2"}).Status, 0);
  ASSERT_EQ(c.tessera({"holes", "other", "--factor", "4"}).Status, 0);
  fs::copy_file(other / "H2.H2", dir / "H2.H2", fs::copy_options::overwrite_existing);
  const std::vector<uint8_t> h1 = e2e::read_file(dir / "H1.H1");
  const e2e::RunResult mixed = c.tessera({"build", "course"});
  EXPECT_EQ(mixed.Status, 2);
  EXPECT_NE(mixed.Err.find("2 in 17, 4 in 1"), std::string::npos) << mixed.Err;
  EXPECT_EQ(e2e::read_file(dir / "H1.H1"), h1);
}

TEST(CourseBuild, SeveralFoldersSideBySideReportInTheirOrderAndARefusalKeepsTheOldFile) {
  e2e::Workspace c;
  const std::vector<std::string> names{"c", "a", "b"};
  for (const std::string &name : names)
    c.course(name);
  ASSERT_TRUE(build_json(c, {"c", "a", "b", "--factor", "2.5", "--jobs", "2"})["ok"]);
  const std::vector<uint8_t> old_h7 = e2e::read_file(c.Dir.Path / "a" / "H7.H7");
  spoil_palette(c.Dir.Path / "a" / "H7.pcx");
  const nlohmann::json r = build_json(c, {"c", "a", "b", "--jobs", "2"}, 1);
  ASSERT_EQ(r["folders"].size(), 3u);
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(r["folders"][i]["folder"], names[i]);
  EXPECT_TRUE(r["folders"][0]["ok"]);
  EXPECT_FALSE(r["folders"][1]["ok"]);
  EXPECT_EQ(r["folders"][1]["kept"], nlohmann::json::array({"a/H7.H7"}));
  EXPECT_NE(r["folders"][1]["refused"][0].get<std::string>().find("H7"), std::string::npos);
  EXPECT_EQ(e2e::read_file(c.Dir.Path / "a" / "H7.H7"), old_h7);
}

// A watch: tessera build --watch in a child of its own, its lines in a file.
class Watch {
public:
  Watch(const fs::path &cwd, const fs::path &folder) : Log(cwd / "watch.log") {
    Pid = ::fork();
    if (Pid == 0) {
      const int out = ::open(Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::setenv("XDG_CACHE_HOME", (cwd / "cache").c_str(), 1);
      if (::chdir(cwd.c_str()) != 0)
        ::_exit(127);
      ::execl(TESSERA_BIN, TESSERA_BIN, "build", "--watch", folder.c_str(), nullptr);
      ::_exit(127);
    }
  }
  ~Watch() {
    if (Pid > 0)
      ::kill(Pid, SIGKILL), ::waitpid(Pid, nullptr, 0);
  }
  std::string log() const {
    const std::vector<uint8_t> bytes = e2e::read_file(Log);
    return {bytes.begin(), bytes.end()};
  }
  // Waits (up to 20 s) until the log holds `count` lines that contain `text`.
  bool saw(const std::string &text, int count = 1) const {
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(10ms)) {
      const std::string text_now = log();
      int n = 0;
      for (std::size_t at = text_now.find(text); at != std::string::npos;
           at = text_now.find(text, at + 1))
        ++n;
      if (n >= count)
        return true;
    }
    return false;
  }
  // Sends SIGINT; the exit status (128 + a signal that killed it).
  int stop() {
    ::kill(Pid, SIGINT);
    int status = 0;
    ::waitpid(Pid, &status, 0);
    Pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

private:
  fs::path Log;
  pid_t Pid = -1;
};

TEST(CourseBuild, WatchFollowsAPictureSavedTwiceAndEndsOnInterrupt) {
  e2e::Workspace c;
  const fs::path dir = c.course("course");
  ASSERT_EQ(c.tessera({"holes", "course", "--factor", "2.5"}).Status, 0);
  const std::vector<uint8_t> original = e2e::read_file(dir / "H4.pcx");
  Watch watch(c.Dir.Path, "course");
  ASSERT_TRUE(watch.saw("watching")) << watch.log();
  // A paint program's save: the new picture written beside, then renamed over the old one. The
  // hole's class changes where a pixel goes from one 32-entry block to another.
  const std::vector<uint8_t> reference = e2e::read_file(dir / "H4.H4");
  const fs::path other = c.course("other");
  fs::copy_file(dir / "H9.pcx", dir / "H4.pcx.new");
  fs::rename(dir / "H4.pcx.new", dir / "H4.pcx");
  ASSERT_TRUE(watch.saw("wrote course/H4.H4")) << watch.log();
  ASSERT_EQ(c.tessera({"holes", "other", "--factor", "2.5"}).Status, 0);
  EXPECT_EQ(e2e::read_file(dir / "H4.H4"), e2e::read_file(other / "H9.H9"));
  // Then saved in place, in two quick writes: one build.
  e2e::write_file(dir / "H4.pcx", std::vector<uint8_t>(original.begin(), original.begin() + 100));
  e2e::write_file(dir / "H4.pcx", original);
  ASSERT_TRUE(watch.saw("wrote course/H4.H4", 2)) << watch.log();
  EXPECT_EQ(e2e::read_file(dir / "H4.H4"), reference);
  EXPECT_EQ(watch.log().find("refused"), std::string::npos) << "the cut picture was built alone";
  EXPECT_EQ(watch.stop(), 0) << watch.log();
  for (const fs::directory_entry &e : fs::directory_iterator(dir))
    EXPECT_NE(e.path().filename().string().rfind(".tessera-", 0), 0u) << e.path();
}

} // namespace
