// Opening a picture for line reading: the preview and the terrain converters start here.
#pragma once

#include <string>

#include "common/pcx_reader.h"
#include "common/png_reader.h"

namespace tessera {

// Opens the picture at `path` for line reading: its file positioned at the first pixel byte and
// ScanLineBuffer prepared for its lines; the display mode, the DAC and the run state are left as
// they were. The caller decodes the lines and closes the file.
PcxPicture open_picture(const std::string &path);
// The same through read_picture_header: with PcxOrPng, a ".png" path is an indexed PNG opened as
// its PCX, or refused with the message.
PictureOpening open_picture(const std::string &path, PictureFormats formats, PictureSize largest);

} // namespace tessera
