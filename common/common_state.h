// The reset of every program-wide value of this layer, for a new program run and for a test.
#pragma once

namespace tessera {

// Puts the program-wide state of this layer (Shared, the picker, the stash, the PCX reader) back
// to its start-up values.
void reset_common_state();

} // namespace tessera
