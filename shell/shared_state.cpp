/*
 * Holds the program's one SharedState and resets it to defaults.
 */
#include "shell/shared_state.h"

SharedState Shared;

void reset_shared_state() {
  Shared = SharedState{};
  // Filled after the assignment above, which replaces the whole object.
  Shared.ColourDescriptions.assign(256, std::string());
  Shared.BackgroundBuffer.assign(BACKGROUND_BUFFER_BYTES, 0);
}
