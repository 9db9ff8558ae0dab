// A course folder for the check's tests: a temporary folder as drive C: (current, and the home
// directory), holding the demo course and the program's data files when asked, and the
// independent tools that break a copy of it the way users' programs do.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program_state.h"
#include "check/course_check.h"
#include "common/shared_state.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "tests/support/e2e.h"
#include "tests/support/machine.h"
#include "tests/support/program_state.h"

namespace course_fixture {

namespace fs = std::filesystem;

inline fs::path demo_dir() {
  return fs::path(BUILD_DIR) / "data" / "demo";
}
inline fs::path data_dir() {
  return fs::path(BUILD_DIR) / "data" / "files";
}

struct Course {
  // The demo course with the program's data files beside it (as the demo workspace has them),
  // or an empty folder.
  explicit Course(bool demo = true) {
    if (demo) {
      for (const fs::path &from : {demo_dir(), data_dir()})
        for (const auto &entry : fs::directory_iterator(from))
          fs::copy_file(entry.path(), Dir.Path / entry.path().filename(),
                        fs::copy_options::skip_existing);
    }
    test_kit::boot({.Drives = {{'C', Dir.Path}}, .Program = test_kit::tessera_state()});
  }
  ~Course() { dos::reset_machine(); }
  Course(const Course &) = delete;
  Course &operator=(const Course &) = delete;

  fs::path at(const std::string &name) const { return Dir.Path / name; }
  tessera::CourseReport check(tessera::CheckOptions options = {}) const {
    if (options.Folder.empty())
      options.Folder = "C:\\";
    return tessera::check_course(options);
  }

  e2e::TempDir Dir;
};

// Runs a shell command line; true when it succeeded.
inline bool run(const std::string &command) {
  return std::system(command.c_str()) == 0;
}
inline std::string quoted(const fs::path &p) {
  return "'" + p.string() + "'";
}

// The picture as ImageMagick writes it back after a round trip through PNG: the same pixels in
// the same colours, its palette trimmed to the colours used and reordered.
inline bool imagemagick_round_trip(const fs::path &picture) {
  const fs::path png = picture.string() + ".png";
  const bool ok = run("/usr/bin/convert " + quoted(picture) + " " + quoted(png)) &&
                  run("/usr/bin/convert " + quoted(png) + " " + quoted(picture));
  fs::remove(png);
  return ok;
}

// Pillow runs `code` with `a` and `b` bound to the two paths.
inline bool pillow(const std::string &code, const fs::path &a, const fs::path &b = {}) {
  return run("/usr/bin/python3 -c \"from PIL import Image; a, b = '" + a.string() + "', '" +
             b.string() + "'; " + code + "\"");
}

} // namespace course_fixture
