// tessera palette-chart PALETTE.PRC [-o OUT.PCX|-] [--template FILE]: the palette editor's K on the
// palette as the file holds it.
#include "app/commands.h"
#include "common/palette_file.h"
#include "palette/palette_editor.h"
#include "platform/dos_names.h"

namespace tessera {

namespace {

// Draws a palette file as a chart picture: define() binds the arguments to the fields, the parser
// fills them, and run() turns them into paths for write_palette_chart, whose Outcome it returns.
class PaletteChartCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser.add_option("PALETTE", Palette, "the palette file")->type_name("")->required();
    parser
        .add_option("-o,--output", Output,
                    "the palette picture (default: VRAKPAL.PCX beside the palette); - for "
                    "standard output")
        ->type_name("FILE");
    // The option itself is kept because given() reads its count in run(); define() must therefore
    // come first, or the pointer is still null.
    Template =
        parser
            .add_option(
                "--template", TemplatePath,
                "the template (default: VRAKPAL.PRE beside the palette, else the program's own)")
            ->type_name("FILE");
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    const std::string palette = run.input(Palette);
    const std::string folder = dos::split_dos_path(palette).Dir;
    // An empty Output, from no -o or an empty name, takes the default, built from Palette as typed
    // rather than from run.input's result.
    const std::string chart =
        run.stream_output(Output.empty() ? beside(Palette, "VRAKPAL.PCX") : Output, "OUT.PCX");
    // Without --template this passes nullopt, leaving template_file the palette's folder and
    // VRAKPAL.PRE to go by.
    const std::string template_path =
        run.template_file(given(Template, TemplatePath), folder, "VRAKPAL.PRE");
    return write_palette_chart(Palette6{read_file_tail(palette)}, template_path, chart);
  }

private:
  std::string Palette;
  std::string Output;
  std::string TemplatePath;
  CLI::Option *Template = nullptr;
};

} // namespace

std::unique_ptr<Command> make_palette_chart_command() {
  return std::make_unique<PaletteChartCommand>();
}

} // namespace tessera
