#include "common/shared_state.h"

namespace tessera {

SharedState Shared;

void reset_shared_state() {
  Shared = SharedState{};
  Shared.ColourDescriptions.assign(256, std::string());
  Shared.BackgroundBuffer.assign(BACKGROUND_BUFFER_BYTES, 0);
}

std::string replace_last_three(const std::string &path, const char *ext) {
  return path.substr(0, path.size() >= 3 ? path.size() - 3 : 0) + ext;
}

} // namespace tessera
