// The settings file: $XDG_CONFIG_HOME/tessera/tessera.conf (~/.config/tessera/ without it), INI
// style, read by window runs of both programs:
//
//   [drives]              host folders of the drives, as TESSERA_DRIVE_x gives them
//   C = ~/golf/course
//   [window]
//   scaler = sharp        sharp, integer or nearest
//   fullscreen = no       yes or no
//   width = 960           the window's size and position (in a window, not full screen)
//   height = 720
//   x = 480
//   y = 180
//   screenshots = ~/Pictures   where F12 saves (default: the folder the program started in)
//   renderer = auto       auto, software or accelerated (how the window draws)
//
// "~/" stands for the home folder. The environment wins over the file: TESSERA_DRIVE_x for
// drive x, TESSERA_SCALER for the scaler. At a normal end the window writes back only its own
// values (scaler, fullscreen, width, height, x, y) and only those that are new or changed, each
// on its own line, every other line left as the user wrote it.
#pragma once

#include "platform/private/scaler.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// How the window draws: `auto` takes the accelerated renderer unless that is itself drawn by
// the processor (a software OpenGL), where SDL's software renderer costs far less memory and
// time; `software` and `accelerated` take that one.
enum class RendererChoice { Auto, Software, Accelerated };
std::optional<RendererChoice> parse_renderer(std::string_view name);

struct WindowSettings {
  Scaler ScalerKind = Scaler::Sharp;
  bool Fullscreen = false;
  std::optional<int> Width, Height;  // the size in a window
  std::optional<int> X, Y;           // the position in a window
  std::filesystem::path Screenshots; // empty: the folder the program started in
  RendererChoice Renderer = RendererChoice::Auto;
  std::filesystem::path File;            // where the window's values go back (empty: nowhere)
  std::set<std::string> InFile;          // window keys the file holds
  std::set<std::string> FromEnvironment; // window keys a variable set for this run
  std::vector<std::string> Problems;     // as Settings::Problems, for the window to show
};

struct Settings {
  std::map<char, std::filesystem::path> Drives;
  WindowSettings Window;
  // What was not taken from the file, one message each ("FILE line 3: x = 99999: ...; the
  // default is taken"); the program starts all the same.
  std::vector<std::string> Problems;
};

// The most a settings file may hold; a larger one is not read.
constexpr std::size_t MOST_SETTINGS_BYTES = 64 * 1024;

// The settings file's place; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::filesystem::path settings_file();

// Reads the file (a missing file gives the defaults), then applies TESSERA_SCALER. A line it
// cannot use (a bad value, an unknown key) leaves its key at the default; a file it cannot or
// will not read (not a regular file, larger than MOST_SETTINGS_BYTES) gives every default and
// is not written back (File stays empty). Each goes into Problems, naming the file and the line;
// it never hangs on a pipe or a device. A bad TESSERA_SCALER: SetupError.
Settings read_settings(const std::filesystem::path &file);

// The window's values worth writing back: those changed during the run, and those the file does
// not hold yet that no variable set (a one-run choice such as TESSERA_SCALER is not kept).
std::map<std::string, std::string> window_values_to_keep(const WindowSettings &start,
                                                         const WindowSettings &now);

// Writes `values` into the [window] section of the file: a key's last line is replaced, a new
// key goes at the end of the section, a missing section (or file, or folder) is made. Written as
// a new file that replaces the old one whole; a file that is not a regular one (or a link to
// one), or is larger than MOST_SETTINGS_BYTES, is left as it is. Returns an empty string, or why
// it failed.
std::string write_window_values(const std::filesystem::path &file,
                                const std::map<std::string, std::string> &values);

} // namespace dos
