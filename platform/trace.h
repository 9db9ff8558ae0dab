// The trace of a run: one line an event, for tests and for finding out what a run did.
#pragma once

#include <string_view>

namespace dos {

// Trace lines to TESSERA_TRACE when set: "beep", "command <line>", "error <message>".
void trace(std::string_view line);
// Sends the trace lines to a file (appended, flushed line by line); an empty path stops them.
// run_program calls it with TESSERA_TRACE; in-process tests may call it themselves. Throws
// SetupError when the file cannot be written.
void set_trace_file(std::string_view path);

} // namespace dos
