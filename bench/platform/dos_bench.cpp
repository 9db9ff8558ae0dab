// Byte-by-byte reading through the file services, as the PCX and terrain readers do it, DOS
// name lookups and directory listings in a folder like a course's: 18 hole pictures, their
// terrain files, a template and a few long names that need aliases.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "tests/support/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t FILE_BYTES = 16 * 1024 * 1024;

struct Folder : test_kit::TempFolder {
  Folder() : TempFolder("dos-bench-") {
    std::ofstream out(Path / "big.pcx", std::ios::binary);
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i)
      block[i] = char(i * 31);
    for (int64_t i = 0; i < FILE_BYTES / int64_t(block.size()); ++i)
      out << block;
  }
};

void get_byte(benchmark::State &state) {
  Folder folder;
  test_kit::boot({.Drives = {{'C', folder.Path}}});
  unsigned sum = 0;
  for (auto _ : state) {
    dos::open_binary(1, "BIG.PCX");
    for (int64_t i = 0; i < FILE_BYTES; ++i)
      sum += dos::get_byte(1);
    dos::close_file(1);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() * FILE_BYTES);
  dos::reset_dos();
}
BENCHMARK(get_byte)->Unit(benchmark::kMillisecond);

void get_bytes_of768(benchmark::State &state) {
  Folder folder;
  test_kit::boot({.Drives = {{'C', folder.Path}}});
  uint8_t buf[768];
  for (auto _ : state) {
    dos::open_binary(1, "BIG.PCX");
    for (int64_t i = 0; i + 768 <= FILE_BYTES; i += 768)
      dos::get_bytes(1, buf, sizeof buf);
    dos::close_file(1);
    benchmark::DoNotOptimize(buf);
  }
  state.SetBytesProcessed(state.iterations() * (FILE_BYTES / 768 * 768));
  dos::reset_dos();
}
BENCHMARK(get_bytes_of768)->Unit(benchmark::kMillisecond);

struct CourseFolder : test_kit::TempFolder {
  explicit CourseFolder(bool with_link = false) : TempFolder("dos-bench-") {
    std::vector<std::string> names = {"hole.pre", "Course notes.txt", "landplot.pcx",
                                      "landplot.pre", "archive.tar.gz"};
    for (int n = 1; n <= 18; ++n) {
      names.push_back("H" + std::to_string(n) + ".pcx");
      names.push_back("H" + std::to_string(n) + ".H" + std::to_string(n));
    }
    for (const std::string &name : names)
      std::ofstream(Path / name) << name;
    if (with_link)
      fs::create_symlink("H1.pcx", Path / "first hole.pcx");
    test_kit::boot({.Drives = {{'C', Path}}});
  }
  ~CourseFolder() { dos::reset_dos(); }
};

// A lookup in a folder nothing has changed.
void look_up_name(benchmark::State &state) {
  CourseFolder folder;
  for (auto _ : state)
    benchmark::DoNotOptimize(dos::file_exists("H17.PCX"));
}
BENCHMARK(look_up_name)->Unit(benchmark::kMicrosecond);

// A lookup in a course folder three folders below the drive's root: each folder on the way is
// checked.
void look_up_name_three_deep(benchmark::State &state) {
  CourseFolder folder;
  fs::create_directories(folder.Path / "games" / "golf" / "course");
  for (const auto &e : fs::directory_iterator(folder.Path))
    if (e.is_regular_file())
      fs::copy_file(e.path(), folder.Path / "games" / "golf" / "course" / e.path().filename());
  dos::change_directory("games\\golf\\course");
  for (auto _ : state)
    benchmark::DoNotOptimize(dos::file_exists("H17.PCX"));
}
BENCHMARK(look_up_name_three_deep)->Unit(benchmark::kMicrosecond);

// A new file created and deleted again through the platform, each followed by a lookup: the
// folder's names are worked out afresh each time.
void create_and_delete(benchmark::State &state) {
  CourseFolder folder;
  for (auto _ : state) {
    dos::open_binary(1, "NEW.TMP");
    dos::close_file(1);
    benchmark::DoNotOptimize(dos::file_exists("H17.PCX"));
    dos::kill_files("NEW.TMP");
    benchmark::DoNotOptimize(dos::file_exists("H17.PCX"));
  }
}
BENCHMARK(create_and_delete)->Unit(benchmark::kMicrosecond);

// The listing the dir command prints, from a kept name table: a stat per entry.
void dir_listing(benchmark::State &state) {
  CourseFolder folder;
  for (auto _ : state)
    benchmark::DoNotOptimize(dos::dir_listing(""));
}
BENCHMARK(dir_listing)->Unit(benchmark::kMicrosecond);

// A lookup in a folder that holds a symbolic link: its names are listed afresh every time.
void look_up_in_folder_with_link(benchmark::State &state) {
  CourseFolder folder(true);
  for (auto _ : state)
    benchmark::DoNotOptimize(dos::file_exists("H17.PCX"));
}
BENCHMARK(look_up_in_folder_with_link)->Unit(benchmark::kMicrosecond);

// A palette-sized new version replacing its file, without (0) and with (1) the flush to the disk
// of the file and its folder that the user's own files get (make_durable). In a folder below the
// one the benchmark runs in, so that it measures that disk (a temporary folder may be in memory).
void replace_file_flushed(benchmark::State &state) {
  test_kit::TempFolder folder("dos-bench-", fs::current_path());
  test_kit::boot({.Drives = {{'C', folder.Path}}});
  std::ofstream(folder.Path / "TEST.PRC", std::ios::binary) << std::string(1000, 'p');
  const std::vector<uint8_t> bytes(1000, 7);
  for (auto _ : state) {
    dos::open_binary_replace(1, "TEST.PRC");
    if (state.range(0) != 0)
      dos::make_durable(1);
    dos::put_bytes(1, bytes.data(), bytes.size());
    dos::close_file(1);
  }
  dos::reset_dos();
}
BENCHMARK(replace_file_flushed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
