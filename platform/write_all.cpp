// A whole buffer to a file descriptor, through short writes and signals.
#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace dos {

int write_all(int fd, const void *bytes, std::size_t count) {
  const auto *at = static_cast<const char *>(bytes);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, at + done, count - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return n < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

} // namespace dos
