// Memory image files the tests make or expect: the menu art tessera shows, and the screen images
// pictor saves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace menu_fixture {

namespace fs = std::filesystem;

// A memory image of `data` at A000:0000 (the marker 0xFD, segment, offset and length as words),
// followed by `tail`.
std::vector<uint8_t> screen_image(const std::vector<uint8_t> &data,
                                  const std::vector<uint8_t> &tail = {});

// 256 grey entries of 6-bit values: entry i is i % 64 three times.
std::vector<uint8_t> grey_palette();

// Writes a menu art file: a memory image of a 320x200 screen's pixels, then its 768-byte palette.
void write_menu_art(const fs::path &file,
                    const std::vector<uint8_t> &pixels = std::vector<uint8_t>(64000, 0),
                    const std::vector<uint8_t> &palette = grey_palette());

} // namespace menu_fixture
