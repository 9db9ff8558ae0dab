// The subcommands of tessera's command line, as the parser sees them. A command is a class in a
// file of its own (cmd_<name>.cpp) with a factory declared here and a line in the table of
// command_line.cpp: it declares its arguments on its parser and runs its conversion on the batch
// machine with the files the user named.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>

#include "common/command_run.h"
#include "common/outcome.h"

namespace tessera {

// What every command gets besides its own arguments.
struct CommandOptions {
  bool Quiet = false; // no "wrote" lines, no progress bar
};

class Command {
public:
  virtual ~Command() = default;
  // Declares the command's arguments and options on its parser.
  virtual void define(CLI::App &parser) = 0;
  // The conversion, with the files of the command line (CommandRun) on the batch machine.
  virtual Outcome run(CommandRun &run, const CommandOptions &options) = 0;
  // A command that runs machines of its own (the course build, a folder a machine) gives its exit
  // status here instead; the others give nothing and are run through run().
  virtual std::optional<int> run_alone(const CommandOptions &) { return std::nullopt; }
};

struct CommandEntry {
  const char *Name;
  const char *Summary;
  std::unique_ptr<Command> (*Make)();
};

std::unique_ptr<Command> make_background_command();
std::unique_ptr<Command> make_background_pcx_command();
std::unique_ptr<Command> make_landplot_command();
std::unique_ptr<Command> make_holes_command();
std::unique_ptr<Command> make_palette_chart_command();
std::unique_ptr<Command> make_palette_list_command();
std::unique_ptr<Command> make_palette_command();
std::unique_ptr<Command> make_render_command();
std::unique_ptr<Command> make_check_command();
std::unique_ptr<Command> make_build_command();

// The check of an elevation factor given on a command line: "" for a number from 0 to 8 (the
// menu reads a reply as a decimal rounded to single precision), else what is wrong with it.
std::string check_factor(const std::string &text);

// The check of an output option whose file is never standard output: "-" is a usage error.
inline const CLI::Validator NOT_STANDARD_OUTPUT(
    [](const std::string &name) {
      return name == "-" ? std::string("this command does not write to standard output ('-'); "
                                       "name a file (./- for one named -)")
                         : std::string();
    },
    "", "not standard output");

// The value of an option that was given, nullopt for one that was not.
inline std::optional<std::string> given(const CLI::Option *option, const std::string &value) {
  return option->count() > 0 ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace tessera
