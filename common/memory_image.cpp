// The home directory, memory image files, the screen stash and the loading of WorkPalette.
//
// HomeDir comes from the header line of the command interpreter's directory listing. A memory image
// file is a 7-byte header (0xFD, segment, offset, length) followed by that stretch of display
// memory; anything after the data (a palette) is ignored when reading. The stash keeps the
// 320x200x256 screen and WorkPalette in memory while a command shows another screen.
#include "common/memory_image.h"

#include <algorithm>
#include <vector>

#include "common/listing.h"
#include "common/shared_state.h"
#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host.h"

namespace tessera {

StashState Stash;

namespace {

constexpr int MEMORY_IMAGE_HEADER_BYTES = 7;
constexpr uint16_t FULL_SCREEN_BYTES = 64000;

} // namespace

void find_home_dir() {
  for (std::string line : directory_lines("*.bl")) {
    auto backslash = line.find('\\');
    if (!line.empty() && line.back() == '\\')
      line.pop_back();
    if (backslash == std::string::npos)
      continue;
    // From the drive letter, two characters before the first backslash, to the end.
    std::size_t keep = line.size() - backslash + 2;
    std::size_t start = keep >= line.size() ? 0 : line.size() - keep;
    Shared.HomeDir = std::string(dos::trim(std::string_view(line).substr(start)));
  }
}

void write_memory_image(std::string_view path, uint16_t offset, uint16_t length,
                        std::span<const uint8_t> trailer) {
  const uint8_t header[MEMORY_IMAGE_HEADER_BYTES] = {
      MEMORY_IMAGE_SIGNATURE,
      static_cast<uint8_t>(dos::SCREEN_SEGMENT & 0xFF),
      static_cast<uint8_t>(dos::SCREEN_SEGMENT >> 8),
      static_cast<uint8_t>(offset & 0xFF),
      static_cast<uint8_t>(offset >> 8),
      static_cast<uint8_t>(length & 0xFF),
      static_cast<uint8_t>(length >> 8)};
  std::vector<uint8_t> data(length);
  dos::read_video_memory(offset, data.data(), data.size());
  int file = dos::free_file();
  dos::open_binary_replace(file, path);
  dos::put_bytes(file, header, sizeof header);
  dos::put_bytes(file, data.data(), data.size());
  dos::put_bytes(file, trailer.data(), trailer.size());
  dos::close_file(file);
}

void read_memory_image(std::string_view path) {
  // Opening for byte access would create a missing file; a missing image is an error instead.
  if (!dos::file_exists(path))
    dos::fail("File not found");
  int file = dos::free_file();
  dos::open_binary(file, path);
  int64_t size = dos::file_length(file);
  uint8_t header[MEMORY_IMAGE_HEADER_BYTES] = {};
  dos::get_bytes(file, header, sizeof header);
  uint16_t segment = static_cast<uint16_t>(header[1] | header[2] << 8);
  uint16_t offset = static_cast<uint16_t>(header[3] | header[4] << 8);
  uint16_t length = static_cast<uint16_t>(header[5] | header[6] << 8);
  // Every file this system writes names the screen; memory elsewhere cannot be loaded.
  if (size < MEMORY_IMAGE_HEADER_BYTES || header[0] != MEMORY_IMAGE_SIGNATURE ||
      segment != dos::SCREEN_SEGMENT) {
    dos::close_file(file);
    dos::fail("Bad file mode");
  }
  if (size - MEMORY_IMAGE_HEADER_BYTES < length) {
    dos::close_file(file);
    dos::fail("Input past end of file");
  }
  std::vector<uint8_t> data(length);
  dos::get_bytes(file, data.data(), data.size());
  dos::close_file(file);
  dos::write_video_memory(offset, data.data(), data.size());
}

void save_screen_stash() {
  Stash.StashPalette = Shared.WorkPalette;
  Stash.StashScreen.resize(FULL_SCREEN_BYTES);
  dos::read_video_memory(0, Stash.StashScreen.data(), Stash.StashScreen.size());
  Stash.Pending = true;
}

void restore_screen_stash() {
  dos::set_mode(dos::Mode::Vga256);
  Shared.WorkPalette = Stash.StashPalette;
  apply_work_palette();
  if (!Stash.Pending)
    dos::fail("File not found");
  dos::write_video_memory(0, Stash.StashScreen.data(), Stash.StashScreen.size());
  Stash.Pending = false;
}

void apply_work_palette() {
  std::replace(Shared.WorkPalette.begin(), Shared.WorkPalette.end(), uint8_t{255}, uint8_t{0});
  dos::dac_write_range(0, 256, Shared.WorkPalette.data());
}

} // namespace tessera
