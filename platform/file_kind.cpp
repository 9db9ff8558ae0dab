// The kind of a host file in words.
#include "platform/file_kind.h"

#include <sys/stat.h>

namespace dos {

std::string file_kind(mode_t mode) {
  if (S_ISREG(mode))
    return "";
  if (S_ISFIFO(mode))
    return "named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "device";
  if (S_ISSOCK(mode))
    return "socket";
  return S_ISDIR(mode) ? "folder" : "special file";
}

} // namespace dos
