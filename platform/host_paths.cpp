// Host paths of a command line through the DOS layer. Each folder a command line names is mapped
// as a drive of its own, so the DOS path of a file is its folder's drive and its name as the
// folder's listing shows it: no folder name on the way needs to be an 8.3 name, and a folder
// hidden from DOS (its name beginning with ".") can still be worked in.
#include "platform/host_paths.h"
#include "platform/private/beneath.h"
#include "platform/private/dos_internal.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/dos_names.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/real_path.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

std::string drive_text(char letter) {
  return {letter, ':', '\\'};
}

// A name of the folder that is free in DOS and on the host, for a staged output.
std::string free_staging_name(const std::string &root, const fs::path &folder) {
  for (int n = 1; n <= 99999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "TSR%05d.TMP", n);
    std::error_code ec;
    const PathInfo info = inspect(root + name);
    if (info.Error.empty() && !info.Exists &&
        fs::symlink_status(folder / name, ec).type() == fs::file_type::not_found)
      return name;
  }
  fail("Too many files");
}

} // namespace

fs::path program_folder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path{} : exe.parent_path();
}

bool is_host_file(const fs::path &path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool is_host_folder(const fs::path &path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string map_host_folder(const fs::path &folder) {
  std::error_code ec;
  struct stat st {};
  const fs::path real = real_path(folder, ec, &st);
  if (ec || !S_ISDIR(st.st_mode))
    throw SetupError("no such folder: " + folder.string());
  for (char letter = 'C'; letter <= 'Z'; ++letter)
    if (drive_mapped(letter) && drive_root(letter) == real)
      return drive_text(letter);
  const char letter = first_unmapped_drive();
  if (letter == 0)
    throw SetupError("no drive letter left for " + folder.string());
  map_drive(letter, real);
  return drive_text(letter);
}

CommandFile command_input(const fs::path &file) {
  CommandFile found;
  found.Host = file;
  std::error_code ec;
  struct stat st {};
  const fs::path real = real_path(file, ec, &st);
  if (ec || !S_ISREG(st.st_mode)) {
    found.Error = "File not found";
    return found;
  }
  const std::string root = map_host_folder(real.parent_path());
  const std::string name = listed_file_name(root, real.filename().string());
  if (name.empty()) {
    found.Error = "Bad file name";
    return found;
  }
  found.Dos = root + name;
  found.Host = real;
  return found;
}

CommandFile command_output(const fs::path &file) {
  CommandFile out;
  out.Host = file;
  const fs::path name = file.filename();
  if (name.empty() || name == "." || name == "..") {
    out.Error = "Bad file name";
    return out;
  }
  std::error_code ec;
  const fs::path parent = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  struct stat st {};
  const fs::path folder = real_path(parent, ec, &st);
  if (ec || !S_ISDIR(st.st_mode)) {
    out.Error = "Path not found";
    return out;
  }
  const fs::path target = folder / name;
  if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) {
    const fs::path real = real_path(target, ec, &st);
    if (ec || S_ISDIR(st.st_mode)) {
      out.Error = "Path/File access error";
      return out;
    }
    return command_input(real);
  }
  const std::string root = map_host_folder(folder);
  const std::string spelled = name.string();
  if (spelled[0] != '.' && normalize_83(spelled).has_value()) {
    out.Dos = root + spelled;
    // DOS finds a file whose name differs only in case, and writes that one.
    const PathInfo info = inspect(out.Dos);
    out.Host = info.Error.empty() ? info.Host : target;
    return out;
  }
  const std::string staged = free_staging_name(root, folder);
  out.Dos = root + staged;
  out.Staged = folder / staged;
  out.Host = target;
  return out;
}

std::string finish_command_output(const CommandFile &file, bool written) {
  if (file.Staged.empty())
    return "";
  std::string error;
  std::error_code ec;
  if (written && fs::is_regular_file(file.Staged, ec) &&
      std::rename(file.Staged.c_str(), file.Host.c_str()) != 0)
    error = host_error_message(errno);
  if (fs::symlink_status(file.Staged, ec).type() != fs::file_type::not_found)
    fs::remove(file.Staged, ec);
  // The name tables learn of the change through a handle of the folder.
  if (HostFd dir(::open(file.Staged.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      dir.valid())
    folder_changed(dir.get());
  return error;
}

} // namespace dos
