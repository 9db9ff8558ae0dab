// tessera render FILE... [-o OUT.png | --out-dir DIR] [--palette PALETTE] [--mode MODE]: each of
// the game's files given drawn as an indexed PNG picture. The default name adds .png to the whole
// file name (H7.H7.png, COURSE.DZV.png), so that it never takes the place of a picture the game's
// files are made from (H7.png, COURSE.png). -o - writes the picture to standard output.
#include "app/batch_files.h"
#include "app/commands.h"
#include "app/program_state.h"
#include "common/standard_output.h"
#include "exchange/render.h"
#include "platform/dos_names.h"

namespace tessera {

namespace {

// The output's name is a usage error unless it ends in .png.
std::string png_name(const std::string &name) {
  if (name != STANDARD_OUTPUT && dos::ascii_lower(dos::dos_extension(name)) != "png")
    return name + ": the picture is written as a PNG file; name it .png";
  return "";
}

class RenderCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    Files.define(parser, "FILE",
                 "background files (.DZV), hole files (Hn.Hn), landplot.ldm, QSP pictures or "
                 "memory images (plomvark.bl)",
                 "the PNG picture of the one FILE (default: FILE.png); - for standard output",
                 "OUT.png", true);
    parser.get_option("-o")->check(CLI::Validator(png_name, "OUT.png", "PNG name"));
    PaletteOption =
        parser
            .add_option("--palette", PalettePath,
                        "the colours of a background's or the land plot's indices, or in place of "
                        "a memory image's own (any palette file palette convert reads)")
            ->type_name("PALETTE");
    parser
        .add_option("--mode", Mode,
                    "the display mode a QSP picture was saved from, when not told from it: 256, "
                    "4, 2 or 16 colours")
        ->type_name("MODE")
        ->check(CLI::IsMember({"256", "4", "2", "16"}));
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    RenderOptions options;
    if (PaletteOption->count() > 0)
      options.PalettePath = run.input(PalettePath);
    if (!Mode.empty())
      options.Mode = qsp_mode_named(Mode);
    Files.check_out_dir();
    return run.each_file(Files.Files, [&](const std::string &file) {
      reset_program_state();
      const std::string input = run.input(file);
      run.set_subject(input);
      const std::string output = run.stream_output(Files.output_for(file + ".png"), "OUT.PNG");
      return render_file(input, output, options);
    });
  }

private:
  BatchFiles Files;
  std::string PalettePath;
  std::string Mode;
  CLI::Option *PaletteOption = nullptr;
};

} // namespace

std::unique_ptr<Command> make_render_command() {
  return std::make_unique<RenderCommand>();
}

} // namespace tessera
