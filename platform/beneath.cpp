// Resolution below a folder handle. The kernel's openat2 with RESOLVE_BENEATH refuses, with
// EXDEV, any path that would leave the folder, but it also refuses every absolute symbolic link,
// even one that names a place inside; so a refusal is decided again by the walk, which follows
// an absolute link when it names a place below the folder's canonical path. The walk opens each
// name with O_PATH | O_NOFOLLOW, looks at what it got (a folder is entered, a link is read and
// its target put in front of the names still to walk, anything else ends the walk), takes ".."
// on the folders it has entered (".." at the top leads out), and before it opens the last name
// checks that the folder it reached still lies below the top, which a folder moved elsewhere
// meanwhile would not.
#include "platform/private/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <deque>
#include <optional>
#include <vector>

namespace dos {

void HostFd::reset(int fd) {
  if (Fd >= 0)
    ::close(Fd);
  Fd = fd;
}

namespace {

constexpr int MAX_LINKS = 40; // as the kernel allows on one path
constexpr int MAX_RETRIES = 8;

struct Resolution {
  Resolver Selected = Resolver::Kernel;
  int KernelHasIt = -1; // -1 not yet asked, 0 no, 1 yes
};
Resolution resolution;

bool kernel_has_openat2() {
  if (resolution.KernelHasIt < 0) {
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH;
    long fd = ::syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how);
    resolution.KernelHasIt = fd >= 0 ? 1 : 0; // ENOSYS, or EPERM from a system-call filter
    if (fd >= 0)
      ::close(int(fd));
  }
  return resolution.KernelHasIt == 1;
}

void push_names_front(std::deque<std::string> &names, std::string_view path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos)
      j = path.size();
    if (j > i)
      parts.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  names.insert(names.begin(), parts.begin(), parts.end());
}

// The part of an absolute link target below the folder, or nullopt when it names a place
// outside ("/" as the folder takes every absolute target).
std::optional<std::string_view> inside_part(const Beneath &base, std::string_view target) {
  if (base.Path == "/")
    return target;
  if (target.substr(0, base.Path.size()) != base.Path)
    return std::nullopt;
  std::string_view rest = target.substr(base.Path.size());
  if (!rest.empty() && rest[0] != '/')
    return std::nullopt;
  return rest;
}

