// What a host path is when it is not a regular file.
#include "common/host_file_kind.h"

#include <filesystem>

namespace tessera {

namespace fs = std::filesystem;

std::string not_a_file(const std::string &host, bool output, const std::string &shown) {
  std::error_code ec;
  const fs::file_type type = fs::status(host, ec).type();
  const char *kind = nullptr;
  switch (type) {
  case fs::file_type::directory:
    kind = "a folder";
    break;
  case fs::file_type::fifo:
    kind = "a named pipe (FIFO)";
    break;
  case fs::file_type::character:
    kind = "a character device";
    break;
  case fs::file_type::block:
    kind = "a block device";
    break;
  case fs::file_type::socket:
    kind = "a socket";
    break;
  default:
    return ""; // a regular file, nothing there, or a link to nothing
  }
  std::string refusal = (shown.empty() ? host : shown) + " is " + kind + ", not a file";
  if (output)
    refusal += ": an output is written as a new file and moved into place, so it names a file "
               "or nothing yet";
  return refusal;
}

} // namespace tessera
