// Byte sources: a DOS file read only where a reader asks, or bytes in memory.
#include "common/byte_source.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/host.h"

namespace tessera {

std::vector<uint8_t> MemorySource::read(uint64_t offset, std::size_t count) {
  if (offset >= Bytes.size())
    return {};
  const std::size_t n = std::min<uint64_t>(count, Bytes.size() - offset);
  return {Bytes.begin() + static_cast<std::ptrdiff_t>(offset),
          Bytes.begin() + static_cast<std::ptrdiff_t>(offset + n)};
}

DosFileSource::DosFileSource(const std::string &path) : File(dos::open_existing(path)) {
  Size = static_cast<uint64_t>(std::max<int64_t>(0, dos::file_length(File)));
}

DosFileSource::~DosFileSource() {
  try {
    dos::close_file(File);
  } catch (const dos::DosError &) {
    // Closing a file opened only for reading loses nothing.
  }
}

std::vector<uint8_t> DosFileSource::read(uint64_t offset, std::size_t count) {
  if (offset >= Size)
    return {};
  std::vector<uint8_t> bytes(std::min<uint64_t>(count, Size - offset));
  dos::seek(File, static_cast<int64_t>(offset) + 1);
  dos::get_bytes(File, bytes.data(), bytes.size());
  return bytes;
}

} // namespace tessera
