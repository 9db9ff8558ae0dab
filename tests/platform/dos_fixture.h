// A temporary host folder as drive C:, current at its root, for the DOS unit tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/private/dos_internal.h"

namespace dostest {

namespace fs = std::filesystem;

inline std::string read_host_file(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline fs::path make_temp_folder() {
  std::string pattern = (fs::temp_directory_path() / "dos-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp failed");
  return fs::canonical(pattern);
}

struct DriveC : ::testing::Test {
  fs::path Root;

  void SetUp() override {
    Root = make_temp_folder();
    dos::reset_dos();
    dos::map_drive('C', Root);
    dos::set_current_host_folder(Root);
  }
  void TearDown() override {
    dos::reset_dos();
    std::error_code ec;
    fs::remove_all(Root, ec);
  }

  void put(const fs::path &rel, const std::string &bytes) const {
    fs::create_directories((Root / rel).parent_path());
    std::ofstream(Root / rel, std::ios::binary) << bytes;
  }
  std::string get(const fs::path &rel) const { return read_host_file(Root / rel); }
  bool has(const fs::path &rel) const { return fs::exists(Root / rel); }
};

// The DosError message `fn` ends with ("" when it returns).
template <class Fn> std::string error_of(Fn fn) {
  try {
    fn();
  } catch (const dos::DosError &e) {
    return e.what();
  }
  return "";
}

} // namespace dostest
