// CPU used while a program waits at a key poll for 5 seconds, the way the programs wait: a busy
// loop of polls. The headless host waits 5 s of virtual time; the window host 5 s of real time
// (skipped without a display). cpu_percent is the process's CPU time over the wait's real time.
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

double process_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void draw_test_picture() {
  dos::set_mode(dos::Mode::Vga256);
  for (int i = 0; i < 16; ++i)
    dos::fill_box(i * 20, 0, i * 20 + 19, 199, i * 16 + 8);
  dos::locate(12, 13);
  dos::print("Waiting for a key");
}

void bm_idle_poll_headless(benchmark::State &state) {
  for (auto _ : state) {
    dos::reset_machine("wait 5\nkey a\n");
    draw_test_picture();
    double cpu0 = process_cpu_seconds();
    auto t0 = std::chrono::steady_clock::now();
    while (dos::inkey().empty()) {
    }
    std::chrono::duration<double> real = std::chrono::steady_clock::now() - t0;
    state.counters["cpu_ms"] = (process_cpu_seconds() - cpu0) * 1e3;
    state.counters["cpu_percent_of_5s"] = (process_cpu_seconds() - cpu0) / 5.0 * 100.0;
    state.counters["real_ms"] = real.count() * 1e3;
  }
}
BENCHMARK(bm_idle_poll_headless)->Unit(benchmark::kMillisecond);

// Argument: 0 waits on the text screen, 1 in 320x200x256, 2 in 320x200x256 changing a DAC entry
// every second, 3 as the main menu waits: six DAC entries rewritten every 0.6 s (its colour
// cycle). The window has its default size (960x720), scaler sharp.
void bm_idle_poll_window(benchmark::State &state) {
  auto window = dos::make_window_host("host_bench");
  if (!window) {
    state.SkipWithError("no display: run under xvfb-run -a");
    return;
  }
  dos::reset_display();
  dos::clear_key_buffer();
  dos::set_host(std::move(window));
  for (auto _ : state) {
    if (state.range(0) == 0) {
      dos::set_mode(dos::Mode::Text80);
      dos::print_line("Waiting for a key");
    } else {
      draw_test_picture();
    }
    // The first frame loads the renderer's machinery; the wait is measured from the second.
    dos::wait_seconds_or_key(0.3);
    double cpu0 = process_cpu_seconds();
    auto t0 = std::chrono::steady_clock::now();
    auto elapsed = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    int cycled = 0;
    while (elapsed() < 5.0) {
      if (!dos::inkey().empty())
        break;
      if (state.range(0) == 2 && elapsed() > cycled + 1) {
        ++cycled;
        dos::dac_write(8, static_cast<uint8_t>(cycled * 10), 20, 30);
      }
      if (state.range(0) == 3 && elapsed() > (cycled + 1) * 0.6) {
        ++cycled;
        for (int i = 0; i < 6; ++i)
          dos::dac_write(8 + 16 * i, static_cast<uint8_t>((cycled + i) % 6 * 10), 20, 30);
      }
    }
    double real = elapsed();
    state.counters["cpu_percent"] = (process_cpu_seconds() - cpu0) / real * 100.0;
    state.counters["real_s"] = real;
  }
  dos::host().shutdown();
  dos::reset_machine("");
}
BENCHMARK(bm_idle_poll_window)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
