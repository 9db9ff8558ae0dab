// The OpenGL probe: a forked child initialises SDL's video, makes a hidden OpenGL window and
// context, reads GL_RENDERER and answers in its exit status. Whatever the child maps (libGL,
// the driver, a compiler for shaders and its threads) goes with it.
#include "platform/private/gl_probe.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string_view>
#include <thread>

namespace dos {

namespace {

constexpr int HARDWARE_STATUS = 10;
constexpr int SOFTWARE_STATUS = 11;
constexpr int UNKNOWN_STATUS = 12;
// A driver that takes longer than this to make a context is taken as unknown: the caller then
// uses the renderer that needs no OpenGL.
constexpr auto PROBE_TIMEOUT = std::chrono::seconds(3);

bool software_name(std::string_view name) {
  for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (name.find(soft) != std::string_view::npos)
      return true;
  return false;
}

// The child's part; its result is its exit status.
int probe_in_child() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    return UNKNOWN_STATUS;
  SDL_Window *window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr)
    return SOFTWARE_STATUS; // no OpenGL to be had
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr)
    return SOFTWARE_STATUS;
  using GetString = const unsigned char *(*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char *name = get_string != nullptr ? get_string(0x1F01) : nullptr; // GL_RENDERER
  if (name == nullptr)
    return UNKNOWN_STATUS;
  return software_name(reinterpret_cast<const char *>(name)) ? SOFTWARE_STATUS : HARDWARE_STATUS;
}

} // namespace

GlKind probe_opengl() {
  pid_t child = fork();
  if (child < 0)
    return GlKind::Unknown;
  if (child == 0) {
    // The driver's complaints, if any, are not the program's: they go nowhere.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    _exit(probe_in_child()); // no clean-ups of the parent's: they are the parent's to run
  }
  const auto deadline = std::chrono::steady_clock::now() + PROBE_TIMEOUT;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      if (!WIFEXITED(status))
        return GlKind::Unknown;
      int code = WEXITSTATUS(status);
      return code == HARDWARE_STATUS   ? GlKind::Hardware
             : code == SOFTWARE_STATUS ? GlKind::Software
                                       : GlKind::Unknown;
    }
    if (done < 0 && errno != EINTR)
      return GlKind::Unknown;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return GlKind::Unknown;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

} // namespace dos
