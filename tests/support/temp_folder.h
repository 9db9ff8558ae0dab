// Temporary host folders for the tests, benchmarks and fuzz targets: made fresh with mkdtemp and
// removed with all they hold when the object goes (kept when TESSERA_KEEP_TEMP is set, to look at
// what a failing test left).
#pragma once

#include <filesystem>
#include <string_view>

namespace test_kit {

namespace fs = std::filesystem;

struct TempFolder {
  // A new folder named `prefix` and six random characters in `parent` (default: the system's
  // temporary folder); throws std::runtime_error when it cannot be made.
  explicit TempFolder(std::string_view prefix = "tessera-test-", const fs::path &parent = {});
  ~TempFolder();
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  fs::path Path; // canonical
};

// Where a folder goes whose files must not wait on a disk (benchmarks, fuzz targets): the folder
// `variable` names when it is one, else /dev/shm when there is one, else the system's temporary
// folder.
fs::path memory_parent(const char *variable);

} // namespace test_kit
