// The user shift file rgb.usr in the home folder: three numbers separated by commas or line ends,
// read as menu choice 1 reads them (numbers of any form and size, missing numbers, short files).
#include "common/shared_state.h"
#include "fuzz_machine.h"
#include "palette/palette_editor.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::start();
  Shared.HomeDir = "C:";
  fuzz::put_file(fuzz::drive() / "rgb.usr", data, size);
  try {
    read_user_shift();
  } catch (const dos::DosError &) {
  }
  fuzz::finish();
  return 0;
}
