// Fuzzes the background decoder with whole files (packets that decode past the buffer, files cut
// inside a packet) and the strip viewer at a scroll offset taken from the input.
#include "convert/background.h"
#include "convert/fuzz/fuzz_machine.h"
#include "platform/display.h"
#include "platform/files.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::start("B.DZV", data, size);
  dos::set_mode(dos::Mode::Vga256);
  try {
    load_background("C:\\B.DZV");
    Background.ScrollOffset = size >= 2 ? (data[0] | data[1] << 8) % 1682 : 0;
    show_background();
  } catch (const dos::DosError &) {
  }
  dos::close_all();
  return 0;
}
