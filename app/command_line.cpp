// tessera's command line, parsed with CLI11. The table below holds every subcommand; each
// command's arguments and its run are in its own file (cmd_<name>.cpp). A usage error of any kind
// ends with status 2; a command's run ends with 0 when all it was to write was written, else 1.
#include "app/command_line.h"

#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "app/program_state.h"

#ifndef TESSERA_VERSION
#define TESSERA_VERSION "unknown"
#endif

namespace tessera {

namespace {

const CommandEntry COMMANDS[] = {
    {"build", "every game file of course folders that is missing or out of date, after the check",
     make_build_command},
    {"background", "a 1200x47 PCX or indexed PNG picture to a background file (menu item 2)",
     make_background_command},
    {"background-pcx", "a background file to a PCX picture in a palette's colours (menu item 3)",
     make_background_pcx_command},
    {"landplot", "landplot.pcx (or .png) to landplot.ldm (menu item 4)", make_landplot_command},
    {"holes", "the hole pictures H1.pcx .. H18.pcx (or .png) to hole files (menu item 5)",
     make_holes_command},
    {"palette-chart", "a palette's picture VRAKPAL.PCX (the palette editor's K)",
     make_palette_chart_command},
    {"palette-list", "a palette's listing on standard output (the palette editor's F6)",
     make_palette_list_command},
    {"palette", "palette files of paint programs: palette convert IN OUT", make_palette_command},
    {"render", "one of the game's files drawn as an indexed PNG picture", make_render_command},
    {"check", "the files of a course folder checked, their palettes against the course's",
     make_check_command},
};

constexpr const char *DESCRIPTION =
    "tessera: the course art toolkit.\n"
    "  tessera                 the main menu in a window (or a key script: TESSERA_KEYS)\n"
    "  tessera FOLDER          the same with FOLDER as drive C: and the start folder\n"
    "  tessera COMMAND ...     one conversion, without the window\n"
    "A folder that has a command's name is given as ./NAME.";

constexpr const char *FOOTER =
    "Exit status: 0 all written, 1 refused or failed (the message on standard error),\n"
    "2 a usage error. See tessera COMMAND --help and the manual page tessera(1).";

} // namespace

bool starts_command_line(std::string_view first_argument) {
  if (first_argument.starts_with("-"))
    return true;
  for (const CommandEntry &entry : COMMANDS)
    if (first_argument == entry.Name)
      return true;
  return false;
}

int run_command_line(int argc, char **argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "tessera " TESSERA_VERSION "\n";
    return 0;
  }
  // When the first argument names a command, only that command's arguments are defined, as
  // building parsers costs more than the rest of a short run. The other commands are named only
  // when a later argument has one of their names (the parser then reports the second command);
  // otherwise they could not change how the line parses. The program's help, and a line that
  // starts with an option, define them all.
  const auto names_command = [](std::string_view argument) {
    return std::any_of(std::begin(COMMANDS), std::end(COMMANDS),
                       [&](const CommandEntry &e) { return e.Name == argument; });
  };
  const std::string_view first = argc > 1 ? argv[1] : "";
  const bool one_command = names_command(first);
  const bool others_named = !one_command || std::any_of(argv + 2, argv + argc, names_command);
  CLI::App app(DESCRIPTION, "tessera");
  app.set_version_flag("--version", "tessera " TESSERA_VERSION);
  app.footer(FOOTER);
  app.require_subcommand(0, 1);
  CommandOptions options;
  app.add_flag("-q,--quiet", options.Quiet, "no \"wrote\" lines and no progress bar");

  std::vector<std::unique_ptr<Command>> commands;
  std::vector<CLI::App *> parsers;
  for (const CommandEntry &entry : COMMANDS) {
    if (!others_named && entry.Name != first)
      continue;
    CLI::App *parser = app.add_subcommand(entry.Name, entry.Summary);
    parser->add_flag("-q,--quiet", options.Quiet, "no \"wrote\" lines and no progress bar");
    commands.push_back(entry.Make());
    if (!one_command || entry.Name == first)
      commands.back()->define(*parser);
    parsers.push_back(parser);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp &) {
    // tessera --help shows every command with its arguments; tessera COMMAND --help one.
    if (app.get_subcommands().empty())
      std::cout << app.help("", CLI::AppFormatMode::All);
    else
      std::cout << app.get_subcommands().front()->help("tessera");
    return 0;
  } catch (const CLI::CallForVersion &e) {
    return app.exit(e);
  } catch (const CLI::ParseError &e) {
    // One line, and the status of every usage error (CLI11's own codes are 106 and up).
    const std::vector<CLI::App *> chosen = app.get_subcommands();
    const std::string help =
        chosen.empty() ? "tessera --help" : "tessera " + chosen.front()->get_name() + " --help";
    std::cerr << "tessera: " << e.what() << " (see " << help << ")\n";
    return EXIT_USAGE;
  }

  if (app.get_subcommands().empty()) {
    std::cerr << "tessera: a command is wanted after the options (see tessera --help)\n";
    return EXIT_USAGE;
  }
  for (std::size_t i = 0; i < parsers.size(); ++i) {
    if (!parsers[i]->parsed())
      continue;
    Command &command = *commands[i];
    if (const std::optional<int> status = command.run_alone(options))
      return *status;
    return run_command("tessera", options.Quiet, [&](CommandRun &run) {
      reset_program_state();
      return command.run(run, options);
    });
  }
  return EXIT_USAGE;
}

} // namespace tessera
