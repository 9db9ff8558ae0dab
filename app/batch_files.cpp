// Several inputs, -o and --out-dir of the file-by-file commands (see batch_files.h).
#include "app/batch_files.h"

#include <filesystem>

#include "app/commands.h"
#include "common/command_run.h"
#include "platform/host_paths.h"

namespace tessera {

namespace fs = std::filesystem;

// Ties the inputs, -o and --out-dir to one object's fields, then answers from them where each
// output goes. define comes first; its callback holds `this`, so the object must stay in place
// until the parse ends. check_out_dir and output_for read what the parse stored.
void BatchFiles::define(CLI::App &parser, const std::string &name, const std::string &what,
                        const std::string &output_help, const std::string &output_type,
                        bool streams) {
  parser.add_option(name, Files, what)->type_name("")->required();
  CLI::Option *output =
      parser.add_option("-o,--output", Output, output_help)->type_name(output_type);
  if (!streams)
    output->check(NOT_STANDARD_OUTPUT);
  parser
      .add_option("--out-dir", OutDir,
                  "the folder the outputs are written in (it must be there), each under its "
                  "default name")
      ->type_name("DIR")
      ->excludes(output);
  parser.final_callback([this] {
    // Runs once the parse is over, when the number of inputs is known.
    if (Files.size() > 1 && !Output.empty())
      throw CLI::ValidationError("-o names the output of one file; for " +
                                 std::to_string(Files.size()) +
                                 " files, --out-dir DIR names the folder of their outputs");
  });
}

std::string BatchFiles::output_for(const std::string &default_name) const {
  if (!Output.empty())
    return Output;
  if (OutDir.empty())
    return default_name;
  // filename() drops the folder: default name pics/a.DZV with --out-dir out gives out/a.DZV.
  return (fs::path(OutDir) / fs::path(default_name).filename()).string();
}

void BatchFiles::check_out_dir() const {
  if (OutDir.empty() || dos::is_host_folder(OutDir))
    return;
  std::error_code ec;
  // The error_code overload keeps exists from throwing; a lookup that fails reads as not found.
  throw CommandError(fs::exists(OutDir, ec) ? OutDir + " is not a folder: nothing written"
                                            : "Path not found: " + OutDir);
}

} // namespace tessera
