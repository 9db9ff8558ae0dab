// tessera background PICTURE... [-o OUT.DZV | --out-dir DIR] [--palette FILE] [--remap |
// --any-palette]: menu item 2 on each picture given, a PCX or an indexed PNG, its palette
// checked (app/palette_options.h).
#include "app/batch_files.h"
#include "app/commands.h"
#include "app/palette_options.h"
#include "app/program_state.h"
#include "convert/background.h"
#include "platform/dos_names.h"

namespace tessera {

namespace {

class BackgroundCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    Pictures.define(parser, "PICTURE", "1200x47 pictures, 256 colours: PCX or indexed PNG",
                    "the background file of the one PICTURE (default: PICTURE.DZV)", "FILE", false);
    Palettes.define(parser);
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    Pictures.check_out_dir();
    return run.each_file(Pictures.Files, [&](const std::string &file) {
      reset_program_state();
      const std::string picture = run.input(file);
      // The picture's palette against its folder's.
      std::optional<PaletteGuard> guard = Palettes.guard(run, dos::split_dos_path(picture).Dir);
      const std::string background =
          run.output(Pictures.output_for(derived_host_name(file, "DZV")));
      return encode_background(picture, background, PictureFormats::PcxOrPng,
                               guard ? &*guard : nullptr);
    });
  }

private:
  BatchFiles Pictures;
  PaletteOptions Palettes;
};

} // namespace

std::unique_ptr<Command> make_background_command() {
  return std::make_unique<BackgroundCommand>();
}

} // namespace tessera
