// The files of a command that converts each file it is given on its own (render, background): one
// or more inputs (a shell glob), each output beside its input, or under --out-dir, or named by -o
// when there is one input.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace tessera {

struct BatchFiles {
  std::vector<std::string> Files; // as the user gave them
  std::string Output;             // -o, "" for none
  std::string OutDir;             // --out-dir, "" for none

  // Declares the inputs (`name`, `what`), -o (`output_help`, shown as `output_type`; "-" for
  // standard output only where `streams`) and --out-dir, and the usage errors of -o with several
  // inputs and of -o with --out-dir.
  void define(CLI::App &parser, const std::string &name, const std::string &what,
              const std::string &output_help, const std::string &output_type, bool streams);
  // The host path of the output of an input whose output is `default_name` beside it: -o when
  // given, else `default_name`, moved into --out-dir when that is given.
  std::string output_for(const std::string &default_name) const;
  // CommandError "Path not found: DIR" when --out-dir is given and is not a folder.
  void check_out_dir() const;
};

} // namespace tessera
