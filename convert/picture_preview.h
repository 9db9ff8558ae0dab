// Opening a PCX picture for line reading, and the palette editor's picture preview.
#pragma once

#include <string>

namespace tessera {

void open_picture();
void preview_picture(const std::string &path);
void draw_preview_line(int row);

} // namespace tessera
