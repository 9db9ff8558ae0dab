// The home directory, memory image files (a copy of screen memory behind a 7-byte header), the
// screen stash that keeps the graphics screen and WorkPalette in a file while another screen is
// shown, and the loading of WorkPalette into the DAC.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessera {

constexpr uint8_t MEMORY_IMAGE_SIGNATURE = 0xFD;

struct StashState {
  std::array<uint8_t, 768> StashPalette{};
  std::string StashFile;
  void reset() { *this = StashState{}; }
};
extern StashState Stash;

void find_home_dir();
// Writes the image of `length` bytes of screen memory from `offset`, then `trailer` (pictor's
// palette); the file takes the new contents only once all of it is written.
void write_memory_image(std::string_view path, uint16_t offset, uint16_t length,
                        std::span<const uint8_t> trailer = {});
void read_memory_image(std::string_view path);
void save_screen_stash();
void restore_screen_stash();
// Deletes a stash file that a save left behind (the program ending between save and restore).
void remove_screen_stash_file();
// Loads WorkPalette into the DAC; a component of 255 shows as 0 and is stored back as 0.
void apply_work_palette();

} // namespace tessera
