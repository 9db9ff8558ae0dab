// The course check of a full demo course (the palette, the descriptions, the 18 hole pictures,
// the land plot and the background with the game files written from them, the templates: 46
// files), on a fresh machine each time as a command line run starts, beside the floor of the
// same work: reading the same files whole through the same file layer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "app/program_state.h"
#include "check/course_check.h"
#include "common/shared_state.h"
#include "convert/background.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "terrain/terrain.h"
#include "tests/support/machine.h"
#include "tests/support/program_state.h"

using namespace tessera;

namespace {

namespace fs = std::filesystem;

struct Course : test_kit::TempFolder {
  Course() : TempFolder("tessera-bench-") {
    for (const char *from : {"demo", "files"})
      for (const auto &entry : fs::directory_iterator(fs::path(DATA_DIR) / from))
        fs::copy_file(entry.path(), Path / entry.path().filename(),
                      fs::copy_options::skip_existing);
    start();
    convert_holes(2.5f, "C:\\", "C:\\hole.pre");
    convert_land_plot("C:\\", "C:\\landplot.pre");
    encode_background("C:\\COURSE.PCX", "C:\\COURSE.DZV");
    dos::reset_machine();
  }
  void start() const {
    test_kit::boot({.Drives = {{'C', Path}}, .Program = test_kit::tessera_state()});
  }
};

void bm_check_demo_course(benchmark::State &state) {
  Course course;
  std::size_t files = 0;
  for (auto _ : state) {
    state.PauseTiming();
    course.start();
    state.ResumeTiming();
    CheckOptions options;
    options.Folder = "C:\\";
    const CourseReport report = check_course(options);
    files = report.Files.size();
    benchmark::DoNotOptimize(course_table(report));
    if (!report.clean())
      state.SkipWithError("the demo course is not clean");
  }
  state.counters["files"] = static_cast<double>(files);
  dos::reset_machine();
}
BENCHMARK(bm_check_demo_course)->Unit(benchmark::kMillisecond);

// The floor: every file of the folder read whole, once, through the DOS file layer.
void bm_read_demo_course_files(benchmark::State &state) {
  Course course;
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    state.PauseTiming();
    course.start();
    state.ResumeTiming();
    for (const dos::FileEntry &entry : dos::list_files("C:\\")) {
      const int f = dos::open_existing("C:\\" + entry.Name);
      bytes.resize(static_cast<std::size_t>(dos::file_length(f)));
      dos::get_bytes(f, bytes.data(), bytes.size());
      dos::close_file(f);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  dos::reset_machine();
}
BENCHMARK(bm_read_demo_course_files)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
