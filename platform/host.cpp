// The run of a program and its ends.
//
// run_program sets the machine up from the environment, picks the host (headless when
// TESSERA_KEYS names a key script, else the window), runs the program and turns every way it
// can end into an exit status: 0 a normal end, 1 a fatal error, 2 a bad set-up, 3 the key script
// ran out. Whatever ends it, the clean-ups registered with at_program_end run and the files are
// closed: committed on a normal end, their pending replacements discarded on any other.
#include "platform/host.h"

#include "platform/display.h"
#include "platform/dos_internal.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <ranges>
#include <sstream>
#include <vector>

namespace dos {

namespace {

struct HostState {
  std::unique_ptr<Host> Current;
  std::vector<std::function<void()>> Cleanups;
  std::ofstream TraceFile;
};
HostState Hosts;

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

#ifndef TESSERA_HAVE_WINDOW
// Built without the window host: only the headless host can run.
std::unique_ptr<Host> make_window_host(std::string_view) {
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

int run_program(std::string_view title, const std::function<void()> &program) {
  int status = 0;
  bool commit = false; // a normal end commits the files being replaced
  try {
    try {
      if (const char *trace_path = std::getenv("TESSERA_TRACE"); trace_path && *trace_path)
        set_trace_file(trace_path);
      if (const char *keys = std::getenv("TESSERA_KEYS"); keys && *keys) {
        set_host(make_headless_host(read_script(keys)));
      } else {
        auto window = make_window_host(title);
        if (!window)
          throw SetupError("cannot open a window (no display); set TESSERA_KEYS to run headless");
        set_host(std::move(window));
      }
      init_drives_from_environment();
      set_mode(Mode::Text80);
      program();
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
    if (Hosts.Current)
      Hosts.Current->shutdown();
    Hosts.Current.reset();
    set_trace_file("");
  } catch (...) {
  }
  return status;
}

void reset_machine(std::string_view script_text) {
  Hosts.Cleanups.clear();
  reset_display();
  reset_dos();
  clear_key_buffer();
  set_host(make_headless_host(script_text));
}

} // namespace dos
