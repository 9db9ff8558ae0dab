// The host set up for the run, and the window host's module, loaded only when a window opens.
#include "platform/host_interface.h"

#include "platform/host_paths.h"
#include "platform/private/host_files.h"
#include "platform/program_end.h"

#include <cstdlib>
#ifdef TESSERA_HAVE_WINDOW
#include <dlfcn.h>
#endif
#include <filesystem>
#include <vector>

namespace dos {

namespace {

std::unique_ptr<Host> Current;

} // namespace

#ifdef TESSERA_HAVE_WINDOW
namespace {

// The window module's entry (host_window.cpp): the host, or nullptr when no display opens.
using OpenWindow = Host *(*)(const char *title, std::size_t title_size,
                             const WindowSettings *settings);

// Where the window module is: TESSERA_WINDOW_MODULE when set; else installed, in its folder
// relative to the program's own; else in the build's output folder, for a program run from the
// build tree.
std::vector<std::filesystem::path> window_module_places() {
  if (const char *file = std::getenv("TESSERA_WINDOW_MODULE"); file != nullptr && *file != '\0')
    return {file};
  std::vector<std::filesystem::path> places;
  if (const std::filesystem::path folder = program_folder(); !folder.empty())
    places.push_back(folder / TESSERA_WINDOW_FROM_BIN / TESSERA_WINDOW_MODULE_NAME);
  places.emplace_back(std::filesystem::path(TESSERA_BUILD_MODULE_DIR) / TESSERA_WINDOW_MODULE_NAME);
  return places;
}

// Loads the window module once, and with it SDL; it stays loaded until the process ends. Throws
// SetupError when it is missing or cannot be loaded.
OpenWindow load_window_module() {
  static OpenWindow open = nullptr;
  if (open != nullptr)
    return open;
  const std::vector<std::filesystem::path> places = window_module_places();
  for (const std::filesystem::path &place : places) {
    std::error_code ec;
    if (!std::filesystem::exists(place, ec))
      continue;
    void *module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
      throw SetupError("cannot load the window module: " + std::string(dlerror()) +
                       "; set TESSERA_KEYS to run headless");
    open = reinterpret_cast<OpenWindow>(dlsym(module, "tessera_open_window"));
    if (open == nullptr)
      throw SetupError("the window module " + place.string() +
                       " has no window in it; set TESSERA_KEYS to run headless");
    return open;
  }
  throw SetupError("cannot open a window: the window module " + places.front().string() +
                   " is missing; set TESSERA_KEYS to run headless");
}

} // namespace

// What only the window module calls, kept in the program (a static library's unit that nothing
// else refers to would be left out, and the module would not load).
[[gnu::used]] NewFile (*const KeptForTheModule)(const std::filesystem::path &,
                                                const IndexedFrame &) = &write_new_png;

std::unique_ptr<Host> make_window_host(std::string_view title, const WindowSettings &settings) {
  const OpenWindow open = load_window_module();
  return std::unique_ptr<Host>(open(title.data(), title.size(), &settings));
}
#else
// Built without the window host: only the headless host can run.
std::unique_ptr<Host> make_window_host(std::string_view, const WindowSettings &) {
  return nullptr;
}
#endif

Host &host() {
  // Without a host set up (a test that calls the keyboard directly), the machine behaves as a
  // headless host with an empty script: the first poll ends it.
  if (!Current)
    Current = make_headless_host("");
  return *Current;
}

Host *current_host() {
  return Current.get();
}

void set_host(std::unique_ptr<Host> h) {
  Current = std::move(h);
}

} // namespace dos
