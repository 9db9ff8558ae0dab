#include "tests/terrain/fixtures.h"

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

#include "platform/display.h"
#include "tests/support/screen_text.h"

namespace fixtures {

std::vector<uint8_t> template_bytes(std::size_t n) {
  std::vector<uint8_t> t(n);
  for (std::size_t i = 0; i < n; ++i)
    t[i] = static_cast<uint8_t>((7 * i + 3) % 256);
  return t;
}

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  OldLimit[0] = old.rlim_cur;
  OldLimit[1] = old.rlim_max;
  OldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
  rlimit small = old;
  small.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit old{};
  old.rlim_cur = OldLimit[0];
  old.rlim_max = OldLimit[1];
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, OldHandler);
}

std::vector<std::string> file_names(const fs::path &folder) {
  std::vector<std::string> names;
  for (auto &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string graphics_text(const uint8_t *pixels) {
  std::string text;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 40; ++col)
      text += screen_text::cell_character(pixels, row, col, 255, '\x01');
  return text;
}

std::string text_screen(const uint8_t *text_memory) {
  std::string text;
  for (int i = 0; i < 80 * 25; ++i)
    text += static_cast<char>(text_memory[2 * i]);
  return text;
}

} // namespace fixtures
