// tessera background-pcx PALETTE.PRC [--background FILE.DZV] [-o OUT.PCX]: menu item 3, with the
// background buffer zeroed at the start.
#include "app/commands.h"
#include "convert/background.h"

namespace tessera {

namespace {

class BackgroundPcxCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser.add_option("PALETTE", Palette, "the palette file whose colours the picture takes")
        ->type_name("")
        ->required();
    parser.add_option("--background", Background, "the background file (default: PALETTE.DZV)")
        ->type_name("FILE");
    parser.add_option("-o,--output", Output, "the PCX picture (default: PALETTE.PCX)")
        ->type_name("FILE");
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    const std::string palette = run.input(Palette);
    const std::string background =
        run.optional_input(Background.empty() ? derived_host_name(Palette, "DZV") : Background);
    const std::string picture =
        run.output(Output.empty() ? derived_host_name(Palette, "PCX") : Output);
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
