// The one PCX reader of both programs: header and palette, the run-length byte stream whose run
// state carries across lines, the line decoder, the display mode choice, the line buffer and
// the loading of a PCX palette into the DAC.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace tessera {

constexpr uint8_t PCX_PALETTE_MARKER = 12;

#pragma pack(push, 1)
struct PcxHeaderRecord {
  uint8_t Manufacturer;
  uint8_t Version;
  uint8_t Encoding;
  uint8_t BitsPerPixel;
  int16_t Xmin, Ymin, Xmax, Ymax;
  int16_t HDpi, VDpi;
  uint8_t Colormap[48];
  uint8_t Reserved;
  uint8_t NPlanes;
  int16_t BytesPerLine;
  int16_t PaletteInfo;
  int16_t HscreenSize, VscreenSize;
  uint8_t Filler[54];
};
#pragma pack(pop)
static_assert(sizeof(PcxHeaderRecord) == 128);

struct DisplayModeRecord {
  int16_t Mode = 0; // a dos::Mode value, 0 before the first choice
  int16_t MaxX = 0;
  int16_t MaxY = 0;
  int16_t MaxColour = 0;
  int16_t PixelBits = 0;
};

struct PcxReaderState {
  std::string PicturePath;
  PcxHeaderRecord PcxHeader{};
  int PcxFile = 0;
  int16_t PcxWidth = 0, PcxHeight = 0, PcxLineBytes = 0;
  std::array<uint8_t, 768> PcxPalette{};
  int16_t RunRemaining = 0;
  int16_t RunValue = 0;
  DisplayModeRecord DisplayMode;
  std::vector<uint8_t> ScanLineBuffer; // block layout: width in bits, rows, then the bytes
  void reset() { *this = PcxReaderState{}; }
};
extern PcxReaderState Pcx;

void read_pcx_header(const std::string &path, int16_t &width, int16_t &height, int16_t &line_bytes,
                     std::array<uint8_t, 768> &palette);
void read_rle_byte(int file, int16_t &value);
void decode_pcx_line(int file, int16_t count, std::vector<uint8_t> &buffer);
void choose_display_mode();
void prepare_scan_line_buffer();
void apply_pcx_palette(std::array<uint8_t, 768> &palette);

namespace pcx_detail {
// Whether the line decoder uses its 32-byte SSSE3 steps (set when the processor has them); the
// tests turn it off to check the plain steps as well.
extern bool WideSteps;
} // namespace pcx_detail

} // namespace tessera
