// What a command line run shows on its terminal besides its output: a progress bar.
#pragma once

#include <chrono>
#include <string>

namespace dos {

// A progress bar on standard error, for a command that works through many files: drawn only
// when standard error is a terminal and the run has taken longer than half a second, redrawn in
// place, and cleared again when the bar goes.
class ProgressBar {
public:
  ProgressBar(std::string label, int total);
  ~ProgressBar();
  ProgressBar(const ProgressBar &) = delete;
  ProgressBar &operator=(const ProgressBar &) = delete;
  void show(int done);

private:
  std::string Label;
  int Total;
  bool Terminal;
  bool Drawn = false;
  std::chrono::steady_clock::time_point Start;
};

} // namespace dos
