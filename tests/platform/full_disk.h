// A tiny tmpfs mounted in a mount name space of the test process alone (programs the test starts
// share it), for a full disk that is really full.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace dostest {

struct FullDisk {
  std::filesystem::path Path; // empty where no tmpfs can be mounted (not root, no name spaces)

  // Mounts a tmpfs of `size` ("64k") at `folder` (which it creates).
  FullDisk(const std::filesystem::path &folder, const std::string &size) {
    static const bool own_namespace =
        ::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!own_namespace ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
      return;
    Path = folder;
  }
  FullDisk(const FullDisk &) = delete;
  FullDisk &operator=(const FullDisk &) = delete;
  ~FullDisk() {
    if (!Path.empty())
      ::umount2(Path.c_str(), MNT_DETACH);
  }

  // Fills what is left, so that the next page any file needs is refused.
  void fill() const {
    int fd = ::open((Path / ".filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    std::vector<char> block(4096, 'f');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
};

} // namespace dostest
