// Fixtures the course tests share: template bytes, the files a run left. PCX pictures, menu
// art, the screen reader and the faults (a full disk) come from the rest of tests/support.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/faults.h"

namespace fixtures {

namespace fs = std::filesystem;

// Bytes 0..n-1 of a recognisable template: byte i is (7 i + 3) mod 256.
std::vector<uint8_t> template_bytes(std::size_t n);

// The relative paths of all files below `folder`, as the host spells them, sorted.
std::vector<std::string> file_names(const fs::path &folder);

} // namespace fixtures
