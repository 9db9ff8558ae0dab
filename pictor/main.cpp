// pictor's entry: with no arguments the two prompts; with a picture and a QSP name the
// conversion at once, without the window.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "common/command_run.h"
#include "pictor/pictor.h"
#include "platform/host.h"

#ifndef TESSERA_VERSION
// Has to be a string literal, since the version flag below joins it to "pictor " by literal
// concatenation.
#define TESSERA_VERSION "unknown"
#endif

namespace {

constexpr const char *DESCRIPTION =
    "pictor: a PCX picture of at most 320x200 pixels to a QSP picture (the screen memory and "
    "the palette).\n"
    "  pictor                      asks for the two names, in a window (or a key script)\n"
    "  pictor PICTURE.PCX OUT.QSP  converts at once, without the window";

constexpr const char *FOOTER = "Exit status: 0 written, 1 refused or failed (the message on "
                               "standard error), 2 a usage error.";

// The two names given: the conversion at once.
int run_command_line(int argc, char **argv) {
  CLI::App app(DESCRIPTION, "pictor");
  app.set_version_flag("--version", "pictor " TESSERA_VERSION);
  app.footer(FOOTER);
  std::string picture;
  std::string qsp;
  bool quiet = false;
  app.add_option("PICTURE", picture, "the picture: PCX or indexed PNG")->type_name("")->required();
  app.add_option("OUT", qsp, "the QSP picture to write")->type_name("")->required();
  app.add_flag("-q,--quiet", quiet, "no \"wrote\" line");
  try {
    // Help and version requests also arrive as exceptions. Both types derive from ParseError, so
    // their handlers must stand before its handler, or --help would end as a usage error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp &e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion &e) {
    return app.exit(e);
  } catch (const CLI::ParseError &e) {
    std::cerr << "pictor: " << e.what() << " (see pictor --help)\n";
    return tessera::EXIT_USAGE;
  }
  return tessera::run_command("pictor", quiet, [&](tessera::CommandRun &run) {
    // A statement of its own, so that the input is handled before run.output: as two arguments of
    // one call their order would be unspecified.
    const std::string pcx = run.input(picture);
    // This overload returns a failed QSP write as an outcome, where the prompting one rethrows it.
    return tessera::convert_pcx_to_qsp(pcx, run.output(qsp), tessera::PictureFormats::PcxOrPng);
  });
}

} // namespace

int main(int argc, char **argv) {
  // argc counts the program name, so 1 means no arguments. A single name, as in "pictor A.PCX",
  // goes to the parser, which misses OUT and gives status 2.
  if (argc == 1)
    return dos::run_program("pictor", [] { tessera::convert_pcx_to_qsp(); });
  try {
    return run_command_line(argc, argv);
  } catch (const std::exception &e) {
    // Parse errors were already turned into status 2 inside, so only other exceptions get here.
    std::cerr << "pictor: " << e.what() << "\n";
    return 1;
  }
}
