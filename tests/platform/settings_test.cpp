// The settings file: what it sets, the lines it refuses, what the window writes back into it
// (and what it leaves as the user wrote it), and the variables that win over it.
#include "platform/drives.h"
#include "platform/host.h"
#include "platform/private/dos_internal.h"
#include "platform/private/settings.h"
#include "tests/support/e2e.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets an environment variable for the life of the object.
struct Env {
  Env(const char *name, const std::string &value) : Name(name) {
    if (const char *old = std::getenv(name))
      Old = old;
    setenv(name, value.c_str(), 1);
  }
  ~Env() {
    if (Old)
      setenv(Name, Old->c_str(), 1);
    else
      unsetenv(Name);
  }
  const char *Name;
  std::optional<std::string> Old;
};

TEST(Settings, ReadsEveryKey) {
  e2e::TempDir dir;
  Env home("HOME", dir.Path.string());
  Env no_scaler("TESSERA_SCALER", "");
  fs::path file = dir.Path / "tessera.conf";
  e2e::write_text(file, "; kept by hand\n"
                        "[drives]\n"
                        "C = /srv/golf ; the course\n"
                        "d = ~/art\n"
                        "[Window]\n"
                        "  Scaler = Integer\n"
                        "  fullscreen = yes\n"
                        "  width = 1200\n"
                        "  height = 900\n"
                        "  x = -10\n"
                        "  y = 40\n"
                        "  screenshots = ~/shots\n"
                        "  renderer = Software\n");
  dos::Settings s = dos::read_settings(file);
  EXPECT_EQ(s.Drives.size(), 2u);
  EXPECT_EQ(s.Drives['C'], fs::path("/srv/golf"));
  EXPECT_EQ(s.Drives['D'], dir.Path / "art");
  const dos::WindowSettings &w = s.Window;
  EXPECT_EQ(w.ScalerKind, dos::Scaler::Integer);
  EXPECT_TRUE(w.Fullscreen);
  EXPECT_EQ(w.Width, 1200);
  EXPECT_EQ(w.Height, 900);
  EXPECT_EQ(w.X, -10);
  EXPECT_EQ(w.Y, 40);
  EXPECT_EQ(w.Screenshots, dir.Path / "shots");
  EXPECT_EQ(w.Renderer, dos::RendererChoice::Software);
  EXPECT_EQ(w.File, file);
  EXPECT_EQ(w.InFile, (std::set<std::string>{"scaler", "fullscreen", "width", "height", "x", "y"}));

  // No file at all: the defaults.
  dos::Settings none = dos::read_settings(dir.Path / "missing.conf");
  EXPECT_TRUE(none.Drives.empty());
  EXPECT_EQ(none.Window.ScalerKind, dos::Scaler::Sharp);
  EXPECT_FALSE(none.Window.Fullscreen);
  EXPECT_FALSE(none.Window.Width);
  EXPECT_EQ(none.Window.Renderer, dos::RendererChoice::Auto);
  EXPECT_TRUE(none.Window.InFile.empty());
}

// A line it cannot use leaves its key at the default and says why, naming the line; the lines
// around it are taken. The program starts all the same.
TEST(Settings, ALineItCannotUseLeavesItsKeyAtTheDefault) {
  e2e::TempDir dir;
  Env no_scaler("TESSERA_SCALER", "");
  struct Bad {
    const char *Text;
    int Line;
    const char *Why;
  } cases[] = {
      {"[window]\nscaler = smooth\n", 2, "scaler is sharp, integer or nearest"},
      {"[window]\nfullscreen = maybe\n", 2, "fullscreen is yes or no"},
      {"[window]\n\nwidth = 100\n", 3, "width = 100: a window size in pixels, from 320 to 16384"},
      {"[window]\nx = 99999\n", 2,
       "x = 99999: a window position in pixels on a display, from -32768 to 32767"},
      {"[window]\ny = left\n", 2,
       "y = left: a window position in pixels on a display, from -32768 to 32767"},
      {"[window]\nzoom = 2\n", 2, "unknown key zoom in [window]"},
      {"[window]\nrenderer = opengl\n", 2, "renderer is auto, software or accelerated"},
      {"[window]\nscreenshots = shots\n", 2, "screenshots: a full folder name is needed"},
      {"[drives]\nB = /tmp\n", 2, "drives are C to Z, not B"},
      {"[drives]\nC = course\n", 2, "drive C: a full folder name is needed"},
      {"[sound]\nbeep = yes\n", 2, "unknown section [sound]"},
      {"scaler = sharp\n", 1, "scaler stands before any [section]"},
      {"[window]\nscaler sharp\n", 2, "line not understood"},
  };
  for (const Bad &b : cases) {
    SCOPED_TRACE(b.Text);
    fs::path file = dir.Path / "tessera.conf";
    // The good line after the bad one is still taken.
    e2e::write_text(file, std::string(b.Text) + "[window]\nheight = 500\n");
    const dos::Settings s = dos::read_settings(file);
    EXPECT_EQ(s.Problems,
              std::vector<std::string>{file.string() + " line " + std::to_string(b.Line) + ": " +
                                       b.Why + "; the default is taken"});
    EXPECT_EQ(s.Window.Problems, s.Problems) << "for the window to show";
    EXPECT_TRUE(s.Drives.empty());
    EXPECT_EQ(s.Window.ScalerKind, dos::Scaler::Sharp);
    EXPECT_FALSE(s.Window.Fullscreen);
    EXPECT_FALSE(s.Window.Width || s.Window.X || s.Window.Y);
    EXPECT_TRUE(s.Window.Screenshots.empty());
    EXPECT_EQ(s.Window.Height, 500);
    EXPECT_EQ(s.Window.File, file) << "the window's values still go back";
  }
}

