#include "common/shared_state.h"

#include "common/memory_image.h"
#include "common/pcx_reader.h"
#include "common/picker.h"

namespace tessera {

SharedState Shared;

void reset_common_state() {
  Shared.reset();
  Picker.reset();
  Stash.reset();
  Pcx.reset();
}

std::string replace_last_three(const std::string &path, const char *ext) {
  return path.substr(0, path.size() >= 3 ? path.size() - 3 : 0) + ext;
}

std::string file_name_of(const std::string &path) {
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace tessera
