// Background files: the encoder (menu item 2), the decoder into BackgroundBuffer and the strip
// viewer of the palette editor, and the background-to-PCX writer (menu item 3).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/outcome.h"
#include "common/palette_guard.h"
#include "common/png_reader.h"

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

// Encodes the 1200 x 47, 256-colour PCX picture at `path` into the background file at
// `background_path` (the menu's: the picture's name with the extension DZV). Written: that file.
// Refused: a picture of another size or kind, with the message shown. Failed: the background
// file could not be written ("Disk full: ... was not written"); an older one stays as it was.
// With PcxOrPng, a path ending in ".png" is an indexed PNG, encoded as the PCX of the same
// indices would be; a PNG that cannot be read or is not indexed is refused with the message shown.
// A palette guard, when given, sees the picture before anything is written and may refuse it
// (nothing written) or remap its indices.
Outcome encode_background(const std::string &path, const std::string &background_path,
                          PictureFormats formats = PictureFormats::PcxOnly,
                          PaletteGuard *guard = nullptr);
// A background file is 56,874 bytes; the decoder fills its buffer from at most about twice that
// unless the file holds packets of no bytes. A longer file than this is not one.
constexpr int64_t MAX_BACKGROUND_FILE_BYTES = 1 << 20;
// Decodes the background file at `path` into BackgroundBuffer, reading only as far as the buffer
// fills. Written (no files): loaded. Refused, loading nothing: a file longer than
// MAX_BACKGROUND_FILE_BYTES, with the message background_too_large gives.
Outcome load_background(const std::string &path);
// "NAME.DZV too large for a background": the file's name alone, so that it fits the editor's
// description row.
std::string background_too_large(const std::string &path);
// Shows the 318 x 47 window of BackgroundBuffer at ScrollOffset in the editor's strip.
void show_background();
// Writes the background file at `background_path` as the PCX picture at `picture_path` in the
// colours of the palette file at `path` (the menu names both after the palette file, with the
// extensions DZV and PCX). Written: the picture. Refused: no background file (or an empty one),
// or one too large. Failed: the picture could not be written; an older one stays as it was.
Outcome write_background_pcx(const std::string &path, const std::string &background_path,
                             const std::string &picture_path);

} // namespace tessera
