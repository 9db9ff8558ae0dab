// The hole terrain converter (menu item 5) on a hole picture: the input's first byte gives the
// elevation factor (-2 to 14 in steps of 1/16, which the converter clamps), the rest is H1.pcx,
// converted with a template of the right size into H1.H1 when it is 240x80 and refused otherwise.
#include <vector>

#include "common/pcx_reader.h"
#include "fuzz_machine.h"
#include "terrain/terrain.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  fuzz::start("key enter\nkey enter\n");
  Pcx.reset();
  static const std::vector<uint8_t> hole_template(HOLE_TEMPLATE_BYTES, 7);
  fuzz::put_file(fuzz::drive() / "hole.pre", hole_template);
  fuzz::put_file(fuzz::drive() / "H1.pcx", data + 1, size - 1);
  const float factor = static_cast<float>(data[0] - 32) / 16.0f; // -2 to 14, clamped to 0..8
  try {
    convert_holes(factor, "C:\\", "C:\\hole.pre");
  } catch (const dos::DosError &) {
  } catch (const dos::ScriptEnded &) {
  }
  fuzz::finish();
  return 0;
}
