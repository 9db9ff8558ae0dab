// A child process run to its end from a test or a benchmark: the real programs, the oracles'
// scripts, shell command lines; its exit status, standard output and standard error captured.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_kit {

struct ChildResult {
  int Status = -1; // exit status; 128 + signal when killed by one
  std::string Out; // standard output
  std::string Err; // standard error
};

struct ChildOptions {
  std::filesystem::path Cwd;    // where it starts (default: here)
  std::vector<std::string> Env; // its whole environment, "NAME=value" each (empty: ours)
  int TimeoutSeconds = 60;      // killed when it runs longer
};

// Runs `argv` (argv[0] the program's path) with standard input empty.
ChildResult run_child(const std::vector<std::string> &argv, const ChildOptions &options = {});

// Runs a command line of /bin/sh.
ChildResult run_shell(const std::string &command, const ChildOptions &options = {});

} // namespace test_kit
