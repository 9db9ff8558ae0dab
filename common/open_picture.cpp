// Opening a picture for line reading: the header read, the file moved past it to the first pixel
// byte (the 128-byte header ends at position 129), and the line buffer made ready.
#include "common/open_picture.h"

#include "platform/files.h"

namespace tessera {

PcxPicture open_picture(const std::string &path) {
  PcxPicture picture = read_pcx_header(path);
  dos::seek(picture.File, 129);
  prepare_scan_line_buffer(picture);
  return picture;
}

PictureOpening open_picture(const std::string &path, PictureFormats formats, PictureSize largest) {
  PictureOpening opening = read_picture_header(path, formats, largest);
  if (opening.Picture) {
    dos::seek(opening.Picture->File, 129);
    prepare_scan_line_buffer(*opening.Picture);
  }
  return opening;
}

} // namespace tessera
