// tessera render FILE [-o OUT.png] [--palette PALETTE] [--mode MODE]: one of the game's files
// drawn as an indexed PNG picture. The default name adds .png to the whole file name
// (H7.H7.png, COURSE.DZV.png), so that it never takes the place of a picture the game's files
// are made from (H7.png, COURSE.png).
#include "app/commands.h"
#include "exchange/render.h"
#include "platform/dos_names.h"

namespace tessera {

namespace {

// The output's name is a usage error unless it ends in .png.
std::string png_name(const std::string &name) {
  if (dos::ascii_lower(dos::dos_extension(name)) != "png")
    return name + ": the picture is written as a PNG file; name it .png";
  return "";
}

class RenderCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser
        .add_option("FILE", File,
                    "a background file (.DZV), a hole file (Hn.Hn), landplot.ldm, a QSP picture "
                    "or a memory image (plomvark.bl)")
        ->type_name("")
        ->required();
    parser.add_option("-o,--output", Output, "the PNG picture (default: FILE.png)")
        ->type_name("OUT.png")
        ->check(CLI::Validator(png_name, "OUT.png", "PNG name"));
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
    const std::string input = run.input(File);
    const std::string out_name = Output.empty() ? File + ".png" : Output;
    if (PaletteOption->count() > 0)
      options.PalettePath = run.input(PalettePath);
    if (!Mode.empty())
      options.Mode = qsp_mode_named(Mode);
    const std::string output = run.output(out_name);
    return render_file(input, output, options);
  }

private:
  std::string File;
  std::string Output;
  std::string PalettePath;
  std::string Mode;
  CLI::Option *PaletteOption = nullptr;
};

} // namespace

std::unique_ptr<Command> make_render_command() {
  return std::make_unique<RenderCommand>();
}

} // namespace tessera
