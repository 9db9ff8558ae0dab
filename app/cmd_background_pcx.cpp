// tessera background-pcx PALETTE.PRC [--background FILE.DZV] [-o OUT.PCX|-]: menu item 3, with the
// background buffer zeroed at the start. Unlike the menu, the command first reads the background
// as render and check do and refuses a file that is not one (no "bs", or packets that do not fill
// the 1200 x 47 pixels), so that a wrong --background never replaces a picture with noise.
#include "app/commands.h"
#include "common/byte_source.h"
#include "convert/background.h"
#include "formats/background_file.h"
#include "platform/program_end.h"

namespace tessera {

namespace {

// Why the file at `path` is not a background, as render says it; nullopt for a background, and
// for a missing or empty file, which the conversion itself reports.
std::optional<std::string> not_a_background(const std::string &path) {
  std::string problem;
  try {
    DosFileSource source(path);
    if (source.size() == 0)
      return std::nullopt;
    std::vector<uint8_t> pixels(BACKGROUND_PIXELS);
    problem = background_problem(read_background(source, pixels));
  } catch (const dos::DosError &) {
    return std::nullopt;
  }
  if (problem.empty())
    return std::nullopt;
  return path + ": not a background file: " + problem;
}

class BackgroundPcxCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser.add_option("PALETTE", Palette, "the palette file whose colours the picture takes")
        ->type_name("")
        ->required();
    parser.add_option("--background", Background, "the background file (default: PALETTE.DZV)")
        ->type_name("FILE");
    parser
        .add_option("-o,--output", Output,
                    "the PCX picture (default: PALETTE.PCX); - for standard output")
        ->type_name("FILE");
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    const std::string palette = run.input(Palette);
    const std::string background =
        run.optional_input(Background.empty() ? derived_host_name(Palette, "DZV") : Background);
    const std::string picture =
        run.stream_output(Output.empty() ? derived_host_name(Palette, "PCX") : Output, "OUT.PCX");
    if (std::optional<std::string> problem = not_a_background(background))
      return Outcome::refused(*problem);
    return write_background_pcx(palette, background, picture);
  }

private:
  std::string Palette;
  std::string Background;
  std::string Output;
};

} // namespace

std::unique_ptr<Command> make_background_pcx_command() {
  return std::make_unique<BackgroundPcxCommand>();
}

} // namespace tessera
