// The folder watch: one inotify descriptor with a watch a folder, and a pipe that the handler of
// SIGINT and SIGTERM writes a byte to, both waited on with poll. The handlers that were there
// before are put back when the watch ends.
#include "platform/folder_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/program_end.h"

namespace dos {

namespace {

// Writes, not closes: the DOS layer opens the files it reads for writing too, so a close after
// writing would also be every build's own reading of the pictures.
constexpr uint32_t CHANGES =
    IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_ATTRIB;

int stop_pipe[2] = {-1, -1};
struct sigaction old_int {};
struct sigaction old_term {};

void on_stop_signal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(stop_pipe[1], &byte, 1);
  errno = saved;
}

} // namespace

FolderWatch::FolderWatch(const std::vector<std::filesystem::path> &folders) {
  Notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (Notify < 0)
    throw SetupError(std::string("cannot watch the folders: ") + std::strerror(errno));
  for (const std::filesystem::path &folder : folders) {
    const int wd = ::inotify_add_watch(Notify, folder.c_str(), CHANGES | IN_ONLYDIR);
    if (wd < 0) {
      const std::string why = std::strerror(errno);
      ::close(Notify);
      throw SetupError("cannot watch " + folder.string() + ": " + why);
    }
    Watches.push_back(wd);
  }
  if (::pipe2(stop_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    ::close(Notify);
    throw SetupError(std::string("cannot watch the folders: ") + std::strerror(errno));
  }
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, &old_int);
  ::sigaction(SIGTERM, &action, &old_term);
}

FolderWatch::~FolderWatch() {
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGTERM, &old_term, nullptr);
  ::close(stop_pipe[0]);
  ::close(stop_pipe[1]);
  stop_pipe[0] = stop_pipe[1] = -1;
  ::close(Notify);
}

std::optional<std::vector<std::size_t>>
FolderWatch::wait(std::chrono::milliseconds settle,
                  const std::function<bool(std::string_view)> &matters) {
  std::vector<std::size_t> changed;
  alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
  for (;;) {
    // Before the first change: no time limit; after it, the settle time without a change.
    std::array<pollfd, 2> fds{{{Notify, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}}};
    const int timeout = changed.empty() ? -1 : static_cast<int>(settle.count());
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      throw SetupError(std::string("the folder watch failed: ") + std::strerror(errno));
    if (fds[1].revents != 0)
      return std::nullopt;
    if (ready == 0)
      return changed; // quiet for the settle time
    for (;;) {
      const ssize_t n = ::read(Notify, buffer.data(), buffer.size());
      if (n <= 0)
        break;
      for (ssize_t at = 0; at < n;) {
        inotify_event event{};
        std::memcpy(&event, buffer.data() + at, sizeof event);
        const std::string_view name(buffer.data() + at + sizeof event,
                                    ::strnlen(buffer.data() + at + sizeof event, event.len));
        at += static_cast<ssize_t>(sizeof event + event.len);
        const auto found = std::find(Watches.begin(), Watches.end(), event.wd);
        if (found == Watches.end() || name.empty() || !matters(name))
          continue;
        const auto index = static_cast<std::size_t>(found - Watches.begin());
        if (std::find(changed.begin(), changed.end(), index) == changed.end())
          changed.push_back(index);
      }
    }
    std::sort(changed.begin(), changed.end());
  }
}

} // namespace dos
