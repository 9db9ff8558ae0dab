// Key scripts, the headless host's input: the parser (actions, key names, counts, codes, waits,
// blank and comment lines, CR LF), then the script played as a program polls it: keys taken,
// waits against the virtual clock and the clock read, until the script ends or 2,000 polls have
// gone by. A script that snaps or dumps the screen is parsed but not played, as
// those actions write host files wherever the script names them.
#include <string>

#include "fuzz_machine.h"
#include "platform/keyboard.h"

namespace {

constexpr int POLLS = 2000;

// Whether a line's first word is snap or dump.
bool writes_files(std::string_view script) {
  for (std::string_view line : fuzz::pieces(script, '\n', 1 << 20)) {
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
      continue;
    line.remove_prefix(first);
    if (line.starts_with("snap") || line.starts_with("dump"))
      return true;
  }
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const std::string_view script = fuzz::as_text(data, size);
  fuzz::start();
  std::unique_ptr<dos::Host> host;
  try {
    host = dos::make_headless_host(script);
  } catch (const dos::SetupError &) {
    host.reset(); // a line it does not understand
  }
  if (!host || writes_files(script)) {
    fuzz::finish();
    return 0;
  }
  dos::set_host(std::move(host));
  try {
    for (int poll = 0; poll < POLLS; ++poll) {
      if (dos::inkey().empty()) {
        dos::wait_seconds_or_key(0.25);
        continue;
      }
      const double now = dos::timer_seconds();
      if (!(now >= 0 && now < 86400))
        fuzz::violated("clock outside the day", std::to_string(now));
      if (dos::date_string().size() < 10 || dos::time_string().size() != 8)
        fuzz::violated("date or time of the wrong form");
    }
  } catch (const dos::ScriptEnded &) {
  }
  fuzz::finish();
  return 0;
}
