// The one PCX reader of both programs: header and palette, the run-length byte stream whose run
// state carries across lines, the line decoder, the display mode choice, the line buffer and
// the loading of a PCX palette into the DAC.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/palette_levels.h"
#include "common/picture_source.h"
#include "platform/display.h"

namespace tessera {

constexpr uint8_t PCX_PALETTE_MARKER = 12;
// The marker and the 768 bytes of a 256-colour palette at the end of a version-5 file.
constexpr int64_t PCX_PALETTE_TAIL_BYTES = 769;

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

// A picture opened by read_pcx_header. Its file stays open (at an unspecified position) until the
// caller closes it.
struct PcxPicture {
  int File = 0; // the file number taken for it
  PcxHeaderRecord Header{};
  int16_t Width = 0;     // Xmax - Xmin + 1
  int16_t Height = 0;    // Ymax - Ymin + 1
  int16_t LineBytes = 0; // NPlanes x BytesPerLine: the bytes of one decoded line
  Palette8 Palette{};    // 8-bit: the header's 16 colours and 240 black, or the tail

  // For a PNG opened as this PCX: what the PCX cannot say.
  std::optional<PictureSource> Source;
};

// What the reader shares across pictures: the header of the picture last opened (the mode choice
// reads it), the run state, which carries on from one line and one picture into the next, the
// display mode last chosen and the line buffer.
struct PcxReaderState {
  PcxHeaderRecord PcxHeader{};
  int16_t RunRemaining = 0;
  int16_t RunValue = 0;
  DisplayModeRecord DisplayMode;
  std::vector<uint8_t> ScanLineBuffer; // block layout: width in bits, rows, then the bytes
  void reset() { *this = PcxReaderState{}; }
};
extern PcxReaderState Pcx;

// Opens the picture at `path`, which must exist ("File not found" otherwise), reads its header
// into PcxHeader and its palette, and gives it with its sizes. A version-5 file of 768 bytes or
// fewer ends with "Bad record number".
PcxPicture read_pcx_header(const std::string &path);
// What a version-5 file too short to hold a palette tail means: the menu's reader ends the
// program ("Bad record number"); the command line reads it with the colours of its header.
enum class ShortTail { Fatal, HeaderColours };
// The same for a picture already open as file `file` (a memory file, say), which it takes over.
PcxPicture read_pcx_header_from(int file, ShortTail short_tail = ShortTail::Fatal);
// The next decoded byte (0..255) of the pixel stream of the open file.
int16_t read_rle_byte(int file);
// Decodes `count` bytes into `buffer` from its byte 4 on (bytes past its end are taken from the
// stream but not stored).
void decode_pcx_line(int file, int16_t count, std::vector<uint8_t> &buffer);
// Sets DisplayMode from PcxHeader; an unsupported depth leaves the last choice.
void choose_display_mode();
// Gives ScanLineBuffer room for a line of `picture` and sets its two header words from the
// display mode last chosen.
void prepare_scan_line_buffer(const PcxPicture &picture);
// The 6-bit levels of a picture's 8-bit palette, loaded into all 256 entries of the DAC.
Palette6 apply_pcx_palette(const Palette8 &palette);

namespace pcx_detail {
// Whether the line decoder uses its 32-byte SSSE3 steps (set when the processor has them); the
// tests turn it off to check the plain steps as well.
extern bool WideSteps;
} // namespace pcx_detail

} // namespace tessera
