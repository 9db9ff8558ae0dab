// One call of each conversion on its real input size, and the PCX line decoder's throughput on
// a 4000 x 4000 picture written by Pillow, set beside Pillow decoding the same file.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "common/pcx_reader.h"
#include "common/shared_state.h"
#include "convert/background.h"
#include "formats/background_buffer.h"
#include "palette/picture_preview.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "tests/support/background_fixture.h"
#include "tests/support/child.h"
#include "tests/support/machine.h"
#include "tests/support/pcx_fixture.h"
#include "tests/support/program_state.h"

using namespace tessera;

namespace fs = std::filesystem;

namespace {

const std::string PYTHON = "/usr/bin/python3";
const std::string SCRIPT = std::string(SOURCE_DIR) + "/bench/convert/pillow_decode.py";

// A temporary folder for the run, removed when the benchmarks end: in TESSERA_BENCH_DIR, else
// in memory (/dev/shm) where there is such a folder, so that the figures are those of the
// conversions and not of the disk's write-back, else in /tmp.
fs::path work_folder() {
  static const test_kit::TempFolder folder("tessera-bench-",
                                           test_kit::memory_parent("TESSERA_BENCH_DIR"));
  return folder.Path;
}

void write(const fs::path &p, const std::vector<uint8_t> &bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A picture line by line as a writer encodes it (runs end with their line), with a palette tail.
std::vector<uint8_t> pcx_file(int width, int height, const std::vector<uint8_t> &pixels) {
  std::array<uint8_t, 768> tail;
  for (int i = 0; i < 768; ++i)
    tail[i] = static_cast<uint8_t>(i * 3);
  return pcx_fixture::picture(pcx_fixture::PcxFields{}, pixels, width, height, &tail);
}

std::vector<uint8_t> art(int width, int height) {
  std::vector<uint8_t> p(static_cast<std::size_t>(width) * height);
  std::mt19937 rng(5);
  for (std::size_t i = 0; i < p.size();) {
    const std::size_t n = 1 + rng() % 30;
    const bool flat = rng() % 3 != 0;
    const uint8_t v = static_cast<uint8_t>(rng());
    for (std::size_t k = 0; k < n && i < p.size(); ++k, ++i)
      p[i] = flat ? v : static_cast<uint8_t>(rng());
  }
  return p;
}

// The machine with the work folder as drive C: and the input files of every conversion.
void set_up_machine() {
  static bool files_made = false;
  const fs::path dir = work_folder();
  if (!files_made) {
    write(dir / "BACK.PCX", pcx_file(1200, 47, art(1200, 47)));
    write(dir / "VIEW.PCX", pcx_file(320, 200, art(320, 200)));
    write(dir / "ART.DZV", background_fixture::background_file(art(1200, 47)));
    std::vector<uint8_t> prc(2529, 0);
    for (int i = 0; i < 768; ++i)
      prc.push_back(static_cast<uint8_t>(i % 64));
    write(dir / "ART.PRC", prc);
    files_made = true;
  }
  test_kit::boot({.Drives = {{'C', dir}}, .Program = test_kit::tessera_state("")});
}

void bm_encode_background(benchmark::State &state) {
  set_up_machine();
  for (auto _ : state)
    encode_background("C:\\BACK.PCX", "C:\\BACK.DZV");
}
BENCHMARK(bm_encode_background)->Unit(benchmark::kMicrosecond);

void bm_load_and_show_background(benchmark::State &state) {
  set_up_machine();
  dos::set_mode(dos::Mode::Vga256);
  for (auto _ : state) {
    load_background("C:\\ART.DZV");
    show_background();
  }
}
BENCHMARK(bm_load_and_show_background)->Unit(benchmark::kMicrosecond);

void bm_write_background_pcx(benchmark::State &state) {
  set_up_machine();
  for (auto _ : state)
    write_background_pcx("C:\\ART.PRC", "C:\\ART.DZV", "C:\\ART.PCX");
}
BENCHMARK(bm_write_background_pcx)->Unit(benchmark::kMicrosecond);

void bm_preview_picture(benchmark::State &state) {
  set_up_machine();
  dos::set_mode(dos::Mode::Vga256);
  for (auto _ : state)
    preview_picture("C:\\VIEW.PCX");
}
BENCHMARK(bm_preview_picture)->Unit(benchmark::kMicrosecond);

// Pillow's best time for one decode of the file, from a subprocess; 0 when it cannot run.
double pillow_seconds(const fs::path &file) {
  const std::string command = PYTHON + " '" + SCRIPT + "' time '" + file.string() + "' 5";
  const test_kit::ChildResult r = test_kit::run_shell(command);
  return r.Out.empty() ? 0 : std::atof(r.Out.c_str());
}

const char *const KINDS[] = {"mixed", "flat", "noise"};

void bm_decode_large(benchmark::State &state) {
  const char *kind = KINDS[state.range(0)];
  state.SetLabel(kind);
  const std::string name = std::string(kind) + ".PCX";
  const fs::path big = work_folder() / name;
  if (!fs::exists(big)) {
    const std::string command =
        PYTHON + " '" + SCRIPT + "' make '" + big.string() + "' 4000 4000 " + kind;
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("Pillow could not write the picture");
      return;
    }
  }
  set_up_machine();
  int64_t pixels = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const PcxPicture picture = read_pcx_header("C:\\" + name);
    dos::seek(picture.File, 129);
    choose_display_mode();
    prepare_scan_line_buffer(picture);
    for (int y = 0; y < picture.Height; ++y)
      decode_pcx_line(picture.File, picture.LineBytes, Pcx.ScanLineBuffer);
    benchmark::DoNotOptimize(Pcx.ScanLineBuffer.data());
    dos::close_all();
    pixels += int64_t{picture.Width} * picture.Height;
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
  state.SetBytesProcessed(pixels);
  const double pillow = pillow_seconds(big);
  if (pillow > 0 && state.iterations() > 0) {
    const double ours = spent.count() / static_cast<double>(state.iterations());
    state.counters["pillow_MB/s"] =
        static_cast<double>(pixels) / static_cast<double>(state.iterations()) / pillow / 1e6;
    state.counters["x_pillow"] = pillow / ours;
  }
}
BENCHMARK(bm_decode_large)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
