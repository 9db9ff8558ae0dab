// The background decoder with whole files (packets that decode past the buffer, files cut inside
// a packet), and the strip viewer at a scroll offset taken from the input. The viewer runs for
// one input in sixteen (a first byte that is a multiple of 16): what it does depends on the
// offset only, and its 15,000 traced bounds checks would otherwise take most of every input's
// time. The buffer loaded must hold what decoding every packet of the file stores in as many
// bytes: stopping when full changes how far the decoder reads, never what it stores.
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/background_buffer.h"
#include "formats/background_file.h"
#include "fuzz_machine.h"
#include "platform/display.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::start();
  Background.reset();
  fuzz::put_file(fuzz::drive() / "B.DZV", data, size);
  if (dos::current_mode() != dos::Mode::Vga256)
    dos::set_mode(dos::Mode::Vga256);
  try {
    load_background("C:\\B.DZV");
    std::vector<uint8_t> whole(BACKGROUND_BUFFER_BYTES, 0);
    const BackgroundDecode d = decode_background_file(std::span<const uint8_t>(data, size), whole,
                                                      BackgroundDecoding::WholeFile);
    if (whole != Background.buffer() || d.Held > d.Length || d.Consumed != size)
      std::abort();
    if (size >= 2 && data[0] % 16 == 0) {
      Background.ScrollOffset = (data[0] | data[1] << 8) % 1682;
      show_background();
    }
  } catch (const dos::DosError &) {
  }
  fuzz::finish();
  return 0;
}
