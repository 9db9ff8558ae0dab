#include "common/listing.h"

#include "platform/command.h"
#include "platform/drives.h"
#include "platform/host.h"

namespace tessera {

std::vector<std::string> directory_lines(std::string_view pattern) {
  // A current directory removed meanwhile is a missing path, as for any file named in it.
  if (!dos::inspect(dos::current_directory()).IsDirectory)
    dos::fail("Path not found");
  std::string text;
  try {
    text = dos::dir_listing(pattern);
  } catch (const dos::DosError &) {
    return {}; // an unreadable directory lists nothing, as its empty listing file would
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos)
      end = text.size();
    if (end > start && text[end - 1] == '\r')
      --end;
    lines.emplace_back(text, start, end - start);
    start = next;
  }
  return lines;
}

} // namespace tessera
