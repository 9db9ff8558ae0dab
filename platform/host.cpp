// The run of a program and its ends.
//
// run_program sets the machine up from the environment, picks the host (headless when
// TESSERA_KEYS names a key script, else the window), runs the program and turns every way it
// can end into an exit status: 0 a normal end, 1 a fatal error, 2 a bad set-up, 3 the key script
// ran out. Whatever ends it, the clean-ups registered with at_program_end run and the files are
// closed: committed on a normal end, their pending replacements discarded on any other.
#include "platform/host.h"

#include "platform/display.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "platform/keyboard.h"
#include "platform/private/dos_internal.h"
#include "platform/private/host_files.h"
#include "platform/private/settings.h"

#include <cstdio>
#include <cstdlib>
#ifdef TESSERA_HAVE_WINDOW
#include <dlfcn.h>
#endif
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace dos {

namespace {

struct HostState {
  std::unique_ptr<Host> Current;
  std::vector<std::function<void()>> Cleanups;
  std::ofstream TraceFile;
  CloseGuard Guard;
};
HostState Hosts;

// TESSERA_DUMP_MAPS=FILE: at the process's end its memory map (/proc/self/maps) is copied to
// FILE, so that a test can see which shared libraries a run loaded.
struct MapsAtExit {
  MapsAtExit(const MapsAtExit &) = delete;
  MapsAtExit &operator=(const MapsAtExit &) = delete;
  MapsAtExit() = default;
  ~MapsAtExit() {
    const char *file = std::getenv("TESSERA_DUMP_MAPS");
    if (file == nullptr || *file == '\0')
      return;
    std::ifstream maps("/proc/self/maps", std::ios::binary);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << maps.rdbuf();
  }
};
const MapsAtExit MAPS_AT_EXIT;

// Runs the clean-ups, latest first; one that fails does not keep the others from running.
void run_cleanups() {
  auto cleanups = std::move(Hosts.Cleanups);
  Hosts.Cleanups.clear();
  for (std::size_t i = cleanups.size(); i-- > 0;) {
    try {
      cleanups[i]();
    } catch (...) {
    }
  }
}

std::string read_script(const char *path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw SetupError(std::string("cannot read the key script ") + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void report_fatal(const std::string &message) {
  std::cerr << message << std::endl;
  trace("error " + message);
  if (Hosts.Current) {
    try {
      Hosts.Current->show_fatal_error(message);
    } catch (...) {
    }
  }
}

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
  if (!Hosts.Current)
    Hosts.Current = make_headless_host("");
  return *Hosts.Current;
}

void set_host(std::unique_ptr<Host> h) {
  Hosts.Current = std::move(h);
}

void fail(const std::string &message) {
  throw DosError(message);
}

void end_program(int status) {
  throw ProgramEnd{status};
}

void at_program_end(std::function<void()> fn) {
  Hosts.Cleanups.push_back(std::move(fn));
}

void set_close_guard(CloseGuard guard) {
  Hosts.Guard = std::move(guard);
}

void clear_close_guard() {
  Hosts.Guard = CloseGuard{};
}

bool close_request_ends(const std::function<CloseAnswer(std::string_view question)> &ask,
                        const std::function<void(std::string_view message)> &tell) {
  const CloseGuard &guard = Hosts.Guard;
  if (!guard.Unsaved || !guard.Unsaved())
    return true;
  switch (ask(guard.Question)) {
  case CloseAnswer::Discard:
    return true;
  case CloseAnswer::GoBack:
    return false;
  case CloseAnswer::Save:
    break;
  }
  try {
    if (guard.Save)
      guard.Save();
    return true;
  } catch (const DosError &e) {
    tell(e.what());
  } catch (const std::exception &e) {
    tell(e.what());
  }
  return false;
}

void trace(std::string_view line) {
  if (!Hosts.TraceFile.is_open())
    return;
  Hosts.TraceFile << line << '\n';
  Hosts.TraceFile.flush();
}

void set_trace_file(std::string_view path) {
  if (Hosts.TraceFile.is_open())
    Hosts.TraceFile.close();
  Hosts.TraceFile.clear();
  if (path.empty())
    return;
  Hosts.TraceFile.open(std::string(path), std::ios::binary | std::ios::app);
  if (!Hosts.TraceFile)
    throw SetupError("cannot write the trace file " + std::string(path));
}

namespace {

// Sets the machine up with `setup`, runs `program` and maps every way the run can end to its
// exit status; then the clean-ups run and the files close.
int run_guarded(const std::function<void()> &setup, const std::function<int()> &program) {
  int status = 0;
  bool commit = false; // a normal end commits the files being replaced
  try {
    try {
      if (const char *trace_path = std::getenv("TESSERA_TRACE"); trace_path && *trace_path)
        set_trace_file(trace_path);
      setup();
      set_mode(Mode::Text80);
      status = program();
      commit = true;
    } catch (const ProgramEnd &end) {
      status = end.Status;
      commit = !end.Interrupted;
    } catch (const DosError &e) {
      status = 1;
      report_fatal(e.what());
    } catch (const SetupError &e) {
      status = 2;
      std::cerr << e.what() << std::endl;
    } catch (const ScriptEnded &) {
      status = 3;
      std::cerr << "key script ended" << std::endl;
    } catch (const std::bad_alloc &) {
      status = 1;
      report_fatal("Out of memory");
    } catch (const std::exception &e) {
      status = 1;
      report_fatal(e.what());
    }
  } catch (...) {
    // Reporting itself failed (or something that is no exception type of ours was thrown).
    status = status == 0 ? 1 : status;
  }

  // Clean-ups run while the drives are still mapped; then the files close.
  clear_close_guard();
  run_cleanups();
  try {
    if (commit)
      close_all();
  } catch (const DosError &e) {
    status = 1;
    commit = false;
    try {
      std::cerr << e.what() << std::endl;
      trace(std::string("error ") + e.what());
    } catch (...) {
    }
  } catch (...) {
    status = 1;
    commit = false;
  }
  try {
    if (!commit)
      reset_dos(); // closes everything, discarding pending replacements
  } catch (...) {
  }
  try {
    if (Hosts.Current && status == 0)
      Hosts.Current->keep_settings();
  } catch (...) {
  }
  try {
    if (Hosts.Current)
      Hosts.Current->shutdown();
    Hosts.Current.reset();
    set_trace_file("");
  } catch (...) {
  }
  return status;
}

// The host of a program run: the key script of TESSERA_KEYS, else the window laid out as the
// settings file says. Gives the settings (empty for a key script, which never reads the file).
Settings set_up_host(std::string_view title) {
  Settings settings;
  if (const char *keys = std::getenv("TESSERA_KEYS"); keys && *keys) {
    set_host(make_headless_host(read_script(keys)));
  } else {
    settings = read_settings(settings_file());
    auto window = make_window_host(title, settings.Window);
    if (!window)
      throw SetupError("cannot open a window (no display); set TESSERA_KEYS to run headless");
    set_host(std::move(window));
  }
  return settings;
}

} // namespace

int run_program(std::string_view title, const std::function<void()> &program) {
  return run_guarded(
      [&] {
        const Settings settings = set_up_host(title);
        init_drives_from_environment(settings.Drives);
      },
      [&] {
        program();
        return 0;
      });
}

int run_program(std::string_view title, const std::function<void()> &program,
                const std::filesystem::path &start_folder) {
  return run_guarded(
      [&] {
        const Settings settings = set_up_host(title);
        init_drives_for_start_folder(start_folder, settings.Drives);
      },
      [&] {
        program();
        return 0;
      });
}

int run_batch(const std::function<int()> &program) {
  return run_guarded(
      [] {
        set_host(make_batch_host());
        unmap_all_drives();
      },
      program);
}

void reset_dos() {
  abandon_all_files();
  forget_swept_folders();
  reset_drives();
}

void reset_machine(std::string_view script_text) {
  Hosts.Cleanups.clear();
  clear_close_guard();
  reset_display();
  reset_dos();
  clear_key_buffer();
  set_host(make_headless_host(script_text));
}

} // namespace dos
