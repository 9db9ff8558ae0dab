// The settings file: what it sets, the lines it refuses, what the window writes back into it
// (and what it leaves as the user wrote it), and the variables that win over it.
#include "platform/drives.h"
#include "platform/host.h"
#include "platform/settings.h"
#include "tests/support/e2e.h"

#include <gtest/gtest.h>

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
  Env(const char *name, const std::string &value) : name_(name) {
    if (const char *old = std::getenv(name))
      old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~Env() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  const char *name_;
  std::optional<std::string> old_;
};

TEST(Settings, ReadsEveryKey) {
  e2e::TempDir dir;
  Env home("HOME", dir.path.string());
  Env no_scaler("TESSERA_SCALER", "");
  fs::path file = dir.path / "tessera.conf";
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
                        "  screenshots = ~/shots\n");
  dos::Settings s = dos::read_settings(file);
  EXPECT_EQ(s.drives.size(), 2u);
  EXPECT_EQ(s.drives['C'], fs::path("/srv/golf"));
  EXPECT_EQ(s.drives['D'], dir.path / "art");
  const dos::WindowSettings &w = s.window;
  EXPECT_EQ(w.scaler, dos::Scaler::Integer);
  EXPECT_TRUE(w.fullscreen);
  EXPECT_EQ(w.width, 1200);
  EXPECT_EQ(w.height, 900);
  EXPECT_EQ(w.x, -10);
  EXPECT_EQ(w.y, 40);
  EXPECT_EQ(w.screenshots, dir.path / "shots");
  EXPECT_EQ(w.file, file);
  EXPECT_EQ(w.in_file,
            (std::set<std::string>{"scaler", "fullscreen", "width", "height", "x", "y"}));

  // No file at all: the defaults.
  dos::Settings none = dos::read_settings(dir.path / "missing.conf");
  EXPECT_TRUE(none.drives.empty());
  EXPECT_EQ(none.window.scaler, dos::Scaler::Sharp);
  EXPECT_FALSE(none.window.fullscreen);
  EXPECT_FALSE(none.window.width);
  EXPECT_TRUE(none.window.in_file.empty());
}

TEST(Settings, RefusesWhatItCannotUseNamingTheLine) {
  e2e::TempDir dir;
  Env no_scaler("TESSERA_SCALER", "");
  struct Bad {
    const char *text;
    int line;
    const char *why;
  } cases[] = {
      {"[window]\nscaler = smooth\n", 2, "scaler is sharp, integer or nearest"},
      {"[window]\nfullscreen = maybe\n", 2, "fullscreen is yes or no"},
      {"[window]\n\nwidth = 100\n", 3, "width is a number of pixels from 320 to 16384"},
      {"[window]\nx = left\n", 2, "x is a number of pixels"},
      {"[window]\nzoom = 2\n", 2, "unknown key zoom in [window]"},
      {"[window]\nscreenshots = shots\n", 2, "screenshots: a full folder name is needed"},
      {"[drives]\nB = /tmp\n", 2, "drives are C to Z, not B"},
      {"[drives]\nC = course\n", 2, "drive C: a full folder name is needed"},
      {"[sound]\nbeep = yes\n", 2, "unknown section [sound]"},
      {"scaler = sharp\n", 1, "scaler stands before any [section]"},
      {"[window]\nscaler sharp\n", 2, "line not understood"},
  };
  for (const Bad &b : cases) {
    fs::path file = dir.path / "tessera.conf";
    e2e::write_text(file, b.text);
    std::string message;
    try {
      dos::read_settings(file);
    } catch (const dos::SetupError &e) {
      message = e.what();
    }
    EXPECT_EQ(message, file.string() + " line " + std::to_string(b.line) + ": " + b.why) << b.text;
  }
}

