// The background buffer: loaded from a background file through the format's decoder (which
// stops with the packet that fills it), and its strip copied to the screen.
#include "formats/background_buffer.h"

#include <algorithm>
#include <span>
#include <vector>

#include "common/messages.h"
#include "common/shared_state.h"
#include "formats/background_file.h"
#include "platform/display.h"
#include "platform/files.h"

namespace tessera {

BackgroundState Background;

void BackgroundState::reset() {
  BackgroundBuffer.clear();
  ScrollOffset = 0;
}

std::string background_too_large(const std::string &path) {
  return file_name_of(path) + " too large for a background";
}

Outcome load_background(const std::string &path) {
  dos::draw_box(0, 0, 319, 191, 15);
  const int file = dos::free_file();
  dos::open_binary(file, path);
  const int64_t length = dos::file_length(file);
  if (length > MAX_LOADED_BACKGROUND_BYTES) {
    dos::close_all();
    return Outcome::refused(background_too_large(path));
  }
  // A file that fits the file's buffer is decoded where it lies; a longer one is read whole.
  const auto file_bytes = static_cast<std::size_t>(std::max<int64_t>(length, 0));
  std::span<const uint8_t> bytes = dos::peek_buffered(file, file_bytes);
  bytes = bytes.first(std::min(bytes.size(), file_bytes));
  std::vector<uint8_t> copy;
  if (bytes.size() < file_bytes) {
    copy.resize(file_bytes);
    dos::get_bytes(file, copy.data(), copy.size());
    bytes = copy;
  }
  dos::locate(25, 1);
  dos::print("LOADING BACKGROUND PLEASE WAIT");
  decode_background_file(bytes, Background.buffer(), BackgroundDecoding::UntilFull);
  dos::locate(25, 1);
  clear_description_row();
  dos::close_all();
  return Outcome{};
}

void show_background() {
  if (dos::screen_memory_size() < 320 * 200)
    return;
  const std::vector<uint8_t> &buffer = Background.buffer();
  const int64_t size = static_cast<int64_t>(buffer.size());
  for (int r = 0; r < BACKGROUND_LINES; ++r) {
    uint8_t row[318];
    const int64_t start = int64_t{BACKGROUND_WIDTH} * r + Background.ScrollOffset;
    for (int c = 0; c < 318; ++c) {
      const int64_t at = start + c;
      row[c] = at >= 0 && at < size ? buffer[static_cast<std::size_t>(at)] : 0;
    }
    dos::write_screen(320 * (144 + r) + 1, row, sizeof row);
  }
}

} // namespace tessera
