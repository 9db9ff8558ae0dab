// The machine every fuzz target runs on. Drive C: lies on a folder in memory (under /dev/shm, a
// tmpfs, or TESSERA_FUZZ_DIR when set), made once per process and removed when it ends; beside
// it lie a folder outside every drive (for links that lead out) and the printer file. At each
// input the machine is put back to power-on state with a headless host playing the target's key
// script and drive C: current. Input files are
// written with plain system calls, so the DOS layer under test sees them as a user's files.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/private/dos_internal.h"
#include "tests/support/machine.h"
#include "tests/support/temp_folder.h"

namespace fuzz {

namespace fs = std::filesystem;

// Ends the run as a crash, so that libFuzzer keeps the input: a broken property.
[[noreturn]] inline void violated(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "property violated: %.*s %.*s\n", int(what.size()), what.data(),
               int(detail.size()), detail.data());
  std::abort();
}

struct Place {
  test_kit::TempFolder Own{"tessera-fuzz-", test_kit::memory_parent("TESSERA_FUZZ_DIR")};
  fs::path Base = Own.Path;            // the process's own folder
  fs::path Drive = Base / "c";         // drive C:
  fs::path Outside = Base / "outside"; // a folder no drive maps
  Place() {
    fs::create_directory(Drive);
    fs::create_directory(Outside);
    // The printer appends to a file beside the drive.
    ::setenv("TESSERA_PRINTER", (Base / "LPT1.PRN").c_str(), 1);
  }
};

inline const Place &place() {
  static const Place p;
  return p;
}
inline const fs::path &drive() {
  return place().Drive;
}
inline const fs::path &outside() {
  return place().Outside;
}

// Writes a host file with the bytes given (replacing it); false when the host refuses (a name too
// long, a folder in the way).
inline bool try_put_file(const fs::path &path, std::span<const uint8_t> bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0)
    return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0)
      break;
    done += std::size_t(n);
  }
  ::close(fd);
  return done == bytes.size();
}
// The same for the files a target sets up, which must be written.
inline void put_file(const fs::path &path, std::span<const uint8_t> bytes) {
  if (!try_put_file(path, bytes))
    violated("cannot write", path.string());
}
inline void put_file(const fs::path &path, std::string_view text) {
  put_file(path, std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}
inline void put_file(const fs::path &path, const uint8_t *data, std::size_t size) {
  put_file(path, std::span(data, size));
}

// The machine for the next input, with C:\ current: the files closed, the key buffer empty and a
// host playing `script`. The display stays as the last input left it (each target sets the mode
// it needs) and so does the program state (each target resets what its reader uses);
// `power_on` also puts the display, the drives and the clean-ups back to their power-on state,
// for a target that runs a whole program.
inline void start(std::string_view script = "", bool power_on = false) {
  const Place &p = place();
  if (power_on) {
    test_kit::boot({.Script = std::string(script), .Drives = {{'C', p.Drive}}});
  } else if (!dos::drive_mapped('C')) {
    dos::set_host(dos::make_headless_host(script));
    dos::map_drive('C', p.Drive);
  } else {
    dos::abandon_all_files();
    dos::clear_key_buffer();
    dos::set_host(dos::make_headless_host(script));
  }
  dos::change_drive('C');
  if (!dos::change_directory("C:\\"))
    violated("drive C: is gone", p.Drive.string());
}

// Ends an input: whatever is still open is closed without raising errors, and the DOS name table
// of the drive's folder is dropped (`all_folders`: the drive is unmapped, which drops the tables
// of every folder, and the folders swept of temporaries are forgotten, for a target that works on
// a tree it makes afresh, whose folders are new ones each time). An input then frees what it
// allocated, and libFuzzer's leak check (which runs whenever an input allocates more than it
// frees, and gives up after a thousand such inputs without a leak) stays for the leaks it is
// meant for.
inline void finish(bool all_folders = false) {
  dos::abandon_all_files();
  if (all_folders) {
    dos::unmap_all_drives();
    dos::forget_swept_folders();
  } else if (int dir = ::open(drive().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    dos::folder_changed(dir);
    ::close(dir);
  }
}

// The printer file starts empty (for a target whose commands print).
inline void clear_printer() {
  ::unlink((place().Base / "LPT1.PRN").c_str());
}

// Whether a host path lies in drive C:'s folder once every link on its existing part is
// followed (the folder itself counts). A path below the folder without ".." whose existing
// part holds no link is inside as it stands; any other is resolved in full.
inline bool inside_drive(const fs::path &host) {
  fs::path rel = host.lexically_relative(drive());
  if (rel.empty() || *rel.begin() == "..")
    return false;
  auto resolved_inside = [&] {
    std::error_code ec;
    fs::path real_rel = fs::weakly_canonical(host, ec).lexically_relative(drive());
    return !ec && !real_rel.empty() && *real_rel.begin() != "..";
  };
  fs::path p = drive();
  for (const fs::path &piece : rel) {
    if (piece == ".")
      continue;
    if (piece == "..")
      return resolved_inside();
    struct stat st {};
    if (::lstat((p /= piece).c_str(), &st) != 0)
      return errno == ENOENT ? true : resolved_inside(); // what follows does not exist yet
    if (S_ISLNK(st.st_mode))
      return resolved_inside();
  }
  return true;
}

// The entries below a host folder with their kinds, sizes and times, one a line, links not
// followed: equal snapshots mean nothing below it changed.
inline std::string snapshot(const fs::path &folder) {
  std::string out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0)
      continue;
    out += it->path().string() + ' ' + std::to_string(st.st_mode) + ' ' +
           std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec) + '\n';
  }
  return out;
}

// Removes everything below a host folder (links themselves, not what they lead to), with plain
// system calls: the path targets clear the drive at most inputs.
inline void clear_folder(int dir_fd) {
  DIR *dir = ::fdopendir(dir_fd);
  if (dir == nullptr) {
    ::close(dir_fd);
    return;
  }
  while (const dirent *e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
      continue;
    if (::unlinkat(dirfd(dir), e->d_name, 0) == 0)
      continue;
    const int sub =
        ::openat(dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub >= 0) {
      clear_folder(sub);
      ::unlinkat(dirfd(dir), e->d_name, AT_REMOVEDIR);
    }
  }
  ::closedir(dir);
}

inline void clear_drive() {
  clear_folder(::open(drive().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The first `limit` pieces of the input cut at `separator` (what follows them is not used).
inline std::vector<std::string_view> pieces(std::string_view text, char separator,
                                            std::size_t limit) {
  std::vector<std::string_view> out;
  while (out.size() < limit) {
    std::size_t cut = text.find(separator);
    out.push_back(text.substr(0, cut));
    if (cut == std::string_view::npos)
      break;
    text.remove_prefix(cut + 1);
  }
  return out;
}

inline std::string_view as_text(const uint8_t *data, std::size_t size) {
  return {reinterpret_cast<const char *>(data), size};
}

} // namespace fuzz
