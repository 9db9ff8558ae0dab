// The ways a run of a program ends from anywhere below its run loop: a normal end with a
// status, a file or device error nobody handles, a bad set-up, and a key script that ran out.
// The run loop (run_program in host.h) catches them and maps them to exit statuses.
#pragma once

#include <stdexcept>
#include <string>

namespace dos {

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

} // namespace dos
