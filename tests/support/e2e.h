// Running the real programs headless from a test: a temporary folder as drive C:, a key script,
// and the exit status, standard error and trace the run left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace e2e {

namespace fs = std::filesystem;

// Whether the programs run under AddressSanitizer, whose shadow memory and quarantine add tens of
// megabytes to every process: a bound on a child's peak memory is a different figure there.
#ifdef TESSERA_SANITIZED
inline constexpr bool SANITIZED = true;
#else
inline constexpr bool SANITIZED = false;
#endif

using TempDir = test_kit::TempFolder;

struct RunResult {
  int Status = -1;   // exit status; 128 + signal when killed by one
  std::string Err;   // standard error
  std::string Trace; // TESSERA_TRACE contents
  std::string Out;   // standard output
};

struct RunOptions {
  std::vector<std::string> Args;          // the program's arguments
  bool KeyScript = true;                  // false: no key script, no drive variables set
  std::string Script;                     // key script text
  fs::path Cwd;                           // host folder to start in
  std::map<char, fs::path> Drives;        // drive letter -> host folder (default: C -> cwd)
  std::map<std::string, std::string> Env; // extra variables (TESSERA_PRINTER, TESSERA_CLOCK...)
  int TimeoutSeconds = 60;
};

// Runs `exe` (TESSERA_BIN or PICTOR_BIN) headless with the given options.
RunResult run(const std::string &exe, const RunOptions &options);

std::vector<uint8_t> read_file(const fs::path &p);
void write_file(const fs::path &p, const std::vector<uint8_t> &bytes);
void write_text(const fs::path &p, const std::string &text);

// Copies the program's own data files (plomvark.bl, rgb.usr, the templates) from the build's
// data folder into `dir`.
void install_data_files(const fs::path &dir);

// Copies of the demo course (the game's own files not yet made) in folders of one temporary
// folder, and tessera run there with relative paths and a cache folder of its own (the build's
// records).
struct Workspace {
  // A copy of the demo course named `name`.
  fs::path course(const std::string &name) const;
  RunResult tessera(const std::vector<std::string> &args) const;
  TempDir Dir;
};

} // namespace e2e
