// Background files: the encoder (menu item 2), the decoder into BackgroundBuffer and the strip
// viewer of the palette editor, and the background-to-PCX writer (menu item 3).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/outcome.h"
#include "common/palette_guard.h"

namespace tessera {

// A background: 47 lines of 1200 palette indices.
constexpr int BACKGROUND_WIDTH = 1200;
constexpr int BACKGROUND_LINES = 47;
constexpr int BACKGROUND_BUFFER_BYTES = 64002; // 16-bit words 0..32000

struct BackgroundState {
  std::vector<uint8_t> BackgroundBuffer; // the decoded background, BACKGROUND_BUFFER_BYTES
  int32_t ScrollOffset = 0;              // first column shown in the editor's strip
  void reset();                          // a zeroed buffer, offset 0
};
extern BackgroundState Background;

// Encodes the 1200 x 47, 256-colour PCX picture at `path` into the background file of the same
// name with the extension DZV. Written: that file. Refused: a picture of another size or kind,
// with the message shown. Failed: the background file could not be written ("Disk full: ...
// was not written"); an older one stays as it was. A palette guard, when given, sees the picture
// before anything is written and may refuse it (nothing written) or remap its indices.
Outcome encode_background(const std::string &path, PaletteGuard *guard = nullptr);
// Decodes the background file at `path` into BackgroundBuffer.
void load_background(const std::string &path);
// Shows the 318 x 47 window of BackgroundBuffer at ScrollOffset in the editor's strip.
void show_background();
// Writes the background named after the palette file at `path` as a PCX picture of that name in
// the palette's colours. Written: the picture. Refused: no background (or an empty one) of that
// name. Failed: the picture could not be written; an older one stays as it was.
Outcome write_background_pcx(const std::string &path);

} // namespace tessera
