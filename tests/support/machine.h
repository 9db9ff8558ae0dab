// The machine booted for a test, a benchmark or a fuzz target: at power-on with a headless host
// playing a key script, host folders as drives, one folder current, and the program's own state
// cleared by the hook the caller gives (the kit sits on the platform alone).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

namespace test_kit {

struct Boot {
  std::string Script;              // what the headless host plays
  std::map<char, fs::path> Drives; // letter -> host folder
  fs::path Current;                // current at the start (made when missing); default: C:'s
  std::function<void()> Program;   // clears the program's state after the machine's
};

// Puts the machine back to power-on and starts it as `how` says.
void boot(const Boot &how);

// A temporary folder as drive C: (current unless `how` says otherwise), booted for the object's
// lifetime; the machine is put back to power-on when it goes.
class Machine {
public:
  explicit Machine(Boot how = {});
  ~Machine();
  Machine(const Machine &) = delete;
  Machine &operator=(const Machine &) = delete;

  // Boots again, the same drives, with another key script.
  void restart(const std::string &script);
  fs::path at(const std::string &name) const { return Drive.Path / name; }

  TempFolder Drive;

private:
  Boot How;
};

} // namespace test_kit