// The target of the link `fd` is open on (O_PATH | O_NOFOLLOW), or of `name` in `dir`.
bool read_link(int fd, const char *name, std::string &target) {
  std::array<char, PATH_MAX + 1> buf{};
  ssize_t n = ::readlinkat(fd, name, buf.data(), buf.size());
  if (n < 0)
    return false;
  if (std::size_t(n) >= buf.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  target.assign(buf.data(), std::size_t(n));
  if (target.empty()) {
    errno = ENOENT;
    return false;
  }
  return true;
}

bool same_file(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folders the walk has entered below the top, innermost last.
struct Walk {
  const Beneath &Base;
  std::vector<HostFd> Entered;

  int here() const { return Entered.empty() ? Base.Dir : Entered.back().get(); }

  // Walks `rel` up to its last name: on success the innermost entered folder holds `last` ("":
  // rel names that folder itself). The last name need not exist; it is followed when it is a
  // link and `follow_last`. Returns 0 or an error number.
  int to_last(std::string_view rel, bool follow_last, std::string &last) {
    std::deque<std::string> names;
    push_names_front(names, rel);
    int links = 0;
    last.clear();
    while (!names.empty()) {
      std::string name = std::move(names.front());
      names.pop_front();
      if (name == ".")
        continue;
      if (name == "..") {
        if (Entered.empty())
          return EXDEV;
        Entered.pop_back();
        continue;
      }
      bool is_last = names.empty();
      HostFd fd(::openat(here(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      if (!fd.valid()) {
        if (is_last && errno == ENOENT) {
          last = name;
          return 0;
        }
        return errno;
      }
      struct stat st {};
      if (::fstat(fd.get(), &st) != 0)
        return errno;
      if (S_ISLNK(st.st_mode) && (!is_last || follow_last)) {
        if (++links > MAX_LINKS)
          return ELOOP;
        std::string target;
        if (!read_link(fd.get(), "", target))
          return errno;
        if (target[0] == '/') {
          std::optional<std::string_view> rest = inside_part(Base, target);
          if (!rest)
            return EXDEV;
          Entered.clear();
          push_names_front(names, *rest);
        } else {
          push_names_front(names, target);
        }
        continue;
      }
      if (is_last) {
        last = name;
        return 0;
      }
      if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
      Entered.push_back(std::move(fd));
    }
    return 0;
  }

  // Whether the innermost folder still lies below the top: its parents, climbed with "..", reach
  // the top before they reach the host's root.
  bool still_below() const {
    if (Entered.empty())
      return true;
    struct stat top {};
    struct stat st {};
    if (::fstat(Base.Dir, &top) != 0 || ::fstat(here(), &st) != 0)
      return false;
    if (same_file(st, top)) // the top itself, mounted again below it
      return true;
    HostFd up;
    int at = here();
    for (;;) {
      HostFd parent(::openat(at, "..", O_PATH | O_CLOEXEC));
      struct stat pst {};
      if (!parent.valid() || ::fstat(parent.get(), &pst) != 0)
        return false;
      if (same_file(pst, top))
        return true;
      if (same_file(pst, st)) // the host's root is its own parent
        return false;
      st = pst;
      up = std::move(parent);
      at = up.get();
    }
  }
};

int walk_open(const Beneath &base, std::string_view rel, int flags, mode_t mode) {
  bool follow_last = (flags & O_NOFOLLOW) == 0 && !((flags & O_CREAT) && (flags & O_EXCL));
  Walk walk{base, {}};
  std::string last;
  if (int err = walk.to_last(rel, follow_last, last)) {
    errno = err;
    return -1;
  }
  if (!walk.still_below()) {
    errno = EXDEV;
    return -1;
  }
  if (last.empty())
    return ::openat(walk.here(), ".", (flags & ~O_NOFOLLOW) | O_CLOEXEC, mode);
  // Not followed: a link that took the name since the walk looked is refused (ELOOP).
  return ::openat(walk.here(), last.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

int kernel_open(const Beneath &base, std::string_view rel, int flags, mode_t mode) {
  open_how how{};
  how.flags = uint64_t(unsigned(flags | O_CLOEXEC));
  how.mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  std::string path = rel.empty() ? std::string(".") : std::string(rel);
  for (int tries = 0;; ++tries) {
    long fd = ::syscall(SYS_openat2, base.Dir, path.c_str(), &how, sizeof how);
    if (fd >= 0)
      return int(fd);
    // EAGAIN: a rename raced with a ".."; the kernel asks to try again.
    if (errno != EAGAIN || tries == MAX_RETRIES)
      return -1;
  }
}

bool is_dot_name(std::string_view name) {
  return name.empty() || name == "." || name == "..";
}

} // namespace

void use_resolver(Resolver resolver) {
  resolution.Selected = resolver;
}

Resolver resolver_in_use() {
  return resolution.Selected == Resolver::Kernel && kernel_has_openat2() ? Resolver::Kernel
                                                                         : Resolver::Walk;
}

int open_beneath(const Beneath &base, std::string_view rel, int flags, mode_t mode) {
  if (resolver_in_use() == Resolver::Kernel) {
    int fd = kernel_open(base, rel, flags, mode);
    // EXDEV may be an absolute link that names a place inside: the walk decides.
    if (fd >= 0 || errno != EXDEV)
      return fd;
  }
  return walk_open(base, rel, flags, mode);
}

std::pair<std::string_view, std::string_view> split_rel(std::string_view rel) {
  while (!rel.empty() && rel.back() == '/')
    rel.remove_suffix(1);
  std::size_t cut = rel.rfind('/');
  if (cut == std::string_view::npos)
    return {std::string_view{}, rel};
  return {rel.substr(0, cut), rel.substr(cut + 1)};
}

std::string join_rel(std::string_view folder, std::string_view name) {
  if (folder.empty())
    return std::string(name);
  std::string out(folder);
  if (out.back() != '/')
    out += '/';
  out += name;
  return out;
}

bool open_parent_beneath(const Beneath &base, std::string_view rel, Place &out) {
  auto [folder, name] = split_rel(rel);
  if (is_dot_name(name)) {
    errno = EISDIR;
    return false;
  }
  out.Dir = HostFd(open_beneath(base, folder, O_PATH | O_DIRECTORY));
  if (!out.Dir.valid())
    return false;
  out.Name = std::string(name);
  return true;
}

bool open_final_place(const Beneath &base, std::string_view rel, Place &out) {
  std::string path(rel);
  for (int links = 0;; ++links) {
    if (!open_parent_beneath(base, path, out))
      return false;
    struct stat st {};
    if (::fstatat(out.Dir.get(), out.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(st.st_mode))
      return true; // missing, or not a link: the place itself
    if (links == MAX_LINKS) {
      errno = ELOOP;
      return false;
    }
    std::string target;
    if (!read_link(out.Dir.get(), out.Name.c_str(), target))
      return false;
    if (target[0] == '/') {
      std::optional<std::string_view> rest = inside_part(base, target);
      if (!rest) {
        errno = EXDEV;
        return false;
      }
      std::size_t skip = rest->find_first_not_of('/');
      path = skip == std::string_view::npos ? "" : std::string(rest->substr(skip));
    } else {
      // Relative to the folder the link lies in; ".." in it is resolved below the top as well.
      path = join_rel(split_rel(path).first, target);
    }
  }
}

bool stat_beneath(const Beneath &base, std::string_view rel, struct stat &st) {
  if (rel.empty())
    return ::fstat(base.Dir, &st) == 0;
  HostFd fd(open_beneath(base, rel, O_PATH));
  return fd.valid() && ::fstat(fd.get(), &st) == 0;
}

} // namespace dos
