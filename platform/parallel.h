// Work done side by side in child processes, each with a machine of its own: the program-wide
// state of the DOS machine (drives, open files, the screen) is never shared between two jobs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dos {

// Gives `job(i)` for each i below `count`, in order, running at most `jobs` of them at once,
// each in a child process forked for it. With one job at a time or one job in all they run in
// this process, one after the other. A child that dies without giving its text gives "".
std::vector<std::string> run_parallel(std::size_t count, std::size_t jobs,
                                      const std::function<std::string(std::size_t)> &job);

} // namespace dos
