// Temporary host folders: mkdtemp, and removal of the whole tree at the end.
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_kit {

TempFolder::TempFolder(std::string_view prefix, const fs::path &parent) {
  const fs::path where = parent.empty() ? fs::temp_directory_path() : parent;
  // mkdtemp needs the name to end in six X's and overwrites them in place, so pattern holds the
  // real folder name afterwards.
  std::string pattern = (where / prefix).string() + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a temporary folder " + pattern);
  Path = fs::canonical(pattern);
}

TempFolder::~TempFolder() {
  if (std::getenv("TESSERA_KEEP_TEMP") != nullptr)
    return;
  // With an error_code a failed removal is ignored; an exception leaving the destructor would end
  // the process.
  std::error_code ec;
  fs::remove_all(Path, ec);
}

fs::path memory_parent(const char *variable) {
  std::error_code ec;
  const char *named = std::getenv(variable);
  // The null test comes first because an unset variable gives no string to read. A name that is
  // not a folder falls through to the defaults.
  if (named != nullptr && *named != 0 && fs::is_directory(named, ec))
    return named;
  return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

} // namespace test_kit
