// One host interface, two implementations: the SDL2 window and the headless host driven by a
// key script with its virtual clock. The programs never see which one runs; they poll the
// keyboard, read the clock and beep, and the platform forwards to the host.
#pragma once

#include "platform/private/settings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dos {

class Host {
public:
  virtual ~Host() = default;
  // Lets the host run once: the window handles its events and presents a changed frame; the
  // headless host carries out script actions up to and including the next key. Called at every
  // keyboard poll and inside waits. `idle` is true when the caller found no key and will poll
  // again (the window host may then wait on events briefly instead of spinning).
  virtual void pump(bool idle) = 0;
  // Waits up to `seconds` for a key to arrive in the buffer (clock moves on meanwhile).
  virtual void wait(double seconds) = 0;
  virtual double seconds_since_midnight() = 0;
  virtual std::string date_string() = 0; // MM-DD-YYYY
  virtual std::string time_string() = 0; // HH:MM:SS
  virtual void beep() = 0;
  // Line input is reading at the text cursor: the window host shows the cursor meanwhile.
  virtual void show_text_cursor(bool on) { (void)on; }
  // Shows a fatal error's message to the user before the program ends (the window host: on the
  // text screen until a key or a few seconds; the headless host shows nothing).
  virtual void show_fatal_error(std::string_view message) { (void)message; }
  // Called at a normal end (status 0), before shutdown: the window host writes its own settings
  // (size, position, full screen, scaler) back to the settings file.
  virtual void keep_settings() {}
  // Called once when the program ends, before the process exits.
  virtual void shutdown() {}
};

Host &host();
void set_host(std::unique_ptr<Host> h);

// The headless host: actions from a key script (text), virtual clock starting at
// 2027-01-01 10:00:00 unless TESSERA_CLOCK="YYYY-MM-DD HH:MM:SS" says otherwise.
// Throws SetupError for a line it does not understand (or a bad TESSERA_CLOCK).
//
// Script, one action a line; blank lines and lines starting with "#" are ignored:
//   key NAME [COUNT]  enter esc tab backspace space up down left right home end pgup pgdn ins
//                     del f1..f12, or a single character standing for itself, COUNT times
//                     (default 1)
//   text STRING       each character after the one blank following "text", one key each
//   line STRING       the same, then Enter
//   code N            a key as LastKey codes it: below 256 that character, from 256 on the
//                     extended key with scan code N - 256
//   wait SECONDS      polls give nothing until that much virtual time has passed
//   snap FILE.png     a PNG of the screen as shown through the DAC
//   dump FILE         the raw screen: graphics modes one byte a pixel row by row then the 768
//                     DAC bytes; the text screen as its 4,000 bytes of text memory
// Relative file names are taken from the host folder the program started in.
//
// Playing it: a poll carries out the actions only while the key buffer is empty, up to and
// including the next key, so each poll takes at most one key and a snap or dump after a key is
// taken at the first poll after the program has read that key. When the script has no action
// left and the buffer is empty, the poll throws ScriptEnded.
//
// The virtual clock: every keyboard poll and every timer_seconds() read moves it on by 1 ms; a
// `wait S` holds the keys back until S seconds have passed from the poll that reached it;
// wait_seconds_or_key() jumps the clock to the end of the wait or of the script's `wait`,
// whichever comes first, and a key already waiting (or the script's next key) ends it at once.
// Nothing sleeps in real time.
std::unique_ptr<Host> make_headless_host(std::string_view script_text);
// The batch host of the command line: no script and no window. Every key wait is answered at
// once with Enter, and the clock starts at the host's local time (or at TESSERA_CLOCK).
std::unique_ptr<Host> make_batch_host();
// The SDL2 window host (nullptr when the build has none or no display can be opened), laid out
// as `settings` say; keep_settings writes them back to settings.file when that is not empty.
// The window lives in a module of its own (tessera-window.so), loaded at the first call, so only
// a run that opens a window maps SDL; a missing or broken module throws SetupError. The module
// is TESSERA_WINDOW_MODULE when set, else the installed one beside the program, else the build's.
std::unique_ptr<Host> make_window_host(std::string_view title, const WindowSettings &settings = {});

// Ending the program from anywhere: the run loop catches these.
struct ProgramEnd {
  int Status = 0;
  // Set when the user ended the program from outside (closed the window): files being written
  // are not finished, so their pending replacements are discarded rather than committed.
  bool Interrupted = false;
};
// A file or device error that no caller handles: ends the program with its one-line message.
struct DosError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Bad set-up (unknown script line, missing drive folder): exit status 2.
struct SetupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Raised by the headless host when the program polls after the script's last action.
struct ScriptEnded {};

[[noreturn]] void fail(const std::string &message); // throws DosError
[[noreturn]] void end_program(int status = 0);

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

// Trace lines to TESSERA_TRACE when set: "beep", "command <line>", "error <message>".
void trace(std::string_view line);
// Sends the trace lines to a file (appended, flushed line by line); an empty path stops them.
// run_program calls it with TESSERA_TRACE; in-process tests may call it themselves.
void set_trace_file(std::string_view path);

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
