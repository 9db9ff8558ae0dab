/*
 * Makes writes, creations or renames fail on purpose by changing process limits, folder modes or
 * mounts, and undoes the change when the object is destroyed. ReadOnlyFolder, FullFolder and
 * BusyFile share one private mount namespace, entered by the first that needs it and kept until
 * the process ends. Their constructors report a setup failure through WhyNot instead of throwing
 * it, and Mounted tells the destructor whether there is a mount to take down. files_below takes
 * the snapshots that are compared around such a fault.
 */
#include "tests/support/faults.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "tests/support/e2e.h"

namespace faults {

namespace {

// Call this straight after the failing call: it reads errno, which a later call may overwrite.
std::string failed(const std::string &what) {
  return what + ": " + std::strerror(errno);
}

// Mounts made from here on are this process's own (and its children's) and vanish with it.
std::string enter_own_mount_namespace() {
  static bool entered = false;
  if (entered)
    return "";
  if (::unshare(CLONE_NEWNS) != 0)
    return failed("unshare(CLONE_NEWNS)");
  // Without private propagation, mounts made here could spread back to the namespace the process
  // came from.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return failed("making the mounts private");
  // Set only once both steps have worked, so after a failure the next object tries again.
  entered = true;
  return "";
}

// Whether a new file can be made in `folder` (one that is made is removed again).
bool can_create_in(const fs::path &folder) {
  const fs::path probe = folder / ".probe";
  // O_EXCL ensures that the unlink below removes only a file this call made.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0)
    return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

} // namespace

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  OldLimit[0] = old.rlim_cur;
  OldLimit[1] = old.rlim_max;
  OldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
  rlimit small = old;
  // Only the soft limit drops. The hard limit stays, so the destructor can raise the soft one
  // again without privileges.
  small.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &small);
}

// The limit goes back before the handler, so no write can meet the small limit with the old signal
// action in force.
FileSizeLimit::~FileSizeLimit() {
  rlimit old{};
  old.rlim_cur = OldLimit[0];
  old.rlim_max = OldLimit[1];
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, OldHandler);
}

ReadOnlyFolder::ReadOnlyFolder(const fs::path &folder) : Folder(folder) {
  if (::geteuid() != 0) {
    OldPerms = fs::status(folder).permissions();
    // Mode 0500 still lets the owner list and enter the folder, but not add or remove entries.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    WhyNot = enter_own_mount_namespace();
    if (!WhyNot.empty())
      return;
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      WhyNot = failed("bind mount");
      return;
    }
    // Set before the remount, so that the destructor also removes the bind mount if the remount
    // fails.
    Mounted = true;
    // A separate step because Linux ignores MS_RDONLY on the call that creates a bind mount.
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      WhyNot = failed("read-only remount");
      return;
    }
  }
  if (can_create_in(folder))
    WhyNot = "a file could still be made in " + folder.string();
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (Mounted)
    ::umount2(Folder.c_str(), MNT_DETACH);
  else if (::geteuid() != 0)
    fs::permissions(Folder, OldPerms);
}

FullFolder::FullFolder(const fs::path &folder) : Folder(folder) {
  if (::geteuid() != 0) {
    WhyNot = "mounting a small file system needs root";
    return;
  }
  WhyNot = enter_own_mount_namespace();
  if (!WhyNot.empty())
    return;
  // The contents are copied out first, since the tmpfs hides them once it is mounted over the
  // folder.
  e2e::TempDir copy;
  fs::copy(folder, copy.Path, fs::copy_options::recursive);
  std::uintmax_t held = 0; // bytes, and a page for each entry
  for (auto &entry : fs::recursive_directory_iterator(copy.Path))
    held += 4096 + (entry.is_regular_file() ? entry.file_size() : 0);
  // One 1,000-byte file and one subfolder give 4096 + 1000 + 4096 = 9192, plus 1 MiB:
  // size=1057768.
  const std::string options = "size=" + std::to_string(held + (1 << 20)) + ",mode=0755";
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    WhyNot = failed("mounting a tmpfs");
    return;
  }
  Mounted = true;
  fs::copy(copy.Path, folder, fs::copy_options::recursive);
  // The filler takes every block left: writes of a halving size until not one byte fits.
  const int fd = ::open((folder / FILLER).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    WhyNot = failed("creating the filler");
    return;
  }
  std::vector<char> block(1 << 16, 'f');
  // A failed write halves the size, from 65536 down to 1 and then 0, which ends the loop. A
  // partial write counts as success and keeps the size.
  for (std::size_t size = block.size(); size > 0;) {
    if (::write(fd, block.data(), size) <= 0)
      size /= 2;
  }
  ::close(fd);
}

FullFolder::~FullFolder() {
  if (Mounted)
    ::umount2(Folder.c_str(), MNT_DETACH);
}

BusyFile::BusyFile(const fs::path &file) : File(file) {
  if (::geteuid() != 0) {
    WhyNot = "a bind mount needs root";
    return;
  }
  WhyNot = enter_own_mount_namespace();
  if (!WhyNot.empty())
    return;
  if (::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    WhyNot = failed("bind mount");
    return;
  }
  Mounted = true;
}

BusyFile::~BusyFile() {
  if (Mounted)
    ::umount2(File.c_str(), MNT_DETACH);
}

std::map<std::string, std::vector<uint8_t>> files_below(const fs::path &folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  // Folders themselves are not recorded, so a new empty one makes no difference to the result.
  for (auto &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename() != FullFolder::FILLER)
      files[fs::relative(entry.path(), folder).string()] = e2e::read_file(entry.path());
  return files;
}

} // namespace faults
