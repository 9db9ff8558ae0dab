// Each part of this layer keeps its own values beside its code; this one reset reaches them all.
#include "common/common_state.h"

#include "common/memory_image.h"
#include "common/pcx_reader.h"
#include "common/picker.h"
#include "common/shared_state.h"

namespace tessera {

void reset_common_state() {
  Shared.reset();
  Picker.reset();
  Stash.reset();
  Pcx.reset();
}

} // namespace tessera
