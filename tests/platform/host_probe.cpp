// A tiny program run through run_program by the exit-status tests. HOST_PROBE names what it does;
// every case first registers a clean-up that leaves CLEANUP.TXT and starts a replacement of
// OUT.TXT, so the tests can see what each way of ending did to them.
#include "platform/display.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/keyboard.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

void probe() {
  const char *what_env = std::getenv("HOST_PROBE");
  std::string what = what_env ? what_env : "";
  dos::at_program_end([] { std::ofstream("CLEANUP.TXT") << "ran"; });
  dos::open_output(1, "OUT.TXT");
  dos::write_text(1, "new");
  dos::print(what);
  if (what == "normal") {
    dos::wait_for_key();
    dos::inkey();
  } else if (what == "end") {
    dos::end_program(0);
  } else if (what == "fail") {
    dos::beep();
    dos::fail("File not found");
  } else if (what == "throw") {
    throw std::runtime_error("something unexpected");
  } else if (what == "exit") {
    // The process ends without the end of run_program, with a byte-access file written to.
    dos::open_binary(2, "BYTES.BIN");
    dos::put_bytes(2, reinterpret_cast<const uint8_t *>("abc"), 3);
    std::exit(4);
  } else if (what == "keys") {
    // Records each key's code until Esc (also used to try the window host by hand).
    std::ofstream keys("KEYS.TXT");
    for (;;) {
      dos::wait_for_key();
      std::string k = dos::inkey();
      int code = k[0] != 0 ? static_cast<uint8_t>(k[0]) : 256 + static_cast<uint8_t>(k[1]);
      keys << code << '\n' << std::flush;
      if (code == 27)
        break;
    }
  } else if (what == "window") {
    // A short run that draws, lets the host show it and beeps.
    dos::set_mode(dos::Mode::Vga256);
    dos::fill_box(10, 10, 100, 100, 4);
    const uint8_t white = 15;
    dos::write_screen(0, &white, 1);
    dos::wait_seconds_or_key(0.1);
    dos::beep();
    dos::inkey();
  } else if (what == "input") {
    std::ofstream("REPLY.TXT") << dos::input_question("Name ");
  } else if (what == "poll") {
    for (;;)
      dos::inkey();
  }
}

} // namespace

int main() {
  return dos::run_program("host probe", probe);
}
