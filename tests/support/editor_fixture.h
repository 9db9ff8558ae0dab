// A small workspace for running the palette editor end to end: menu art, rgb.usr, a 1,000-byte
// palette file TEST.PRC with its descriptions, and helpers to read the screen dumps back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/menu_fixture.h"
#include "tests/support/screen_reader.h"

namespace palette_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using screen_reader::Rgb;

constexpr int PALETTE_FILE_SIZE = 1000;
constexpr int PALETTE_START = PALETTE_FILE_SIZE - 768; // 232

inline Bytes original_palette() {
  Bytes p(768);
  for (int i = 0; i < 256; ++i) {
    p[3 * i] = static_cast<uint8_t>((i + 1) % 64);
    p[3 * i + 1] = static_cast<uint8_t>((3 * i + 2) % 64);
    p[3 * i + 2] = static_cast<uint8_t>(63 - i % 64);
  }
  return p;
}

inline Rgb rgb_of(const Bytes &palette, int index) {
  return {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}
inline void set_rgb(Bytes &palette, int index, Rgb c) {
  for (int k = 0; k < 3; ++k)
    palette[3 * index + k] = static_cast<uint8_t>(c[k]);
}

inline std::string description_of(int i) {
  return "colour " + std::to_string(i);
}

struct Workspace {
  e2e::TempDir Dir;
  fs::path Printer;

  Workspace() {
    Printer = Dir.Path / "printer.prn";
    Bytes art_palette(768);
    for (int k = 0; k < 768; ++k)
      art_palette[k] = static_cast<uint8_t>(k % 64);
    menu_fixture::write_menu_art(Dir.Path / "plomvark.bl", Bytes(64000, 0), art_palette);
    e2e::write_text(Dir.Path / "rgb.usr", "2,1,-1\r\n"); // 8 bytes: the defaults stay
    Bytes prc(PALETTE_START);
    for (int k = 0; k < PALETTE_START; ++k)
      prc[k] = static_cast<uint8_t>(k * 13 + 5);
    Bytes pal = original_palette();
    prc.insert(prc.end(), pal.begin(), pal.end());
    e2e::write_file(Dir.Path / "TEST.PRC", prc);
    std::string cdt;
    for (int i = 0; i < 256; ++i)
      cdt += description_of(i) + "\r\n";
    e2e::write_text(Dir.Path / "TEST.CDT", cdt);
  }

  Bytes file(const std::string &name) const { return e2e::read_file(Dir.Path / name); }
  Bytes palette_in_file() const {
    Bytes prc = file("TEST.PRC");
    return Bytes(prc.end() - 768, prc.end());
  }

  // Runs tessera with the keys; `editor` is the script inside the editor (from its first key).
  e2e::RunResult run(const std::string &script, std::map<std::string, std::string> env = {}) const {
    e2e::RunOptions o;
    o.Cwd = Dir.Path;
    o.Script = script;
    env.emplace("TESSERA_PRINTER", Printer.string());
    o.Env = env;
    return e2e::run(TESSERA_BIN, o);
  }
};

// From the main menu into the editor on TEST.PRC (entry 2 of the picker: after root and parent).
inline std::string open_editor() {
  return "key enter\nkey down 2\nkey enter\n";
}
// Esc out of the editor, the answer to the save question, Esc out of the menu.
inline std::string close_editor(const std::string &answer) {
  return "key esc\n" + (answer.empty() ? std::string("key enter\n") : "line " + answer + "\n");
}
inline const char *leave_menu = "key esc\n";

} // namespace palette_test
