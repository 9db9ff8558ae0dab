// Canonical host paths from the name the kernel gives an O_PATH handle in /proc, falling back
// to the library's walk where /proc is not there.
#include "platform/real_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <string>
#include <string_view>

#include "platform/private/beneath.h"

namespace dos {

namespace fs = std::filesystem;

fs::path real_path(const fs::path &path, std::error_code &ec, struct stat *st) {
  ec.clear();
  HostFd fd(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!fd.valid()) {
    ec = std::error_code(errno, std::generic_category());
    return {};
  }
  if (st != nullptr && ::fstat(fd.get(), st) != 0) {
    ec = std::error_code(errno, std::generic_category());
    return {};
  }
  std::array<char, PATH_MAX> name{};
  const std::string proc = "/proc/self/fd/" + std::to_string(fd.get());
  const ssize_t n = ::readlink(proc.c_str(), name.data(), name.size());
  const std::string_view found(name.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
  // Without /proc, or for a name the kernel no longer has (" (deleted)"), the walk decides.
  if (found.empty() || found.size() == name.size() || found[0] != '/' ||
      found.ends_with(" (deleted)"))
    return fs::canonical(path, ec);
  return fs::path(found);
}

} // namespace dos
