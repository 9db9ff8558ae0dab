// Palette tails: the last 768 bytes of a palette file or a picture, read into WorkPalette (as L
// and menu choice 1 do), loaded into the DAC with its 255s, turned into PCX levels, and written
// back over the file's tail (the editor's closing save), for files of any length.
#include "common/memory_image.h"
#include "common/palette_file.h"
#include "common/shared_state.h"
#include "fuzz_machine.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::start();
  Shared.reset();
  fuzz::put_file(fuzz::drive() / "COURSE.PRC", data, size);
  try {
    read_palette_tail("C:\\COURSE.PRC");
    const Palette8 levels = to_pcx_8bit(Shared.WorkPalette);
    for (uint8_t level : levels)
      if (level != 0 && level < 3)
        fuzz::violated("PCX level below 3");
    apply_work_palette();
    write_palette_tail("C:\\COURSE.PRC");
  } catch (const dos::DosError &) {
    // "Bad record number" for a file shorter than 768 bytes.
  }
  fuzz::finish();
  return 0;
}
