/*
 * Rewrites one line of standard error on each show after the delay since construction; the
 * destructor erases that line only if one was drawn.
 */
#include "platform/terminal.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace dos {

namespace {

constexpr int BAR_CELLS = 30;
constexpr auto SHOW_AFTER = std::chrono::milliseconds(500);

} // namespace

// Total is kept at 1 or more because show divides by it.
ProgressBar::ProgressBar(std::string label, int total)
    : Label(std::move(label)), Total(total > 0 ? total : 1), Terminal(::isatty(2) == 1),
      Start(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() {
  if (Drawn) {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
  }
}

void ProgressBar::show(int done) {
  if (!Terminal || std::chrono::steady_clock::now() - Start < SHOW_AFTER)
    return;
  // Rounds down: 7 of 20 gives 210 / 20 = 10 cells.
  const int filled = done * BAR_CELLS / Total;
  std::string bar(static_cast<std::size_t>(filled), '#');
  // Also cuts the bar back to 30 cells when done exceeds Total.
  bar.resize(BAR_CELLS, '.');
  std::fprintf(stderr, "\r%s [%s] %d/%d", Label.c_str(), bar.c_str(), done, Total);
  std::fflush(stderr);
  Drawn = true;
}

} // namespace dos
