// The program's state as a new run of tessera starts with it, for the machine's boot
// (test_kit::Boot::Program) in tests and benchmarks that link the app.
#pragma once

#include <functional>
#include <string>

#include "app/program_state.h"
#include "common/shared_state.h"

namespace test_kit {

// Clears the program's state and, unless `home` is empty, makes it the home directory.
inline std::function<void()> tessera_state(std::string home = "C:") {
  return [home = std::move(home)] {
    tessera::reset_program_state();
    if (!home.empty())
      tessera::Shared.HomeDir = home;
  };
}

} // namespace test_kit
