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
#include "platform/keyboard.h"
#include "platform/private/dos_internal.h"
#include "platform/private/settings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace dos {

namespace {

struct RunState {
  std::vector<std::function<void()>> Cleanups;
  CloseGuard Guard;
};
RunState Run;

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
  auto cleanups = std::move(Run.Cleanups);
  Run.Cleanups.clear();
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
  if (Host *current = current_host()) {
    try {
      current->show_fatal_error(message);
    } catch (...) {
    }
  }
}

} // namespace

void at_program_end(std::function<void()> fn) {
  Run.Cleanups.push_back(std::move(fn));
}

void set_close_guard(CloseGuard guard) {
  Run.Guard = std::move(guard);
}

void clear_close_guard() {
  Run.Guard = CloseGuard{};
}

bool close_request_ends(const std::function<CloseAnswer(std::string_view question)> &ask,
                        const std::function<void(std::string_view message)> &tell) {
  const CloseGuard &guard = Run.Guard;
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
    if (Host *current = current_host(); current != nullptr && status == 0)
      current->keep_settings();
  } catch (...) {
  }
  try {
    if (Host *current = current_host())
      current->shutdown();
    set_host(nullptr);
    set_trace_file("");
  } catch (...) {
  }
  return status;
}

// The host of a program run: the key script of TESSERA_KEYS, else the window laid out as the
// settings file says. Gives the settings (empty for a key script, which never reads the file).
// A start folder given on the command line is where screenshots go unless the file says.
Settings set_up_host(std::string_view title, const std::filesystem::path &start_folder = {}) {
  Settings settings;
  if (const char *keys = std::getenv("TESSERA_KEYS"); keys && *keys) {
    set_host(make_headless_host(read_script(keys)));
  } else {
    settings = read_settings(settings_file());
    // A drive whose folder is not there is left unmapped, as a line the file could not use.
    for (auto it = settings.Drives.begin(); it != settings.Drives.end();) {
      std::error_code ec;
      if (std::filesystem::is_directory(it->second, ec)) {
        ++it;
        continue;
      }
      settings.Problems.push_back(settings_file().string() + ": drive " + it->first +
                                  ": folder does not exist: " + it->second.string() +
                                  "; the drive is not mapped");
      it = settings.Drives.erase(it);
    }
    settings.Window.Problems = settings.Problems;
    // A bad line does not stop the start; the window shows it too, for a start from a launcher.
    for (const std::string &problem : settings.Problems)
      std::cerr << problem << std::endl;
    std::error_code ec;
    if (settings.Window.Screenshots.empty() && !start_folder.empty())
      settings.Window.Screenshots = std::filesystem::absolute(start_folder, ec);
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
        const Settings settings = set_up_host(title, start_folder);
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
  Run.Cleanups.clear();
  clear_close_guard();
  reset_display();
  reset_dos();
  clear_key_buffer();
  set_host(make_headless_host(script_text));
}

} // namespace dos
