// tessera's real window under Xvfb, driven with xdotool as a user would: the ways of ending it
// from outside (close request, window destroyed), the dialog that guards unsaved palette changes
// answered each way, the title's notes for F12 and the scaler key, and the settings the window
// writes back; under a window manager (openbox) the ends, the place kept across starts, the
// minimum size and the icon. The steps are in window_e2e.sh; skipped where xvfb-run or xdotool
// (or for the window manager's cases openbox) is missing.
#include "tests/support/e2e.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build looks for memory errors only: the X, desktop bus and OpenGL libraries that
// SDL loads (and unloads) keep allocations the leak check would report as the program's.
#define SANITIZER_ENV "ASAN_OPTIONS=detect_leaks=0 "
#else
#define SANITIZER_ENV ""
#endif

std::string slurp(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

bool tools_present() {
  return std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && "
                     "command -v xwininfo >/dev/null") == 0;
}

class WindowEnd : public ::testing::Test {
protected:
  void SetUp() override {
    if (!tools_present())
      GTEST_SKIP() << "xvfb-run, xdotool or xwininfo missing";
    fs::create_directories(drive());
    fs::create_directories(config());
    e2e::install_data_files(drive());
    for (const auto &entry : fs::directory_iterator(fs::path(BUILD_DIR) / "data" / "demo"))
      fs::copy_file(entry.path(), drive() / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    PaletteBefore = e2e::read_file(drive() / "COURSE.PRC");
  }

  fs::path drive() const { return Work.Path / "c"; }
  fs::path config() const { return Work.Path / "config" / "tessera"; }
  fs::path config_file() const { return config() / "tessera.conf"; }

  // Runs one case of window_e2e.sh on its own X server; returns the outcome's lines.
  std::vector<std::string> run(const std::string &name) {
    std::random_device rd;
    int server = 200 + static_cast<int>(rd() % 700); // xvfb-run -a goes up from there
    std::string command =
        std::string(SANITIZER_ENV) + "timeout 180 xvfb-run -a -n " + std::to_string(server) +
        " -s '-screen 0 1280x1024x24' bash '" SOURCE_DIR "/tests/platform/window_e2e.sh' " + name +
        " '" TESSERA_BIN "' '" + Work.Path.string() + "' '" X11_CLOSE_BIN "' >'" +
        (Work.Path / "xvfb.log").string() + "' 2>&1";
    int rc = std::system(command.c_str());
    EXPECT_EQ(rc, 0) << slurp(Work.Path / "xvfb.log");
    Err = slurp(Work.Path / "stderr");
    return lines_of(slurp(Work.Path / "outcome"));
  }

  e2e::TempDir Work;
  std::vector<uint8_t> PaletteBefore;
  std::string Err;
};

TEST_F(WindowEnd, CloseRequestIsANormalEndThatKeepsTheWindowSettings) {
  fs::create_directories(Work.Path / "d");
  const std::string user = "# kept as written\n[drives]\nD = " + (Work.Path / "d").string() +
                           "  ; art\n[window]\nscaler = sharp\n";
  e2e::write_text(config_file(), user);
  EXPECT_EQ(run("close-request"), std::vector<std::string>{"status 0"});
  EXPECT_EQ(Err, "");
  // The user's lines stay; the window's size and place are added to its section (the scaler,
  // unchanged, is not written again).
  std::string kept = slurp(config_file());
  EXPECT_EQ(kept.substr(0, user.size()), user);
  EXPECT_EQ(kept.substr(user.size()), "fullscreen = no\nheight = 720\nwidth = 960\nx = 160\n"
                                      "y = 152\n");
  EXPECT_EQ(e2e::read_file(drive() / "COURSE.PRC"), PaletteBefore);
}

// A settings file the window cannot take whole does not stop the start: a line out of range and
// a drive whose folder is gone keep their defaults, a named pipe is not read (nor waited on);
// each says why on standard error and in a box over the window, and the program runs on.
TEST_F(WindowEnd, SettingsItCannotUseAreShownAndTheWindowStartsWithTheDefaults) {
  e2e::write_text(config_file(),
                  "[drives]\nD = " + (Work.Path / "gone").string() + "\n[window]\nx = 99999\n");
  EXPECT_EQ(run("settings-problems"),
            (std::vector<std::string>{"settings box", "running", "status 0"}));
  EXPECT_EQ(Err, config_file().string() +
                     " line 4: x = 99999: a window position in pixels on a display, from -32768 "
                     "to 32767; the default is taken\n" +
                     config_file().string() + ": drive D: folder does not exist: " +
                     (Work.Path / "gone").string() + "; the drive is not mapped\n");

  fs::remove(config_file());
  ASSERT_EQ(::mkfifo(config_file().c_str(), 0600), 0);
  EXPECT_EQ(run("settings-problems"),
            (std::vector<std::string>{"settings box", "running", "status 0"}));
  EXPECT_EQ(Err, config_file().string() + ": a named pipe, not a file; the defaults are taken\n");
  EXPECT_EQ(fs::status(config_file()).type(), fs::file_type::fifo) << "not written back over";
}

TEST_F(WindowEnd, DestroyedWindowIsANormalEndThatLeavesNoStash) {
  // The stash is kept in memory: no stash file appears while the prompt is up, or after.
  EXPECT_EQ(run("destroyed-in-prompt"), std::vector<std::string>{"status 0"});
  EXPECT_EQ(Err, "");
  EXPECT_FALSE(fs::exists(drive() / "TVRAKV.VID"));
}

// The palette file's last 768 bytes, with colour 0's red two steps up, as R R leaves it.
std::vector<uint8_t> edited(std::vector<uint8_t> palette_file) {
  uint8_t &red = palette_file[palette_file.size() - 768];
  for (int i = 0; i < 2; ++i)
    red = red >= 63 ? 0 : red + 1;
  return palette_file;
}

// The menu, the picker and the editor by the mouse in the window: the clicked cell's colour is
// the one the keys change and the save writes.
TEST_F(WindowEnd, MouseChoosesTheFileAndTheColourThatTheKeysEdit) {
  EXPECT_EQ(run("mouse-edit"), std::vector<std::string>{"status 0"});
  EXPECT_EQ(Err, "");
  std::vector<uint8_t> expected = PaletteBefore;
  uint8_t &red = expected[expected.size() - 768 + 3 * 37];
  red = static_cast<uint8_t>((red + 2) % 64);
  EXPECT_EQ(e2e::read_file(drive() / "COURSE.PRC"), expected);
}

TEST_F(WindowEnd, UnsavedPaletteAnsweredSaveIsSavedThenEnds) {
  EXPECT_EQ(run("unsaved-save"), (std::vector<std::string>{"dialog", "status 0"}));
  EXPECT_EQ(Err, "");
  EXPECT_EQ(e2e::read_file(drive() / "COURSE.PRC"), edited(PaletteBefore));
}

TEST_F(WindowEnd, UnsavedPaletteGoBackKeepsTheEditorAndDiscardEnds) {
  EXPECT_EQ(run("unsaved-back-then-discard"),
            (std::vector<std::string>{"dialog", "running", "dialog", "status 0"}));
  EXPECT_EQ(Err, "");
  EXPECT_EQ(e2e::read_file(drive() / "COURSE.PRC"), PaletteBefore);
}

TEST_F(WindowEnd, SaveThatFailsSaysWhyAndGoesBack) {
  EXPECT_EQ(run("unsaved-save-fails"),
            (std::vector<std::string>{"dialog", "error box", "running", "dialog", "status 0"}));
  EXPECT_EQ(Err, "");
  // The palette file was gone: nothing made in its place.
  EXPECT_FALSE(fs::exists(drive() / "COURSE.PRC"));
}

TEST_F(WindowEnd, TitleNamesTheFileAndItsUnsavedMarkWhichUndoTakesAway) {
  EXPECT_EQ(run("editor-title-undo-and-text"),
            (std::vector<std::string>{"title tessera - COURSE.PRC", "title tessera - COURSE.PRC *",
                                      "title tessera - COURSE.PRC", "status 0"}));
  EXPECT_EQ(Err, "");
  EXPECT_EQ(e2e::read_file(drive() / "COURSE.PRC"), PaletteBefore);
  // Colour 1's description ("Interface blue") typed over in the window: the code page 437
  // letters as their codes; the euro sign gave no key, so the 7th character is still its own.
  const std::string cdt = slurp(drive() / "COURSE.CDT");
  const std::size_t second = cdt.find("\r\n") + 2;
  EXPECT_EQ(cdt.substr(second, 7), "Gr\x81\xE1"
                                   "e a");
}

TEST_F(WindowEnd, ACopiedColourPastesThroughTheDesktopsClipboard) {
  EXPECT_EQ(run("clipboard-copy-paste"), (std::vector<std::string>{"dialog", "status 0"}));
  std::vector<uint8_t> expected = PaletteBefore;
  const std::size_t first = expected.size() - 768;
  std::copy_n(expected.begin() + static_cast<std::ptrdiff_t>(first), 3,
              expected.begin() + static_cast<std::ptrdiff_t>(first + 3));
  EXPECT_NE(expected, PaletteBefore);
  EXPECT_EQ(e2e::read_file(drive() / "COURSE.PRC"), expected);
}

TEST_F(WindowEnd, TitleNamesTheScreenshotAndTheScaler) {
  fs::path shots = Work.Path / "shots";
  fs::create_directories(shots);
  e2e::write_text(config_file(), "[window]\nscreenshots = " + shots.string() + "\n");
  fs::path snap = shots / "SNAP0001.PNG";
  EXPECT_EQ(
      run("screenshot-and-scaler"),
      (std::vector<std::string>{"title tessera - saved " + snap.string(),
                                "title tessera - scaler integer", "title tessera", "status 0"}));
  // The screen's own pixels, whatever the scaler: a 320x200 picture.
  std::vector<uint8_t> png = e2e::read_file(snap);
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ((png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19]), 320);
  EXPECT_EQ((png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23]), 200);
  // The scaler stepped during the run is kept.
  EXPECT_NE(slurp(config_file()).find("\nscaler = integer\n"), std::string::npos);

  // A screenshot folder that is not there: the title says so, nothing is written.
  fs::path missing = Work.Path / "no-such-folder";
  e2e::write_text(config_file(), "[window]\nscreenshots = " + missing.string() + "\n");
  std::vector<std::string> outcome = run("screenshot-and-scaler");
  ASSERT_EQ(outcome.size(), 4u);
  EXPECT_EQ(outcome[0], "title tessera - screenshot not saved: no folder " + missing.string());
  EXPECT_EQ(outcome[3], "status 0");
  EXPECT_FALSE(fs::exists(missing));
}

