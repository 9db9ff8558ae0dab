// Parallel jobs: a child is forked for each, writes its text into a pipe and ends with _exit (so
// that nothing of the parent's is flushed or cleaned up twice); the parent reads every pipe that
// has something to read (poll), so no child blocks on a full pipe, and reaps each child.
#include "platform/parallel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/program_end.h"
#include "platform/write_all.h"

namespace dos {

namespace {

struct Child {
  std::size_t Index = 0;
  pid_t Pid = -1;
  int Pipe = -1;
};

Child start(std::size_t index, const std::function<std::string(std::size_t)> &job) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    throw SetupError(std::string("cannot start a job: ") + std::strerror(errno));
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw SetupError(std::string("cannot start a job: ") + std::strerror(errno));
  }
  if (pid == 0) {
    ::close(fds[0]);
    int status = 0;
    try {
      const std::string text = job(index);
      write_all(fds[1], text.data(), text.size());
    } catch (...) {
      status = 1;
    }
    ::close(fds[1]);
    ::_exit(status);
  }
  ::close(fds[1]);
  return {index, pid, fds[0]};
}

} // namespace

std::vector<std::string> run_parallel(std::size_t count, std::size_t jobs,
                                      const std::function<std::string(std::size_t)> &job) {
  std::vector<std::string> results(count);
  if (jobs <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i)
      results[i] = job(i);
    return results;
  }
  std::vector<Child> running;
  std::size_t next = 0;
  while (next < count || !running.empty()) {
    while (next < count && running.size() < jobs)
      running.push_back(start(next++, job));
    std::vector<pollfd> fds;
    for (const Child &c : running)
      fds.push_back({c.Pipe, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR)
        continue;
      throw SetupError(std::string("the jobs failed: ") + std::strerror(errno));
    }
    for (std::size_t k = fds.size(); k-- > 0;) {
      if (fds[k].revents == 0)
        continue;
      Child &c = running[k];
      char buffer[64 * 1024];
      const ssize_t n = ::read(c.Pipe, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR)
        continue;
      if (n > 0) {
        results[c.Index].append(buffer, std::size_t(n));
        continue;
      }
      // The end of the child's text: it has ended or is about to.
      ::close(c.Pipe);
      int status = 0;
      while (::waitpid(c.Pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        results[c.Index].clear();
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  return results;
}

void for_each_on_threads(std::size_t count, unsigned threads,
                         const std::function<void(std::size_t)> &work) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr first;
  std::mutex failing;
  const auto take = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failing);
        if (!first)
          first = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  const std::size_t others = std::min<std::size_t>(threads, count) - (threads > 0 && count > 0);
  for (std::size_t t = 0; t < others; ++t) {
    try {
      helpers.emplace_back(take);
    } catch (const std::system_error &) {
      break; // no thread to be had: fewer do the work
    }
  }
  take();
  for (std::thread &helper : helpers)
    helper.join();
  if (first)
    std::rethrow_exception(first);
}

} // namespace dos
