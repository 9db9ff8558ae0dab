// Work done side by side: in child processes, each with a machine of its own, so that the
// program-wide state of the DOS machine (drives, open files, the screen) is never shared between
// two jobs; or, for work on memory alone, on threads of this process.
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

// Calls `work(i)` for each i below `count`, on at most `threads` threads at once (this one among
// them), and returns when every call has returned; the first exception a call throws is thrown
// here once all have ended. The calls must not touch the machine or anything else they share
// unless it is only read.
void for_each_on_threads(std::size_t count, unsigned threads,
                         const std::function<void(std::size_t)> &work);

} // namespace dos
