// Background files: the encoder (menu item 2), the decoder into BackgroundBuffer and the strip
// viewer of the palette editor, and the background-to-PCX writer (menu item 3).
#pragma once

#include <string>

void encode_background(const std::string &path);
void load_background();
void show_background();
void write_background_pcx(const std::string &path);
