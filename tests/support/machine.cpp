// The machine's boot for tests: reset_machine, the drives mapped, the start folder current.
#include "tests/support/machine.h"

#include <stdexcept>

#include "platform/drives.h"
#include "platform/host.h"

namespace test_kit {

void boot(const Boot &how) {
  dos::reset_machine(how.Script);
  for (const auto &[letter, folder] : how.Drives)
    dos::map_drive(letter, folder);
  fs::path current = how.Current;
  // Without a chosen folder the boot starts in the one mapped as C:, and throws if there is none.
  if (current.empty()) {
    auto c = how.Drives.find('C');
    if (c == how.Drives.end())
      throw std::logic_error("a boot without drive C: names no folder to start in");
    current = c->second;
  }
  fs::create_directories(current);
  dos::set_current_host_folder(current);
  if (how.Program)
    how.Program();
}

Machine::Machine(Boot how) : How(std::move(how)) {
  // emplace keeps a C: entry the caller supplied; at() still points into Drive then.
  How.Drives.emplace('C', Drive.Path);
  boot(How);
}

Machine::~Machine() {
  dos::reset_machine();
}

void Machine::restart(const std::string &script) {
  // How already holds the drives, start folder and program hook, so only the script changes.
  How.Script = script;
  boot(How);
}

} // namespace test_kit
