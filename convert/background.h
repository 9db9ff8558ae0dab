// Background files: the encoder (menu item 2), the decoder into BackgroundBuffer and the strip
// viewer of the palette editor, and the background-to-PCX writer (menu item 3).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessera {

// The fixed 16-colour map in the header of every PCX picture tessera writes (the EGA colours at
// 8 bits a component).
constexpr std::array<uint8_t, 48> PCX_HEADER_COLOURS = {
    0,  0,   0,   0,   0,   170, 0,   170, 0,  0,   170, 170, 170, 0,   0,   170,
    0,  170, 170, 85,  0,   170, 170, 170, 85, 85,  85,  85,  85,  255, 85,  255,
    85, 85,  255, 255, 255, 85,  85,  255, 85, 255, 255, 255, 85,  255, 255, 255};

constexpr uint8_t BACKGROUND_SIGNATURE[4] = {0x62, 0x73, 0x2A, 0xDE};
constexpr int BACKGROUND_WIDTH = 1200;
constexpr int BACKGROUND_LINES = 47;
constexpr int BACKGROUND_PIXELS = BACKGROUND_WIDTH * BACKGROUND_LINES; // 56,400

void encode_background(const std::string &path);
constexpr int BACKGROUND_BUFFER_BYTES = 64002; // 16-bit words 0..32000

struct BackgroundState {
  std::vector<uint8_t> BackgroundBuffer; // the decoded background, BACKGROUND_BUFFER_BYTES
  int32_t ScrollOffset = 0;              // first column shown in the editor's strip
  void reset();                          // a zeroed buffer, offset 0
};
extern BackgroundState Background;

// Decodes the background file at `path` into BackgroundBuffer.
void load_background(const std::string &path);
void show_background();
void write_background_pcx(const std::string &path);

} // namespace tessera
