// Host file operations that never leave a folder: every path is resolved below a handle of the
// folder, by the kernel (openat2 with RESOLVE_BENEATH and RESOLVE_NO_MAGICLINKS) or, where the
// kernel lacks it, by a walk one name at a time that opens each name without following it and
// reads every symbolic link itself. A link is followed only while it leads to a place below the
// folder, so links that lie in a drive or appear there while the program runs cannot lead out
// of it. Used by the DOS units (drives, files, the command interpreter) and the hosts.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>

namespace dos {

// An owned host file descriptor.
class HostFd {
public:
  HostFd() = default;
  explicit HostFd(int fd) : Fd(fd) {}
  HostFd(const HostFd &) = delete;
  HostFd &operator=(const HostFd &) = delete;
  HostFd(HostFd &&other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
  HostFd &operator=(HostFd &&other) noexcept {
    if (this != &other)
      reset(std::exchange(other.Fd, -1));
    return *this;
  }
  ~HostFd() { reset(); }

  int get() const { return Fd; }
  bool valid() const { return Fd >= 0; }
  int release() { return std::exchange(Fd, -1); }
  void reset(int fd = -1);

private:
  int Fd = -1;
};

// A folder that paths are resolved below: a handle of it and its canonical host path. An
// absolute symbolic link stays inside only when it names a place below that path.
struct Beneath {
  int Dir = -1;
  std::string Path;
};

// How paths are resolved: by the kernel (the default where it has openat2) or by the walk.
// Tests select the walk to run the code path of kernels without openat2.
enum class Resolver { Kernel, Walk };
void use_resolver(Resolver resolver);
// The resolution in use: Walk when it was selected or the kernel lacks openat2.
Resolver resolver_in_use();

// Opens `rel` (host names joined by '/'; "" for the folder itself) below `base` with open(2)'s
// `flags` and `mode` (O_CLOEXEC is always added). Symbolic links are followed while they stay
// below the folder; O_NOFOLLOW, and O_CREAT with O_EXCL, do not follow the last name. Returns
// the descriptor, or -1 with errno: EXDEV when the path would lead out, ELOOP for a link loop.
int open_beneath(const Beneath &base, std::string_view rel, int flags, mode_t mode = 0);

// Where an entry lies: the folder holding it (a handle for the *at calls) and its name there.
struct Place {
  HostFd Dir;
  std::string Name;
};
// The folder holding `rel`'s last name, opened below `base`, and that name (not followed; it
// need not exist). False with errno; EISDIR when rel ends in no name ("", ".", "..").
bool open_parent_beneath(const Beneath &base, std::string_view rel, Place &out);
// As open_parent_beneath, but a last name that is a symbolic link is followed (below `base`) to
// the entry it names, which need not exist: where a new version of a linked file goes.
bool open_final_place(const Beneath &base, std::string_view rel, Place &out);

// stat(2) of `rel` below `base`, following links that stay below it. False with errno.
bool stat_beneath(const Beneath &base, std::string_view rel, struct stat &st);

// The parent and last name of a host path below a folder: "a/b/c" -> {"a/b", "c"}, "c" -> {"",
// "c"}; and the join of two ("" + "c" -> "c").
std::pair<std::string_view, std::string_view> split_rel(std::string_view rel);
std::string join_rel(std::string_view folder, std::string_view name);

} // namespace dos