// The largest difference of one channel between two pictures of the same size (Pillow reads
// them), or -1 when they cannot be compared.
int largest_difference(const fs::path &a, const fs::path &b) {
  const std::string command =
      "/usr/bin/python3 -c \"import sys; from PIL import Image, ImageChops; "
      "a, b = (Image.open(p).convert('RGB') for p in sys.argv[1:]); "
      "sys.exit(100 + max(e[1] for e in ImageChops.difference(a, b).getextrema()) "
      "if a.size == b.size else 99)\" '" +
      a.string() + "' '" + b.string() + "'";
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) && WEXITSTATUS(rc) >= 100 ? WEXITSTATUS(rc) - 100 : -1;
}

TEST_F(WindowEnd, SoftwareRendererShowsTheAcceleratedPictureWithoutLoadingOpenGL) {
  if (std::system("command -v import >/dev/null && /usr/bin/python3 -c 'import PIL' "
                  "2>/dev/null") != 0)
    GTEST_SKIP() << "ImageMagick's import or Pillow missing";
  // The default under a virtual display, whose OpenGL the processor draws, loads none.
  EXPECT_EQ(run("picture"), std::vector<std::string>{"status 0"});
  const fs::path shots = Work.Path / "software";
  fs::create_directories(shots);
  for (const char *screen : {"text-screen.png", "palette-editor.png"})
    fs::rename(Work.Path / screen, shots / screen);
  e2e::write_text(config_file(), "[window]\nrenderer = accelerated\n");
  const std::vector<std::string> accelerated = run("picture");
  if (accelerated.empty() || accelerated.front() != "opengl loaded")
    GTEST_SKIP() << "no OpenGL renderer on this display";
  // The sharp scaler's picture (960x720: three times over, then a linear step down the rows)
  // within one level per channel of the one the OpenGL renderer draws.
  for (const char *screen : {"text-screen.png", "palette-editor.png"}) {
    const int difference = largest_difference(shots / screen, Work.Path / screen);
    EXPECT_GE(difference, 0) << screen;
    EXPECT_LE(difference, 1) << screen;
  }
}

