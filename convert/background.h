// Background conversions: the encoder (menu item 2) and the background-to-PCX writer (menu
// item 3).
#pragma once

#include <string>

#include "common/outcome.h"
#include "common/palette_guard.h"
#include "common/png_reader.h"

namespace tessera {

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
// Writes the background file at `background_path` as the PCX picture at `picture_path` in the
// colours of the palette file at `path` (the menu names both after the palette file, with the
// extensions DZV and PCX). Written: the picture. Refused: no background file (or an empty one),
// or one too large. Failed: the picture could not be written; an older one stays as it was.
Outcome write_background_pcx(const std::string &path, const std::string &background_path,
                             const std::string &picture_path);

} // namespace tessera
