// Fuzzes the indexed PNG reader with whole files, through the opening the converters use: the
// PNG decoded (or refused) and presented as a PCX in memory, then its lines decoded as a
// converter reads them. The largest picture taken comes from the input's last byte, so that both
// the decoded pictures and those given by their header alone are reached.
#include <algorithm>

#include "common/open_picture.h"
#include "common/pcx_reader.h"
#include "common/png_reader.h"
#include "fuzz_machine.h"
#include "platform/files.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::start();
  fuzz::put_file(fuzz::drive() / "F.PNG", data, size);
  const int side = size > 0 ? 1 + data[size - 1] * 5 : 1;
  try {
    PictureOpening opening = open_picture("C:\\F.PNG", PictureFormats::PcxOrPng, {side, side});
    if (opening.Picture) {
      const PcxPicture &picture = *opening.Picture;
      const int lines = std::clamp<int>(picture.Height, 0, side);
      for (int y = 0; y < lines; ++y)
        decode_pcx_line(picture.File, picture.LineBytes, Pcx.ScanLineBuffer);
    } else if (opening.Refusal.empty()) {
      __builtin_trap(); // a refusal always says why
    }
  } catch (const dos::DosError &) {
    // None is expected: the reader's own errors are refusals.
    __builtin_trap();
  }
  dos::close_all();
  fuzz::finish();
  return 0;
}
