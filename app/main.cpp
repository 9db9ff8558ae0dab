// tessera's entry: a command line when the first argument is a command or an option, else the
// main menu, on FOLDER when one is given (a file stands for its folder, as a desktop passes one).
#include <filesystem>
#include <iostream>
#include <string>

#include "app/command_line.h"
#include "app/menu.h"
#include "common/command_run.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/host_paths.h"

int main(int argc, char **argv) {
  if (argc > 1 && tessera::starts_command_line(argv[1]))
    return tessera::run_command_line(argc, argv);
  if (argc > 1 && !dos::is_host_folder(argv[1]) && !dos::is_host_file(argv[1])) {
    std::cerr << "tessera: " << argv[1]
              << ": neither a command nor a folder (see tessera --help)\n";
    return tessera::EXIT_USAGE;
  }
  if (argc > 2) {
    std::cerr << "tessera: " << argv[2] << ": one folder at most (see tessera --help)\n";
    return tessera::EXIT_USAGE;
  }
  if (argc == 1)
    return dos::run_program("tessera", [] { tessera::tessera_main(); });
  std::string folder = argv[1];
  if (!dos::is_host_folder(folder)) {
    folder = std::filesystem::path(folder).parent_path().string();
    if (folder.empty())
      folder = ".";
  }
  return dos::run_program(
      "tessera",
      [&] {
        // The program's own files are looked for in the start folder, as always; a folder
        // without them is told so rather than ending with a bare "File not found".
        if (!dos::file_exists("plomvark.bl"))
          dos::fail("plomvark.bl not found in " + folder +
                    ": copy the program's files there from " + tessera::program_data_folder());
        tessera::tessera_main();
      },
      folder);
}
