// The trace file: open while a path is set, every line flushed as it is written.
#include "platform/trace.h"

#include "platform/program_end.h"

#include <fstream>
#include <string>

namespace dos {

namespace {

std::ofstream TraceFile;

} // namespace

void trace(std::string_view line) {
  if (!TraceFile.is_open())
    return;
  TraceFile << line << '\n';
  TraceFile.flush();
}

void set_trace_file(std::string_view path) {
  if (TraceFile.is_open())
    TraceFile.close();
  TraceFile.clear();
  if (path.empty())
    return;
  TraceFile.open(std::string(path), std::ios::binary | std::ios::app);
  if (!TraceFile)
    throw SetupError("cannot write the trace file " + std::string(path));
}

} // namespace dos
