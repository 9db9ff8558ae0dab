/*
 * Makes predictable template bytes and lists the files below a folder, so that tests can compare
 * both exactly.
 */
#include "tests/support/terrain_fixture.h"

#include <algorithm>

namespace fixtures {

std::vector<uint8_t> template_bytes(std::size_t n) {
  std::vector<uint8_t> t(n);
  // Index 36 gives 255 and index 37 wraps to 6.
  for (std::size_t i = 0; i < n; ++i)
    t[i] = static_cast<uint8_t>((7 * i + 3) % 256);
  return t;
}

std::vector<std::string> file_names(const fs::path &folder) {
  std::vector<std::string> names;
  for (auto &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      names.push_back(fs::relative(entry.path(), folder).string());
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace fixtures