TEST(Settings, VariablesWinOverTheFile) {
  e2e::TempDir dir;
  fs::path file = dir.path / "tessera.conf";
  fs::create_directories(dir.path / "c");
  fs::create_directories(dir.path / "d");
  fs::create_directories(dir.path / "e");
  e2e::write_text(file, "[window]\nscaler = nearest\n");
  {
    Env scaler("TESSERA_SCALER", "integer");
    dos::Settings s = dos::read_settings(file);
    EXPECT_EQ(s.window.scaler, dos::Scaler::Integer);
    EXPECT_EQ(s.window.from_environment, std::set<std::string>{"scaler"});
  }
  {
    Env scaler("TESSERA_SCALER", "blurry");
    EXPECT_THROW(dos::read_settings(file), dos::SetupError);
  }

  // Drives: a variable wins for its letter, the file gives the others.
  fs::path old_cwd = fs::current_path();
  fs::current_path(dir.path / "c");
  {
    Env c("TESSERA_DRIVE_C", (dir.path / "c").string());
    dos::init_drives_from_environment({{'C', dir.path / "e"}, {'D', dir.path / "d"}});
    EXPECT_EQ(dos::drive_root('C'), fs::canonical(dir.path / "c"));
    EXPECT_EQ(dos::drive_root('D'), fs::canonical(dir.path / "d"));
    EXPECT_FALSE(dos::drive_mapped('E'));
    std::string message;
    try {
      dos::init_drives_from_environment({{'D', dir.path / "missing"}});
    } catch (const dos::SetupError &e) {
      message = e.what();
    }
    EXPECT_EQ(message, "drive D: folder does not exist: " + (dir.path / "missing").string() +
                           " (in the settings file)");
  }
  fs::current_path(old_cwd);
  dos::reset_machine();
}

TEST(Settings, KeepsOnlyWhatTheRunChangedOrTheFileLacks) {
  dos::WindowSettings start;
  start.scaler = dos::Scaler::Integer;
  start.width = 960;
  start.height = 720;
  start.in_file = {"scaler", "width", "height"};
  start.from_environment = {"scaler"};

  dos::WindowSettings now = start;
  now.x = 100;
  now.y = 50;
  // Unchanged values the file holds are not written again; a scaler a variable chose for this
  // run is not kept; the position the file lacks is.
  EXPECT_EQ(dos::window_values_to_keep(start, now),
            (std::map<std::string, std::string>{{"fullscreen", "no"}, {"x", "100"}, {"y", "50"}}));

  now.scaler = dos::Scaler::Nearest; // stepped during the run: kept
  now.width = 1000;
  now.fullscreen = true;
  EXPECT_EQ(dos::window_values_to_keep(start, now),
            (std::map<std::string, std::string>{{"fullscreen", "yes"},
                                                {"scaler", "nearest"},
                                                {"width", "1000"},
                                                {"x", "100"},
                                                {"y", "50"}}));
}

TEST(Settings, WritesBackTheWindowsLinesOnly) {
  e2e::TempDir dir;
  fs::path file = dir.path / "tessera.conf";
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
  EXPECT_EQ(s.window.width, 800);
  EXPECT_EQ(s.drives.size(), 2u);
  // No scratch file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir.path))
    ++files;
  EXPECT_EQ(files, 1);

  // A file with no [window] section gets one at its end; CRLF lines stay CRLF.
  e2e::write_text(file, "[drives]\r\nC = /srv/golf\r\n");
  EXPECT_EQ(dos::write_window_values(file, {{"x", "5"}}), "");
  EXPECT_EQ(slurp(file), "[drives]\r\nC = /srv/golf\r\n\r\n[window]\r\nx = 5\r\n");

  // No file and no folder yet: both are made.
  fs::path fresh = dir.path / "config" / "tessera" / "tessera.conf";
  EXPECT_EQ(dos::write_window_values(fresh, {{"fullscreen", "yes"}, {"scaler", "nearest"}}), "");
  EXPECT_EQ(slurp(fresh), "[window]\nfullscreen = yes\nscaler = nearest\n");

  // A file kept as a link elsewhere stays a link; its target gets the change.
  fs::path target = dir.path / "dotfiles.conf";
  e2e::write_text(target, "[window]\nwidth = 640\n");
  fs::path link = dir.path / "linked.conf";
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
