// A temporary host folder as drive C:, current at its root, for the DOS unit tests; other
// folders a test needs are test_kit::TempFolder objects.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/private/dos_internal.h"
#include "tests/support/machine.h"

namespace dostest {

namespace fs = std::filesystem;

inline std::string read_host_file(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct DriveC : ::testing::Test {
  std::optional<test_kit::Machine> Machine;
  fs::path Root;

  void SetUp() override {
    Machine.emplace();
    Root = Machine->Drive.Path;
  }
  void TearDown() override { Machine.reset(); }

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
