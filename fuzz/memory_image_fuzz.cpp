// Memory image files (QSP pictures, the screen stash): a 7-byte header (signature, segment,
// offset, length) and that stretch of display memory, loaded into the 320x200 screen whatever
// offset and length the header names.
#include "formats/screen_image.h"
#include "fuzz_machine.h"
#include "platform/display.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::start();
  fuzz::put_file(fuzz::drive() / "PIC.QSP", data, size);
  if (dos::current_mode() != dos::Mode::Vga256)
    dos::set_mode(dos::Mode::Vga256);
  try {
    read_memory_image("C:\\PIC.QSP");
  } catch (const dos::DosError &) {
  }
  fuzz::finish();
  return 0;
}