// A settings file that is no regular file of a settings file's size is not read (without
// hanging on a pipe or a device): every default, the reason, and nothing written back over it.
TEST(Settings, AFileThatIsNotASettingsFileGivesTheDefaults) {
  e2e::TempDir dir;
  Env no_scaler("TESSERA_SCALER", "");
  const fs::path fifo = dir.Path / "fifo.conf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.Path / "zero.conf");
  fs::create_symlink(fifo, dir.Path / "to-fifo.conf");
  fs::create_directory(dir.Path / "folder.conf");
  const std::string large = "[window]\nwidth = 800\n" + std::string(dos::MOST_SETTINGS_BYTES, ';');
  e2e::write_text(dir.Path / "large.conf", large);
  const struct {
    const char *Name;
    std::string Why;
  } cases[] = {
      {"fifo.conf", "a named pipe, not a file"},
      {"to-fifo.conf", "a named pipe, not a file"},
      {"zero.conf", "a device, not a file"},
      {"folder.conf", "a folder, not a file"},
      {"large.conf",
       std::to_string(large.size()) + " bytes, more than a settings file holds (at most 65536)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path file = dir.Path / c.Name;
    const dos::Settings s = dos::read_settings(file);
    EXPECT_EQ(s.Problems,
              std::vector<std::string>{file.string() + ": " + c.Why + "; the defaults are taken"});
    EXPECT_FALSE(s.Window.Width);
    EXPECT_TRUE(s.Window.File.empty()) << "nothing goes back over it";
    // Asked to all the same, the writer leaves it as it is.
    EXPECT_EQ(dos::write_window_values(file, {{"x", "5"}}), c.Why);
  }
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink(dir.Path / "zero.conf"));
  EXPECT_EQ(fs::file_size(dir.Path / "large.conf"), large.size());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path), fs::directory_iterator()), 5)
      << "no scratch file left";
}

TEST(Settings, VariablesWinOverTheFile) {
  e2e::TempDir dir;
  fs::path file = dir.Path / "tessera.conf";
  fs::create_directories(dir.Path / "c");
  fs::create_directories(dir.Path / "d");
  fs::create_directories(dir.Path / "e");
  e2e::write_text(file, "[window]\nscaler = nearest\n");
  {
    Env scaler("TESSERA_SCALER", "integer");
    dos::Settings s = dos::read_settings(file);
    EXPECT_EQ(s.Window.ScalerKind, dos::Scaler::Integer);
    EXPECT_EQ(s.Window.FromEnvironment, std::set<std::string>{"scaler"});
  }
  {
    Env scaler("TESSERA_SCALER", "blurry");
    EXPECT_THROW(dos::read_settings(file), dos::SetupError);
  }

  // Drives: a variable wins for its letter, the file gives the others.
  fs::path old_cwd = fs::current_path();
  fs::current_path(dir.Path / "c");
  {
    Env c("TESSERA_DRIVE_C", (dir.Path / "c").string());
    dos::init_drives_from_environment({{'C', dir.Path / "e"}, {'D', dir.Path / "d"}});
    EXPECT_EQ(dos::drive_root('C'), fs::canonical(dir.Path / "c"));
    EXPECT_EQ(dos::drive_root('D'), fs::canonical(dir.Path / "d"));
    EXPECT_FALSE(dos::drive_mapped('E'));
    std::string message;
    try {
      dos::init_drives_from_environment({{'D', dir.Path / "missing"}});
    } catch (const dos::SetupError &e) {
      message = e.what();
    }
    EXPECT_EQ(message, "drive D: folder does not exist: " + (dir.Path / "missing").string() +
                           " (in the settings file)");
  }
  fs::current_path(old_cwd);
  dos::reset_machine();
}

