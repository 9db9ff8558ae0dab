// The land plot converter (menu item 4) on the input as landplot.pcx, with a template of the
// right size: converted into landplot.ldm when it is 240x120, refused (prompt answered) when it is
// empty or of another size.
#include <vector>

#include "common/pcx_reader.h"
#include "fuzz_machine.h"
#include "terrain/terrain.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::start("key enter\nkey enter\n");
  Pcx.reset();
  static const std::vector<uint8_t> land_template(LAND_PLOT_TEMPLATE_BYTES, 9);
  fuzz::put_file(fuzz::drive() / "landplot.pre", land_template);
  fuzz::put_file(fuzz::drive() / "landplot.pcx", data, size);
  try {
    convert_land_plot("C:\\", "C:\\landplot.pre");
  } catch (const dos::DosError &) {
  } catch (const dos::ScriptEnded &) {
  }
  fuzz::finish();
  return 0;
}
