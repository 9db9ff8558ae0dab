// In-process timing of the two terrain conversions on a headless machine: all 18 holes of a
// course (240x80 each), and the land plot (240x120). The set-up of the machine for each run is
// left out of the timing; the pictures are read, decoded, shown and written every time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/program_state.h"
#include "common/shared_state.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "terrain/terrain.h"
#include "tests/support/machine.h"
#include "tests/support/pcx_fixture.h"
#include "tests/support/program_state.h"
#include "tests/support/terrain_fixture.h"

using namespace tessera;

namespace {

namespace fs = std::filesystem;

struct Folder : test_kit::TempFolder {
  Folder() : TempFolder("tessera-bench-") {}
};

void write_bytes(const fs::path &p, const std::vector<uint8_t> &bytes) {
  FILE *f = std::fopen(p.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void start_machine(const fs::path &folder, const std::string &script) {
  test_kit::boot(
      {.Script = script, .Drives = {{'C', folder}}, .Program = test_kit::tessera_state()});
}

// A course-like picture: long runs of the same index with some noise.
uint8_t course_pixel(int x, int y) {
  return static_cast<uint8_t>(32 * ((x / 40 + y / 20) % 8) + (x * y / 97) % 32);
}

void bm_convert_eighteen_holes(benchmark::State &state) {
  Folder folder;
  write_bytes(folder.Path / "hole.pre", fixtures::template_bytes(HOLE_TEMPLATE_BYTES));
  for (int n = 1; n <= HOLE_COUNT; ++n)
    pcx_fixture::write_pcx(folder.Path / ("H" + std::to_string(n) + ".pcx"),
                           pcx_fixture::indexed_picture(240, 80, course_pixel));
  for (auto _ : state) {
    state.PauseTiming();
    start_machine(folder.Path, "line 2.5\n");
    state.ResumeTiming();
    convert_holes();
  }
  dos::reset_machine();
}
BENCHMARK(bm_convert_eighteen_holes)->Unit(benchmark::kMillisecond);

void bm_convert_land_plot(benchmark::State &state) {
  Folder folder;
  write_bytes(folder.Path / "landplot.pre", fixtures::template_bytes(LAND_PLOT_TEMPLATE_BYTES));
  pcx_fixture::write_pcx(folder.Path / "landplot.pcx",
                         pcx_fixture::indexed_picture(240, 120, course_pixel));
  for (auto _ : state) {
    state.PauseTiming();
    start_machine(folder.Path, "");
    state.ResumeTiming();
    convert_land_plot();
  }
  dos::reset_machine();
}
BENCHMARK(bm_convert_land_plot)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
