// Opening a PCX picture for line reading, and the palette editor's picture preview.
#pragma once

void open_picture();
void preview_picture();
void draw_preview_line(int row);
