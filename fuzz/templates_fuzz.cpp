// Templates: VRAKPAL.PRE, the head of the palette picture (K), and the terrain templates
// hole.pre and landplot.pre, whose first bytes head every terrain file. The input is each of
// them in turn; a short one is refused (with its prompt answered), a long one read only as far as
// its head.
#include "common/shared_state.h"
#include "fuzz_machine.h"
#include "palette/palette_editor.h"
#include "terrain/private/terrain_internal.h"
#include "terrain/terrain.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::start("key enter\nkey enter\nkey enter\n");
  Shared.reset();
  fuzz::put_file(fuzz::drive() / "VRAKPAL.PRE", data, size);
  fuzz::put_file(fuzz::drive() / "hole.pre", data, size);
  fuzz::put_file(fuzz::drive() / "landplot.pre", data, size);
  try {
    write_palette_chart(Shared.WorkPalette, "C:\\VRAKPAL.PRE", "C:\\VRAKPAL.PCX");
    Outcome refused;
    auto hole = read_terrain_template("C:\\hole.pre", HOLE_TEMPLATE_BYTES, refused);
    auto land = read_terrain_template("C:\\landplot.pre", LAND_PLOT_TEMPLATE_BYTES, refused);
    if ((hole && hole->size() != HOLE_TEMPLATE_BYTES) ||
        (land && land->size() != LAND_PLOT_TEMPLATE_BYTES))
      fuzz::violated("template head of the wrong size");
  } catch (const dos::DosError &) {
  } catch (const dos::ScriptEnded &) {
  }
  fuzz::finish();
  return 0;
}
