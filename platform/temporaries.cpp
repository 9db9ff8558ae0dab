// The hidden temporaries that new versions of files are written to, and the removal of those a
// run left behind when it was killed. A temporary's name, ".tessera-<pid>-<n>-<mark>-<name>",
// carries its writer's process id, a counter and a mark computed from both and the name, so the
// sweep never takes a user's file that merely looks like one. Its writer creates it with mode 0,
// takes an exclusive lock (flock) on it and only then gives it its mode; the lock is held while
// it is open. A temporary is removed when no process holds it and it is not being created: the
// lock, not the process id, says whether its writer lives, so one whose id a new process took
// goes too, and another live instance's stays in whatever process id space it runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "platform/private/beneath.h"
#include "platform/private/dos_internal.h"

namespace dos {

namespace {

constexpr std::string_view PREFIX = ".tessera-";
constexpr std::size_t NAME_LIMIT = 255; // bytes in one host name
constexpr std::size_t MARK_DIGITS = 8;

struct Temporaries {
  uint64_t Counter = 0;
  std::set<std::pair<uint64_t, uint64_t>> Swept; // folders (device, inode)
};
Temporaries temporaries;

// The mark of a temporary: FNV-1a over "<pid>-<n>-<name>" (with a seed of the program's own),
// folded to 32 bits, as 8 lowercase hexadecimal digits.
std::string mark_of(std::string_view head, std::string_view name) {
  uint64_t h = 0xcbf29ce484222325ULL ^ 0x7465737365726131ULL;
  auto add = [&h](std::string_view bytes) {
    for (char c : bytes) {
      h ^= static_cast<unsigned char>(c);
      h *= 0x100000001b3ULL;
    }
  };
  add(head);
  add(name);
  char digits[MARK_DIGITS + 1];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>((h >> 32) ^ h));
  return digits;
}

// Reads a decimal number followed by '-' from the front of `rest`; false when there is none.
template <typename Number> bool take_number(std::string_view &rest, Number &value) {
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '-')
    return false;
  rest.remove_prefix(std::size_t(end - rest.data()) + 1);
  return true;
}

// The writer's process id of a temporary's name; 0 for any other name.
pid_t writer_of(std::string_view name) {
  if (!name.starts_with(PREFIX))
    return 0;
  std::string_view rest = name.substr(PREFIX.size());
  pid_t pid = 0;
  uint64_t n = 0;
  if (!take_number(rest, pid) || pid <= 0 || !take_number(rest, n))
    return 0;
  const std::string_view head = name.substr(0, name.size() - rest.size()); // ".tessera-<pid>-<n>-"
  if (rest.size() < MARK_DIGITS + 2 || rest[MARK_DIGITS] != '-')
    return 0;
  if (rest.substr(0, MARK_DIGITS) != mark_of(head, rest.substr(MARK_DIGITS + 1)))
    return 0;
  return pid;
}

bool process_exists(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Removes the temporary `name` of process `writer` in `dir` when it is a regular file that
// nobody holds and nobody is creating.
void remove_if_abandoned(int dir, const char *name, pid_t writer) {
  HostFd fd(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  struct stat named {};
  if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
    return; // mode 0 stops a user who is not root: being created, or never finished
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
    return; // its writer is still at work
  // Mode 0: created, not yet locked by its writer; left while that process may be it.
  if ((opened.st_mode & 07777) == 0 && writer != ::getpid() && process_exists(writer))
    return;
  // Still the file that was looked at, not one that took its name meanwhile.
  if (::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != opened.st_dev ||
      named.st_ino != opened.st_ino)
    return;
  ::unlinkat(dir, name, 0);
}

} // namespace

std::string temporary_name_of(long pid, uint64_t n, std::string_view name) {
  const std::string head =
      std::string(PREFIX) + std::to_string(pid) + "-" + std::to_string(n) + "-";
  const std::size_t room = NAME_LIMIT - head.size() - MARK_DIGITS - 1;
  const std::string_view kept = name.substr(0, room);
  return head + mark_of(head, kept) + "-" + std::string(kept);
}

std::string temporary_name(std::string_view name) {
  return temporary_name_of(::getpid(), ++temporaries.Counter, name);
}

bool is_temporary_name(std::string_view name) {
  return writer_of(name) != 0;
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
  while (const dirent *e = ::readdir(listing)) {
    const pid_t writer = writer_of(e->d_name);
    if (writer == 0 || (e->d_type != DT_REG && e->d_type != DT_UNKNOWN))
      continue;
    keep_names_across(folder, [&] { remove_if_abandoned(::dirfd(listing), e->d_name, writer); });
  }
  ::closedir(listing);
}

void forget_swept_folders() {
  temporaries.Swept.clear();
}

} // namespace dos
