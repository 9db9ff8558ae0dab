#include "common/shared_state.h"

#include "platform/dos_names.h"

namespace tessera {

SharedState Shared;

std::string replace_last_three(const std::string &path, const char *ext) {
  return path.substr(0, path.size() >= 3 ? path.size() - 3 : 0) + ext;
}

std::string file_name_of(const std::string &path) {
  return dos::split_dos_path(path).Name;
}

} // namespace tessera
