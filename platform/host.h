// The run of a program and its ends: the host it runs on (host_interface.h), the ways it ends
// (program_end.h) and its trace (trace.h), the clean-ups at its end, the guard of unsaved work
// against a close from outside, and the power-on state of the machine for a new run.
#pragma once

#include "platform/host_interface.h"
#include "platform/program_end.h"
#include "platform/trace.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace dos {

// A clean-up run whenever the program ends, whatever ends it (stash file removal and such).
void at_program_end(std::function<void()> fn);

// Work not saved yet, which a request from outside to close the window must not lose unasked. The
// part of a program that holds such work registers a guard for as long as it does; a close
// request then asks the user first (the window host: a dialog with save, discard and go back).
struct CloseGuard {
  std::string Question;          // what the dialog says, e.g. "The palette has unsaved changes."
  std::function<bool()> Unsaved; // true while there is something to lose
  std::function<void()> Save;    // saves it; a DosError says why it could not
};
// Registers the guard (replacing any other); an empty `unsaved` registers none.
void set_close_guard(CloseGuard guard);
void clear_close_guard();
// Registers a guard for the lifetime of the object.
class ScopedCloseGuard {
public:
  explicit ScopedCloseGuard(CloseGuard guard) { set_close_guard(std::move(guard)); }
  ~ScopedCloseGuard() { clear_close_guard(); }
  ScopedCloseGuard(const ScopedCloseGuard &) = delete;
  ScopedCloseGuard &operator=(const ScopedCloseGuard &) = delete;
};

enum class CloseAnswer { Save, Discard, GoBack };
// Decides a close request from outside; true when the program is to end. `ask` is called only
// while the guard finds unsaved work, with its question. Save that fails does not end the
// program: `tell` gets the reason and the user is back in the program, the work kept.
bool close_request_ends(const std::function<CloseAnswer(std::string_view question)> &ask,
                        const std::function<void(std::string_view message)> &tell);

// The whole run of a program: reads TESSERA_KEYS, TESSERA_TRACE, TESSERA_DRIVE_x and
// TESSERA_PRINTER, sets up the drives and the host, starts in the text mode, calls `program`,
// and maps the ends to exit statuses: 0 normal, 1 fatal error (message on standard error),
// 2 bad set-up, 3 key script ended ("key script ended" on standard error). A run in the window
// also reads the settings file (settings_file()); the variables win over it. A headless run
// reads no settings file, so a key script runs the same whatever the user keeps there.
int run_program(std::string_view title, const std::function<void()> &program);
// The same with `start_folder` as the folder the program starts in, and as drive C: unless
// TESSERA_DRIVE_C names another (a start folder outside every drive then gets a drive of its
// own, the first letter not mapped).
int run_program(std::string_view title, const std::function<void()> &program,
                const std::filesystem::path &start_folder);
// A run of a command line: the batch host, no drives mapped (the program maps the folders it
// works on), the text mode; gives the status `program` returns. Its other ends as run_program
// maps them: 1 a fatal error (message on standard error), 2 a bad set-up.
int run_batch(const std::function<int()> &program);

// Power-on state of the DOS side: all files closed (pending replacements discarded), drives
// unmapped, printer reset.
void reset_dos();

// For in-process tests: puts the whole machine back to its power-on state (text mode, empty
// key buffer, all files closed, drives unmapped, no clean-ups pending) with a headless host
// playing `script_text`, and no close guard.
void reset_machine(std::string_view script_text = "");

} // namespace dos