bool window_manager_present() {
  return std::system("command -v openbox >/dev/null && command -v xprop >/dev/null") == 0;
}

#define NEEDS_WINDOW_MANAGER()                                                                     \
  if (!window_manager_present())                                                                   \
  GTEST_SKIP() << "openbox or xprop missing"

// The value of `key` in the settings file's text, or "" when it has none.
std::string setting(const std::string &text, const std::string &key) {
  for (const std::string &line : lines_of(text))
    if (line.rfind(key + " = ", 0) == 0)
      return line.substr(key.size() + 3);
  return "";
}

TEST_F(WindowEnd, SignalsEndTheProgramWithinASecondEvenInTheCloseDialog) {
  // SIGTERM while the dialog asks about unsaved changes: the end comes at once, nothing saved.
  if (window_manager_present()) {
    EXPECT_EQ(run("wm-signal-in-dialog"), (std::vector<std::string>{"dialog", "status 0"}));
    EXPECT_EQ(Err, "");
    EXPECT_EQ(e2e::read_file(drive() / "COURSE.PRC"), PaletteBefore);
  }
  // SIGINT at a prompt, with the screen stashed: a normal end, the stash gone.
  EXPECT_EQ(run("signal-in-prompt"), std::vector<std::string>{"status 0"});
  EXPECT_EQ(Err, "");
  EXPECT_FALSE(fs::exists(drive() / "TVRAKV.VID"));
}

