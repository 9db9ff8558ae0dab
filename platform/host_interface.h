// One host interface, two implementations: the SDL2 window and the headless host driven by a
// key script with its virtual clock. The programs never see which one runs; they poll the
// keyboard, read the clock and beep, and the platform forwards to the host that is set up.
#pragma once

#include "platform/private/settings.h"

#include <memory>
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
  // The desktop's clipboard as UTF-8 text ("" when it holds no text), and text put on it. The
  // headless host keeps a clipboard of its own, which the key script sets.
  virtual std::string clipboard_text() { return {}; }
  virtual void set_clipboard_text(std::string_view text) { (void)text; }
  // The file being edited, named after the program in the window's title with a mark while it
  // has unsaved changes; "" when no file is being edited.
  virtual void show_document(std::string_view file, bool unsaved) {
    (void)file;
    (void)unsaved;
  }
  // Called at a normal end (status 0), before shutdown: the window host writes its own settings
  // (size, position, full screen, scaler) back to the settings file.
  virtual void keep_settings() {}
  // Called once when the program ends, before the process exits.
  virtual void shutdown() {}
};

// The host set up; without one (a test that calls the keyboard directly), a headless host with
// an empty script, whose first poll ends the run.
Host &host();
// The host set up, or nullptr when there is none.
Host *current_host();
// Sets up `h` as the host (nullptr: none).
void set_host(std::unique_ptr<Host> h);

// The headless host: actions from a key script (text), virtual clock starting at
// 2027-01-01 10:00:00 unless TESSERA_CLOCK="YYYY-MM-DD HH:MM:SS" says otherwise.
// Throws SetupError for a line it does not understand (or a bad TESSERA_CLOCK).
//
// Script, one action a line; blank lines and lines starting with "#" are ignored:
//   key NAME [COUNT]  enter esc tab backspace space up down left right home end pgup pgdn ins
//                     del f1..f12, or a single character standing for itself, COUNT times
//                     (default 1)
//   key ctrl-X        the control character of the letter X (ctrl-z is 26), as Ctrl with the
//                     letter gives it
//   text STRING       each character after the one blank following "text", one key each: a
//                     character of code page 437 as its code (the script is UTF-8); one the code
//                     page lacks is refused with a beep, as the window refuses it
//   line STRING       the same, then Enter
//   code N            a key as LastKey codes it: below 256 that character, from 256 on the
//                     extended key with scan code N - 256
//   clipboard TEXT    puts TEXT (the rest of the line, UTF-8) on the host's clipboard
//   click X Y         a left click at pixel X, Y of the screen shown (mouse.h: the text screen's
//                     pixels are its 9x16 cells, 720x400), played as a key is; a place outside
//                     the screen shown gives no event
//   double-click X Y  a double click there
//   wheel N [X Y]     N notches of the wheel (positive up, away from the user; not 0), at X, Y
//                     or where the last mouse action pointed (0, 0 before any)
//   wait SECONDS      polls give nothing until that much virtual time has passed
//   snap FILE.png     a PNG of the screen as shown through the DAC
//   dump FILE         the raw screen: graphics modes one byte a pixel row by row then the 768
//                     DAC bytes; the text screen as its 4,000 bytes of text memory
// Relative file names are taken from the host folder the program started in. The trace records
// what the program puts on the clipboard ("clipboard TEXT") and the title's file ("title FILE",
// with " *" while it has unsaved changes; "title" alone when none is edited).
//
// Playing it: a poll carries out the actions only while the key buffer is empty, up to and
// including the next key or mouse event, so each poll takes at most one key and a snap or dump
// after a key is taken at the first poll after the program has read that key. When the script has
// no action left and the buffer is empty, the poll throws ScriptEnded.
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

} // namespace dos
