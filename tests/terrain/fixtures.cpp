/*
 * Supplies template bytes, a sorted file listing and a scoped cap on file size. The cap and the
 * signal handler belong to the whole process, so FileSizeLimit saves both when made and restores
 * them when destroyed, and overlapping objects must end in reverse order.
 */
#include "tests/terrain/fixtures.h"

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

namespace fixtures {

std::vector<uint8_t> template_bytes(std::size_t n) {
  std::vector<uint8_t> t(n);
  for (std::size_t i = 0; i < n; ++i)
    t[i] = static_cast<uint8_t>((7 * i + 3) % 256);
  return t;
}

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  OldLimit[0] = old.rlim_cur;
  OldLimit[1] = old.rlim_max;
  OldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
  rlimit small = old;
  // Only the soft limit drops; an unprivileged process could not raise a lowered hard limit again.
  small.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit old{};
  old.rlim_cur = OldLimit[0];
  old.rlim_max = OldLimit[1];
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Restored after the limit, so no write meets the small cap with the old handler active.
  std::signal(SIGXFSZ, OldHandler);
}

std::vector<std::string> file_names(const fs::path &folder) {
  std::vector<std::string> names;
  for (auto &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace fixtures
