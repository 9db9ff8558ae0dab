// Fixtures the terrain and pictor tests share: template bytes, a full disk, the files a run left.
// PCX pictures, menu art and the screen reader come from tests/support.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

namespace fs = std::filesystem;

// Bytes 0..n-1 of a recognisable template: byte i is (7 i + 3) mod 256.
std::vector<uint8_t> template_bytes(std::size_t n);

// While it lives, a file of this process cannot grow past `bytes`: writes beyond fail the way
// they do on a full disk.
class FileSizeLimit {
public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  unsigned long long OldLimit[2];
  void (*OldHandler)(int);
};

// The relative paths of all files below `folder`, as the host spells them, sorted.
std::vector<std::string> file_names(const fs::path &folder);

} // namespace fixtures
