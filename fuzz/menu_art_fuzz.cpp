// The menu art file plomvark.bl, a memory image of the menu screen followed by its palette, read
// as tessera reads it at start: the whole program runs on a drive whose home folder holds the
// input as its menu art, and the key script leaves the menu at once. The image's header (its
// signature, segment, offset and length) and its size against the palette tail are the input's.
#include "app/menu.h"
#include "fuzz_machine.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::start("key esc\n", true);
  fuzz::put_file(fuzz::drive() / "plomvark.bl", data, size);
  try {
    tessera_main();
  } catch (const dos::DosError &) {
    // "Bad record number" (no room for the palette), "Bad file mode" (not a screen image),
    // "Input past end of file" (shorter than its header says).
  } catch (const dos::ScriptEnded &) {
  }
  fuzz::finish();
  return 0;
}
