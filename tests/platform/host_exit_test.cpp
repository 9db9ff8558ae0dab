// The ways a program run ends, seen from outside: exit status, standard error, the trace, the
// clean-ups and what happens to a file being replaced.
#include "tests/support/e2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Ending {
  const char *Probe;
  const char *Script;
  int Status;
  const char *Err; // standard error
  const char *Trace;
  bool Committed; // OUT.TXT replaced by the new text
};

TEST(RunProgram, MapsEveryEndToItsStatusAndCleansUp) {
  const Ending endings[] = {
      {"normal", "key enter\n", 0, "", "", true},
      {"end", "", 0, "", "", true},
      {"fail", "", 1, "File not found\n", "beep\nerror File not found\n", false},
      {"throw", "", 1, "something unexpected\n", "error something unexpected\n", false},
      {"poll", "text ab\n", 3, "key script ended\n", "", false},
  };
  for (const Ending &e : endings) {
    e2e::TempDir dir;
    e2e::write_text(dir.Path / "OUT.TXT", "old");
    e2e::RunOptions options;
    options.Cwd = dir.Path;
    options.Script = e.Script;
    options.Env["HOST_PROBE"] = e.Probe;
    e2e::RunResult r = e2e::run(HOST_PROBE_BIN, options);
    EXPECT_EQ(r.Status, e.Status) << e.Probe;
    EXPECT_EQ(r.Err, e.Err) << e.Probe;
    EXPECT_EQ(r.Trace, e.Trace) << e.Probe;
    auto out = e2e::read_file(dir.Path / "OUT.TXT");
    EXPECT_EQ(std::string(out.begin(), out.end()), e.Committed ? "new\r\n" : "old") << e.Probe;
    EXPECT_TRUE(std::filesystem::exists(dir.Path / "CLEANUP.TXT")) << e.Probe;
  }
}

// A process that exits with files open (not through run_program's end) writes out what it wrote
// by byte access, discards the pending new version of a file being replaced, and leaves no
// temporary behind.
TEST(RunProgram, ExitWithFilesOpenKeepsTheOldVersionAndTheBytesWritten) {
  e2e::TempDir dir;
  e2e::write_text(dir.Path / "OUT.TXT", "old");
  e2e::RunOptions options;
  options.Cwd = dir.Path;
  options.Env["HOST_PROBE"] = "exit";
  e2e::RunResult r = e2e::run(HOST_PROBE_BIN, options);
  EXPECT_EQ(r.Status, 4);
  auto out = e2e::read_file(dir.Path / "OUT.TXT");
  EXPECT_EQ(std::string(out.begin(), out.end()), "old");
  auto bytes = e2e::read_file(dir.Path / "BYTES.BIN");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
  std::vector<std::string> left;
  for (const fs::directory_entry &e : fs::directory_iterator(dir.Path))
    if (e.path().filename().string().starts_with(".tessera-"))
      left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{});
}

// The window host on SDL's offscreen driver: it opens, presents, beeps and closes cleanly; the
// beep goes to SDL's disk audio driver, so its sound can be checked. Without any display the
// window is refused instead of waiting unseen. (SDL's own software renderer: the offscreen
// driver's GL path leaks inside the GL library, which the sanitizer run would report.)
TEST(RunProgram, WindowHostRunsOffscreenAndIsRefusedWithoutADisplay) {
  e2e::TempDir dir;
  e2e::RunOptions options;
  options.Cwd = dir.Path;
  fs::path sound = dir.Path / "beep.raw";
  options.Env = {{"TESSERA_KEYS", ""},
                 {"HOST_PROBE", "window"},
                 {"SDL_VIDEODRIVER", "offscreen"},
                 {"SDL_AUDIODRIVER", "disk"},
                 {"SDL_DISKAUDIOFILE", sound.string()},
                 {"SDL_RENDER_DRIVER", "software"},
                 {"SDL_FRAMEBUFFER_ACCELERATION", "0"}};
  fs::path maps = dir.Path / "maps.txt";
  options.Env["TESSERA_DUMP_MAPS"] = maps.string();
  e2e::RunResult r = e2e::run(HOST_PROBE_BIN, options);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Trace, "beep\n");
  // The window came from its module, which brought SDL with it.
  auto map_bytes = e2e::read_file(maps);
  std::string map_text(map_bytes.begin(), map_bytes.end());
  EXPECT_NE(map_text.find("tessera-window.so"), std::string::npos);
  EXPECT_NE(map_text.find("libSDL2"), std::string::npos);
  auto out = e2e::read_file(dir.Path / "OUT.TXT");
  EXPECT_EQ(std::string(out.begin(), out.end()), "new\r\n");

  // 16-bit mono at 22,050 a second: a quarter second of a square wave, 800 periods a second.
  auto bytes = e2e::read_file(sound);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  auto first = std::find_if(samples.begin(), samples.end(), [](int16_t v) { return v != 0; });
  auto last = std::find_if(samples.rbegin(), samples.rend(), [](int16_t v) { return v != 0; });
  ASSERT_NE(first, samples.end());
  double seconds = static_cast<double>(last.base() - first) / 22050;
  int sign_changes = 0;
  for (auto it = first; it + 1 < last.base(); ++it)
    sign_changes += (it[0] > 0) != (it[1] > 0);
  EXPECT_NEAR(seconds, 0.25, 0.005);
  EXPECT_NEAR(sign_changes / 2.0 / seconds, 800, 10);

  // Without the module the window is refused as without a display, naming the module.
  options.Env["TESSERA_WINDOW_MODULE"] = (dir.Path / "missing.so").string();
  r = e2e::run(HOST_PROBE_BIN, options);
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("the window module " + (dir.Path / "missing.so").string() + " is missing"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(r.Err.find("TESSERA_KEYS"), std::string::npos) << r.Err;

  options.Env.erase("TESSERA_WINDOW_MODULE");
  options.Env.erase("SDL_VIDEODRIVER");
  r = e2e::run(HOST_PROBE_BIN, options);
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("TESSERA_KEYS"), std::string::npos) << r.Err;
}

TEST(RunProgram, EndsWithStatusTwoOnABadSetUp) {
  e2e::TempDir dir;
  struct Case {
    std::string Script;
    std::map<std::string, std::string> Env;
    const char *Message; // part of standard error
  } cases[] = {
      {"key enter\nkey sideways\n", {}, "line 2 not understood: key sideways"},
      {"key enter\n", {{"TESSERA_KEYS", (dir.Path / "missing.txt").string()}}, "missing.txt"},
      {"key enter\n", {{"TESSERA_CLOCK", "soon"}}, "TESSERA_CLOCK"},
  };
  for (const Case &c : cases) {
    e2e::RunOptions options;
    options.Cwd = dir.Path;
    options.Script = c.Script;
    options.Env = c.Env;
    options.Env["HOST_PROBE"] = "normal";
    e2e::RunResult r = e2e::run(HOST_PROBE_BIN, options);
    EXPECT_EQ(r.Status, 2) << c.Message;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    // The program never started: no clean-up was registered, no file was touched.
    EXPECT_FALSE(std::filesystem::exists(dir.Path / "CLEANUP.TXT")) << c.Message;
    EXPECT_FALSE(std::filesystem::exists(dir.Path / "OUT.TXT")) << c.Message;
  }
}

} // namespace
