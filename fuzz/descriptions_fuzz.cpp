// Description files: the lines of a colour description file (CR LF, bare LF or CR, a last line
// without its end, any bytes) read into the 256 descriptions as menu choice 1 reads them.
#include "fuzz_machine.h"
#include "palette/palette_editor.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::start();
  Colours.reset();
  fuzz::put_file(fuzz::drive() / "COURSE.CDT", data, size);
  try {
    read_descriptions("C:\\COURSE.CDT");
  } catch (const dos::DosError &) {
  }
  if (Colours.ColourDescriptions.size() != 256)
    fuzz::violated("descriptions", std::to_string(Colours.ColourDescriptions.size()));
  fuzz::finish();
  return 0;
}
