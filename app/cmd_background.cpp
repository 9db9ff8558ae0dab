// tessera background PICTURE.PCX [-o OUT.DZV]: menu item 2.
#include "app/commands.h"
#include "convert/background.h"

namespace tessera {

namespace {

class BackgroundCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser.add_option("PICTURE", Picture, "the 1200x47 PCX picture, 256 colours")
        ->type_name("")
        ->required();
    parser.add_option("-o,--output", Output, "the background file (default: PICTURE.DZV)")
        ->type_name("FILE");
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    const std::string picture = run.input(Picture);
    const std::string background =
        run.output(Output.empty() ? derived_host_name(Picture, "DZV") : Output);
    return encode_background(picture, background);
  }

private:
  std::string Picture;
  std::string Output;
};

} // namespace

std::unique_ptr<Command> make_background_command() {
  return std::make_unique<BackgroundCommand>();
}

} // namespace tessera
