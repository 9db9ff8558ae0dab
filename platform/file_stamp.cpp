// File stamps: the file is opened below its drive's folder like every DOS file, looked at with
// fstat and hashed (FNV-1a, 64 bits) in blocks.
#include "platform/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/private/dos_internal.h"

namespace dos {

// Identity, size and time come from one fstat on the same descriptor that is then read, so a
// rename over the path midway cannot mix two files.
std::optional<FileStamp> file_stamp(std::string_view path) {
  const PathInfo info = inspect(path);
  if (!info.Error.empty() || !info.Exists || info.IsDirectory)
    return std::nullopt;
  // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has taken the name since
  // inspect; S_ISREG then refuses it.
  const HostFd fd(open_beneath(drive_beneath(info.Drive), info.Relative, O_RDONLY | O_NONBLOCK));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  FileStamp stamp;
  stamp.Device = uint64_t(st.st_dev);
  stamp.Inode = uint64_t(st.st_ino);
  stamp.Size = uint64_t(st.st_size);
  stamp.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  // An empty file keeps this starting value as its hash.
  uint64_t h = 0xcbf29ce484222325ULL;
  std::vector<unsigned char> block(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd.get(), block.data(), block.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return std::nullopt;
    if (n == 0)
      break;
    for (ssize_t i = 0; i < n; ++i) {
      // XOR before multiply is what makes this FNV-1a; h carries over between blocks, so short
      // reads do not alter the result.
      h ^= block[std::size_t(i)];
      h *= 0x100000001b3ULL;
    }
  }
  stamp.Hash = h;
  return stamp;
}

std::optional<int64_t> modified_time(std::string_view path) {
  const PathInfo info = inspect(path);
  if (!info.Error.empty() || !info.Exists || info.IsDirectory)
    return std::nullopt;
  // O_PATH needs no read permission on the file, so this can give a time where file_stamp returns
  // nothing.
  const HostFd fd(open_beneath(drive_beneath(info.Drive), info.Relative, O_PATH));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  // Same formula as ModifiedNs, so the two compare directly: 2 s and 5 ns give 2'000'000'005.
  return int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

} // namespace dos
