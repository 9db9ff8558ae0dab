// The program-wide background buffer: a background file decoded into it (the palette editor's
// load and the background-to-PCX writer), and its strip shown on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/outcome.h"

namespace tessera {

constexpr int BACKGROUND_BUFFER_BYTES = 64002; // 16-bit words 0..32000

struct BackgroundState {
  // The decoded background, BACKGROUND_BUFFER_BYTES, zeroed when first used after a reset: a
  // command that never loads a background never touches its 64 KB.
  std::vector<uint8_t> &buffer() {
    if (BackgroundBuffer.empty())
      BackgroundBuffer.assign(BACKGROUND_BUFFER_BYTES, 0);
    return BackgroundBuffer;
  }
  int32_t ScrollOffset = 0; // first column shown in the editor's strip
  void reset();             // a zeroed buffer, offset 0

private:
  std::vector<uint8_t> BackgroundBuffer; // through buffer()
};
extern BackgroundState Background;

// A background file is 56,874 bytes; the decoder fills its buffer from at most about twice that
// unless the file holds packets of no bytes. A longer file than this is not loaded.
constexpr int64_t MAX_LOADED_BACKGROUND_BYTES = 1 << 20;
// Decodes the background file at `path` into BackgroundBuffer, storing only as far as the buffer
// fills; the bytes after what the file decodes to keep what they held. Written (no files):
// loaded. Refused, loading nothing: a file longer than MAX_LOADED_BACKGROUND_BYTES, with the
// message background_too_large gives.
Outcome load_background(const std::string &path);
// "NAME.DZV too large for a background": the file's name alone, so that it fits the editor's
// description row.
std::string background_too_large(const std::string &path);
// Shows the 318 x 47 window of BackgroundBuffer at ScrollOffset in the editor's strip, not
// clipped to the background's width.
void show_background();

} // namespace tessera
