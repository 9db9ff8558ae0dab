// The hidden temporaries that new versions of files are written to, and the removal of those a
// run left behind when it was killed. A temporary's name carries its writer's process id:
// ".tessera-<pid>-<n>-<name>". Its writer holds an exclusive lock (flock) on it while it is
// open, so a temporary is removed only when its process no longer exists and no process holds
// it: another live instance's temporaries stay, in whatever process id space it runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <charconv>
#include <set>
#include <string>
#include <utility>

#include "platform/private/beneath.h"
#include "platform/private/dos_internal.h"

namespace dos {

namespace {

constexpr std::string_view PREFIX = ".tessera-";
constexpr std::size_t NAME_LIMIT = 255; // bytes in one host name

struct Temporaries {
  uint64_t Counter = 0;
  std::set<std::pair<uint64_t, uint64_t>> Swept; // folders (device, inode)
};
Temporaries temporaries;

// The writer's process id of a name temporary_name made; 0 for any other name.
pid_t writer_of(std::string_view name) {
  if (name.substr(0, PREFIX.size()) != PREFIX)
    return 0;
  name.remove_prefix(PREFIX.size());
  pid_t pid = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || pid <= 0 || end == name.data() || *end != '-')
    return 0;
  std::string_view rest(end + 1, std::size_t(name.data() + name.size() - (end + 1)));
  uint64_t n = 0;
  auto [end2, error2] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  if (error2 != std::errc() || end2 == rest.data() || end2 == rest.data() + rest.size() ||
      *end2 != '-' || end2 + 1 == rest.data() + rest.size())
    return 0;
  return pid;
}

bool process_exists(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Removes the temporary `name` in `dir` when it is a regular file that nobody holds.
void remove_if_abandoned(int dir, const char *name) {
  HostFd fd(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  struct stat named {};
  if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
    return;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
    return; // its writer is still at work
  // Still the file that was looked at, not one that took its name meanwhile.
  if (::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != opened.st_dev ||
      named.st_ino != opened.st_ino)
    return;
  ::unlinkat(dir, name, 0);
}

} // namespace

std::string temporary_name(std::string_view name) {
  std::string head = std::string(PREFIX) + std::to_string(::getpid()) + "-" +
                     std::to_string(++temporaries.Counter) + "-";
  return head + std::string(name.substr(0, NAME_LIMIT - head.size()));
}

void sweep_temporaries(int folder) {
  struct stat st {};
  if (::fstat(folder, &st) != 0 ||
      !temporaries.Swept.emplace(uint64_t(st.st_dev), uint64_t(st.st_ino)).second)
    return;
  int listing_fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0)
    return;
  DIR *listing = ::fdopendir(listing_fd);
  if (listing == nullptr) {
    ::close(listing_fd);
    return;
  }
  const pid_t self = ::getpid();
  while (const dirent *e = ::readdir(listing)) {
    pid_t writer = writer_of(e->d_name);
    if (writer == 0 || (e->d_type != DT_REG && e->d_type != DT_UNKNOWN))
      continue;
    // One of this process's own (a process id used again) is held while it is open.
    if (writer != self && process_exists(writer))
      continue;
    keep_names_across(folder, [&] { remove_if_abandoned(::dirfd(listing), e->d_name); });
  }
  ::closedir(listing);
}

void forget_swept_folders() {
  temporaries.Swept.clear();
}

} // namespace dos
