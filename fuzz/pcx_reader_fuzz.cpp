// The PCX reader with whole files: the header (sizes and line lengths of any value), the palette
// tail of version-5 files, the mode choice and line buffer, and the line decoder over at most 64
// lines, each decoded into the prepared buffer and into one of a size of its own. The preview
// then draws from the same reader state. The decoded bytes of an input are kept under a bound
// (a header may ask for 142 lines of 65,534 bytes), which costs no code: every step of the
// decoder is reached by lines of a few hundred bytes.
#include <algorithm>
#include <vector>

#include "common/pcx_reader.h"
#include "fuzz_machine.h"
#include "palette/picture_preview.h"
#include "platform/display.h"

using namespace tessera;

namespace {
constexpr int DECODED_BUDGET = 16 * 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::start();
  Pcx.reset();
  fuzz::put_file(fuzz::drive() / "F.PCX", data, size);
  // A run pending from an earlier picture, as a partly read picture leaves it.
  if (size > 0 && data[size - 1] % 2 == 1) {
    Pcx.RunRemaining = static_cast<int16_t>(data[size - 1] % 63);
    Pcx.RunValue = static_cast<int16_t>(size % 256);
  }
  try {
    PcxPicture picture = read_pcx_header("C:\\F.PCX");
    choose_display_mode();
    prepare_scan_line_buffer(picture);
    dos::seek(picture.File, 129);
    std::vector<uint8_t> own(size % 300);
    const int line_bytes = std::max<int>(picture.LineBytes, 1);
    const int lines = std::min(std::clamp<int>(picture.Height, 0, 64), DECODED_BUDGET / line_bytes);
    for (int y = 0; y < lines; ++y) {
      decode_pcx_line(picture.File, picture.LineBytes, y % 2 ? own : Pcx.ScanLineBuffer);
      read_rle_byte(picture.File); // the byte stream and the line decoder interleaved
    }
    const Palette6 levels = apply_pcx_palette(picture.Palette);
    if (!std::equal(levels.begin(), levels.end(), dos::dac().begin()))
      fuzz::violated("the DAC holds other levels than the picture's");
    dos::close_all();

    if (std::min<int>(picture.Height, 142) <= DECODED_BUDGET / line_bytes) {
      if (dos::current_mode() != dos::Mode::Vga256)
        dos::set_mode(dos::Mode::Vga256);
      preview_picture("C:\\F.PCX");
    }
  } catch (const dos::DosError &) {
    // "Bad record number" for a version-5 file of 768 bytes or fewer.
  }
  fuzz::finish();
  return 0;
}
