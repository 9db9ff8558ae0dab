// Throwing the ends of a program run.
#include "platform/program_end.h"

namespace dos {

void fail(const std::string &message) {
  throw DosError(message);
}

void end_program(int status) {
  throw ProgramEnd{status};
}

} // namespace dos
