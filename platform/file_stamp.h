// What a file was when a program read it, to tell later whether another program has changed it
// since: its identity (device, inode), size, modification time and a hash of its bytes. The hash
// catches a change that kept the size within the time stamp's resolution.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dos {

struct FileStamp {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  uint64_t Size = 0;
  int64_t ModifiedNs = 0;
  uint64_t Hash = 0;
  bool operator==(const FileStamp &) const = default;
};

// The stamp of the regular file the DOS path names now; nothing when it is missing, not a regular
// file, or cannot be read.
std::optional<FileStamp> file_stamp(std::string_view path);
// Only the modification time of that file, in nanoseconds since the epoch, without reading it.
std::optional<int64_t> modified_time(std::string_view path);

} // namespace dos
