// SIGINT and SIGTERM in the window host. SDL's own handlers only queue a quit event for the next
// poll of events, and a dialog (which SDL shows from a child process it waits for) makes none: the
// signal would be ignored until someone answered the dialog. Here the handler only notes the
// signal and wakes a watcher thread; the watcher wakes the main thread's event wait and ends an
// open dialog, whose caller then sees the signal and ends the program as a normal end.
#pragma once

namespace dos {

// Installs the handlers and starts the watcher. Call before SDL_Init, with SDL told to install
// none of its own (SDL_HINT_NO_SIGNAL_HANDLERS). `wake` is called on the watcher's thread.
void watch_end_signals(void (*wake)());
// Stops the watcher and gives the signals their default action back (a signal while the program
// closes then ends it at once).
void stop_watching_end_signals();
// True once SIGINT or SIGTERM arrived.
bool end_signal_received();

// While one lives, a signal also ends the dialog its thread shows: the child processes the
// thread starts meanwhile (SDL's dialog process) are killed, so that the dialog returns.
class DialogWatch {
public:
  DialogWatch();
  ~DialogWatch();
  DialogWatch(const DialogWatch &) = delete;
  DialogWatch &operator=(const DialogWatch &) = delete;
};

} // namespace dos
