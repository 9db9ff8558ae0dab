// The palette editor's picture preview.
#pragma once

#include <string>

namespace tessera {

// The palette editor's preview of the picture at `path`: its top-left 202 x 142 pixels in the
// picture area, as indices of the palette being edited. Closes all files.
void preview_picture(const std::string &path);

} // namespace tessera
