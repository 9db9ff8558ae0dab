// Opening a PCX picture for line reading, and the palette editor's picture preview.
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
// The palette editor's preview of the picture at `path`: its top-left 202 x 142 pixels in the
// picture area, as indices of the palette being edited. Closes all files.
void preview_picture(const std::string &path);

} // namespace tessera
