// In-process fixture: the machine at power-on with a temporary folder as drive C: (current, or
// a folder in it), tessera's program-wide state cleared, and helpers for the files in that folder
// and for the screen. The machine is put back to power-on after each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "common/pcx_reader.h"
#include "common/shared_state.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "tests/support/e2e.h"
#include "tests/support/machine.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_reader.h"

using namespace tessera;

class Machine : public ::testing::Test {
protected:
  void SetUp() override { start(""); }
  void TearDown() override { dos::reset_machine(); }
  // Starts again with a key script, in `folder` of drive C: (made when missing; its root when
  // empty). The home directory is left empty.
  void start(const std::string &script, const std::string &folder = "") {
    test_kit::boot({.Script = script,
                    .Drives = {{'C', Dir.Path}},
                    .Current = Dir.Path / folder,
                    .Program = test_kit::tessera_state("")});
  }
  std::filesystem::path host(const std::string &name) const { return Dir.Path / name; }
  void put(const std::string &name, const std::vector<uint8_t> &bytes) const {
    e2e::write_file(host(name), bytes);
  }
  std::vector<uint8_t> get(const std::string &name) const { return e2e::read_file(host(name)); }
  // The text of the 320 x 200 screen at a cell (1-based, 8 x 8 cells); '?' for a cell that
  // holds no glyph.
  static std::string screen_text(int row, int column, int length) {
    return screen_reader::graphics_now().text(row, column, length);
  }
  // Every byte of screen memory.
  static std::vector<uint8_t> screen() {
    return {dos::screen_memory(), dos::screen_memory() + dos::screen_memory_size()};
  }

  e2e::TempDir Dir;
};
