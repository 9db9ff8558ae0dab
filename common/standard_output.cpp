// The folder an output for standard output is made in, and the copy to standard output.
#include "common/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/write_all.h"

namespace tessera {

namespace fs = std::filesystem;

fs::path make_stream_folder() {
  const char *tmp = std::getenv("TMPDIR");
  std::string pattern = (tmp != nullptr && *tmp != '\0' ? std::string(tmp) : "/tmp");
  pattern += "/tessera-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr)
    return {};
  return fs::path(name.data());
}

std::string copy_to_standard_output(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  if (in.bad())
    return std::strerror(EIO);
  if (const int err = dos::write_all(STDOUT_FILENO, bytes.data(), bytes.size()); err != 0)
    return std::strerror(err);
  return "";
}

} // namespace tessera
