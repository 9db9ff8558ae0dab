// The machine for a fuzz target: at power-on for every input, with a temporary folder (made once
// per process) as drive C:, and the input written there as a file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program_state.h"
#include "common/shared_state.h"
#include "platform/drives.h"
#include "platform/host.h"

using namespace tessera;

namespace fuzz {

// The folder, removed again when the fuzzer ends normally.
struct Folder {
  std::filesystem::path path;
  Folder() {
    std::string name = (std::filesystem::temp_directory_path() / "tessera-fuzz-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr)
      std::abort();
    path = name;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

inline const std::filesystem::path &folder() {
  static const Folder dir;
  return dir.path;
}

// Resets the machine and writes the input as the named file of drive C:.
inline void start(const char *name, const uint8_t *data, std::size_t size) {
  dos::reset_machine("");
  dos::map_drive('C', folder());
  dos::set_current_host_folder(folder());
  reset_program_state();
  std::ofstream out(folder() / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

} // namespace fuzz
