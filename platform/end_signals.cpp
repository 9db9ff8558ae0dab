// SIGINT and SIGTERM in the window host: a handler that writes a byte into a pipe, and a watcher
// thread that reads it. The handler does nothing else (nothing more is safe in a handler); the
// watcher wakes the program and, while a dialog is open, kills the dialog's child process so that
// the main thread gets out of its wait for it.
#include "platform/private/end_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

namespace dos {

namespace {

namespace fs = std::filesystem;

constexpr int DIALOG_LOOK_MS = 20; // how often the watcher looks for the dialog's process

std::atomic<bool> Received{false};
int PipeRead = -1;
std::atomic<int> PipeWrite{-1};
std::thread Watcher;
void (*Wake)() = nullptr;

// The dialog being watched: the process that shows it, and the children the program had before.
std::mutex DialogMutex;
bool DialogOpen = false;
std::set<pid_t> ChildrenBefore;

void on_signal(int) {
  Received.store(true);
  int fd = PipeWrite.load();
  if (fd >= 0) {
    const int saved = errno;
    const char byte = 's';
    [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
    errno = saved;
  }
}

// The processes whose parent is this one (read from /proc: nothing else names them).
std::set<pid_t> children() {
  std::set<pid_t> found;
  const pid_t self = getpid();
  std::error_code ec;
  for (const auto &entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line))
      continue;
    // pid (command) state ppid ...; the command may hold blanks and brackets.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
      continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
      found.insert(static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10)));
  }
  return found;
}

// Kills the children started since the dialog opened; true when the dialog is no longer open.
bool end_dialog() {
  const std::lock_guard<std::mutex> lock(DialogMutex);
  if (!DialogOpen)
    return true;
  for (pid_t child : children())
    if (ChildrenBefore.count(child) == 0)
      kill(child, SIGKILL);
  return false;
}

void watch() {
  for (;;) {
    pollfd p{PipeRead, POLLIN, 0};
    // After a signal, keep looking for a dialog that may open (or whose process may start) later.
    const int timeout = Received.load() ? DIALOG_LOOK_MS : -1;
    const int ready = poll(&p, 1, timeout);
    if (ready < 0 && errno != EINTR)
      return;
    if (ready > 0) {
      char byte = 0;
      if (read(PipeRead, &byte, 1) <= 0 || byte == 'q')
        return;
      if (Wake != nullptr)
        Wake();
    }
    if (Received.load())
      end_dialog();
  }
}

void set_handlers(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

} // namespace

void watch_end_signals(void (*wake)()) {
  if (Watcher.joinable())
    return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  // The reading end blocks in poll only; the writing end must never block a handler.
  fcntl(fds[0], F_SETFL, 0);
  PipeRead = fds[0];
  PipeWrite.store(fds[1]);
  Wake = wake;
  Watcher = std::thread(watch);
  set_handlers(on_signal);
}

void stop_watching_end_signals() {
  if (!Watcher.joinable())
    return;
  set_handlers(SIG_DFL);
  const int fd = PipeWrite.exchange(-1);
  const char quit = 'q';
  [[maybe_unused]] ssize_t n = write(fd, &quit, 1);
  Watcher.join();
  close(fd);
  close(PipeRead);
  PipeRead = -1;
}

bool end_signal_received() {
  return Received.load();
}

DialogWatch::DialogWatch() {
  std::set<pid_t> before = children();
  const std::lock_guard<std::mutex> lock(DialogMutex);
  ChildrenBefore = std::move(before);
  DialogOpen = true;
}

DialogWatch::~DialogWatch() {
  const std::lock_guard<std::mutex> lock(DialogMutex);
  DialogOpen = false;
}

} // namespace dos
