// tessera background PICTURE [-o OUT.DZV] [--palette FILE] [--remap | --any-palette]: menu item
// 2, from a PCX or an indexed PNG picture, its palette checked (app/palette_options.h).
#include "app/commands.h"
#include "app/palette_options.h"
#include "convert/background.h"
#include "platform/dos_names.h"

namespace tessera {

namespace {

class BackgroundCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser.add_option("PICTURE", Picture, "the 1200x47 picture, 256 colours: PCX or indexed PNG")
        ->type_name("")
        ->required();
    parser.add_option("-o,--output", Output, "the background file (default: PICTURE.DZV)")
        ->type_name("FILE");
    Palettes.define(parser);
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    const std::string picture = run.input(Picture);
    // The picture's palette against its folder's.
    std::optional<PaletteGuard> guard = Palettes.guard(run, dos::split_dos_path(picture).Dir);
    const std::string background =
        run.output(Output.empty() ? derived_host_name(Picture, "DZV") : Output);
    return encode_background(picture, background, PictureFormats::PcxOrPng,
                             guard ? &*guard : nullptr);
  }

private:
  std::string Picture;
  std::string Output;
  PaletteOptions Palettes;
};

} // namespace

std::unique_ptr<Command> make_background_command() {
  return std::make_unique<BackgroundCommand>();
}

} // namespace tessera
