// Watching host folders for changes to their files, for a build that keeps a course built: the
// kernel's notifications of files written, moved in or out, or removed, gathered until the
// folder has been quiet for a moment (so a save by rename and several quick writes are one
// change), and SIGINT or SIGTERM as the end of the watch.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace dos {

class FolderWatch {
public:
  // Watches `folders` (host folders) and takes over SIGINT and SIGTERM until destroyed; throws
  // SetupError when the kernel refuses a watch.
  explicit FolderWatch(const std::vector<std::filesystem::path> &folders);
  ~FolderWatch();
  FolderWatch(const FolderWatch &) = delete;
  FolderWatch &operator=(const FolderWatch &) = delete;

  // Waits for a change to a file whose name `matters` gives true for, then until no such change
  // comes for `settle`. Gives the indices (into the folders given) of the folders that changed,
  // in order, or nothing when SIGINT or SIGTERM came (also one that came before the call).
  std::optional<std::vector<std::size_t>>
  wait(std::chrono::milliseconds settle, const std::function<bool(std::string_view)> &matters);

private:
  int Notify = -1;
  std::vector<int> Watches; // the watch descriptor of each folder
};

} // namespace dos