TEST(Settings, KeepsOnlyWhatTheRunChangedOrTheFileLacks) {
  dos::WindowSettings start;
  start.ScalerKind = dos::Scaler::Integer;
  start.Width = 960;
  start.Height = 720;
  start.InFile = {"scaler", "width", "height"};
  start.FromEnvironment = {"scaler"};

  dos::WindowSettings now = start;
  now.X = 100;
  now.Y = 50;
  // Unchanged values the file holds are not written again; a scaler a variable chose for this
  // run is not kept; the position the file lacks is.
  EXPECT_EQ(dos::window_values_to_keep(start, now),
            (std::map<std::string, std::string>{{"fullscreen", "no"}, {"x", "100"}, {"y", "50"}}));

  now.ScalerKind = dos::Scaler::Nearest; // stepped during the run: kept
  now.Width = 1000;
  now.Fullscreen = true;
  EXPECT_EQ(dos::window_values_to_keep(start, now),
            (std::map<std::string, std::string>{{"fullscreen", "yes"},
                                                {"scaler", "nearest"},
                                                {"width", "1000"},
                                                {"x", "100"},
                                                {"y", "50"}}));
}

TEST(Settings, WritesBackTheWindowsLinesOnly) {
  e2e::TempDir dir;
  fs::path file = dir.Path / "tessera.conf";
  const std::string user = "# my settings\n"
                           "[drives]\n"
                           "C = /srv/golf   ; the course\n"
                           "\n"
                           "[window]\n"
                           "scaler = integer ; crisp\n"
                           "screenshots = /tmp\n"
                           "\n"
                           "[drives]\n"
                           "D = /srv/art\n";
  e2e::write_text(file, user);
  EXPECT_EQ(dos::write_window_values(file, {{"scaler", "sharp"}, {"width", "800"}}), "");
  EXPECT_EQ(slurp(file), "# my settings\n"
                         "[drives]\n"
                         "C = /srv/golf   ; the course\n"
                         "\n"
                         "[window]\n"
                         "scaler = sharp\n"
                         "screenshots = /tmp\n"
                         "width = 800\n"
                         "\n"
                         "[drives]\n"
                         "D = /srv/art\n");
  // What it wrote reads back.
  Env no_scaler("TESSERA_SCALER", "");
  dos::Settings s = dos::read_settings(file);
  EXPECT_EQ(s.Window.Width, 800);
  EXPECT_EQ(s.Drives.size(), 2u);
  // No scratch file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir.Path))
    ++files;
  EXPECT_EQ(files, 1);

  // A file with no [window] section gets one at its end; CRLF lines stay CRLF.
  e2e::write_text(file, "[drives]\r\nC = /srv/golf\r\n");
  EXPECT_EQ(dos::write_window_values(file, {{"x", "5"}}), "");
  EXPECT_EQ(slurp(file), "[drives]\r\nC = /srv/golf\r\n\r\n[window]\r\nx = 5\r\n");

  // No file and no folder yet: both are made.
  fs::path fresh = dir.Path / "config" / "tessera" / "tessera.conf";
  EXPECT_EQ(dos::write_window_values(fresh, {{"fullscreen", "yes"}, {"scaler", "nearest"}}), "");
  EXPECT_EQ(slurp(fresh), "[window]\nfullscreen = yes\nscaler = nearest\n");

  // A file kept as a link elsewhere stays a link; its target gets the change.
  fs::path target = dir.Path / "dotfiles.conf";
  e2e::write_text(target, "[window]\nwidth = 640\n");
  fs::path link = dir.Path / "linked.conf";
  fs::create_symlink(target, link);
  EXPECT_EQ(dos::write_window_values(link, {{"width", "700"}}), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(slurp(target), "[window]\nwidth = 700\n");
}

TEST(Settings, FileInTheConfigFolder) {
  {
    Env config("XDG_CONFIG_HOME", "/home/u/conf");
    EXPECT_EQ(dos::settings_file(), fs::path("/home/u/conf/tessera/tessera.conf"));
  }
  Env config("XDG_CONFIG_HOME", "");
  Env home("HOME", "/home/u");
  EXPECT_EQ(dos::settings_file(), fs::path("/home/u/.config/tessera/tessera.conf"));
}

} // namespace