TEST_F(WindowEnd, SaveWhileTheColourBlinksSavesTheRealColour) {
  EXPECT_EQ(run("save-during-blink"), (std::vector<std::string>{"dialog", "status 0"}));
  EXPECT_EQ(e2e::read_file(drive() / "COURSE.PRC"), edited(PaletteBefore));
}

TEST_F(WindowEnd, DestroyedUnderAWindowManagerEndsWithinASecond) {
  NEEDS_WINDOW_MANAGER();
  EXPECT_EQ(run("wm-destroyed"), std::vector<std::string>{"status 0"});
  EXPECT_EQ(Err, "");
  // The clean-ups ran: the window's settings were kept.
  EXPECT_NE(setting(slurp(config_file()), "width"), "");
}

// Each start also goes to full screen and back before it closes.
TEST_F(WindowEnd, FramedWindowOpensWhereItClosedWithItsIconAndMinimumSize) {
  NEEDS_WINDOW_MANAGER();
  e2e::write_text(config_file(), "[window]\nx = 160\ny = 180\n");
  for (int start = 0; start < 5; ++start) {
    EXPECT_EQ(run("wm-place"), (std::vector<std::string>{"icon", "size 320x240", "status 0"}))
        << "start " << start;
    const std::string kept = slurp(config_file());
    EXPECT_EQ(setting(kept, "x"), "160") << "start " << start << "\n" << kept;
    EXPECT_EQ(setting(kept, "y"), "180") << "start " << start << "\n" << kept;
  }
}

} // namespace
