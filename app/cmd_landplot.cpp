// tessera landplot [FOLDER] [--template FILE] [--palette FILE] [--remap | --any-palette]: menu
// item 4, from landplot.pcx or, where there is none, landplot.png, its palette checked
// (app/palette_options.h).
#include "app/commands.h"
#include "app/palette_options.h"
#include "common/unread_entries.h"
#include "platform/files.h"
#include "terrain/terrain.h"

namespace tessera {

namespace {

// Converts the land plot picture of one folder into landplot.ldm. define binds the options and run
// does the work in order: it settles the folder, the palette guard and the template, declares the
// output, then converts. One Outcome gathers the refusals of unread files and the result of the
// conversion, and is explained last.
class LandPlotCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser
        .add_option("FOLDER", Folder,
                    "the folder of landplot.pcx or landplot.png (default: the current one)")
        ->type_name("");
    Template = parser
                   .add_option("--template", TemplatePath,
                               "the template (default: landplot.pre in FOLDER, else the "
                               "program's own)")
                   ->type_name("FILE");
    Palettes.define(parser);
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    const std::string folder = run.folder(Folder);
    // The PCX wins when both are there, and is also the name used when neither is.
    const bool png_only =
        !dos::file_exists(folder + "landplot.pcx") && dos::file_exists(folder + "landplot.png");
    run.set_subject(folder + (png_only ? "landplot.png" : "landplot.pcx"));
    TerrainRun rules;
    rules.KeepEmptyPictures = true;
    std::optional<PaletteGuard> guard = Palettes.guard(run, folder);
    // A plain pointer into `guard`, which must therefore live until the conversion returns; null
    // when Palettes gives none.
    rules.Guard = guard ? &*guard : nullptr;
    // A picture (or the folder's template) that the folder holds but cannot be read is named.
    const bool own_template = Template->count() == 0;
    // Names are compared in capitals. With --template, the folder's own LANDPLOT.PRE does not
    // matter and is left out.
    Outcome outcome = refuse_unread(folder, [&](const std::string &name) {
      return name == "LANDPLOT.PCX" || name == "LANDPLOT.PNG" ||
             (own_template && name == "LANDPLOT.PRE");
    });
    const std::string template_path =
        run.template_file(given(Template, TemplatePath), folder, "landplot.pre");
    run.folder_output(folder, "landplot.ldm");
    outcome.merge(convert_land_plot(folder, template_path, PictureFormats::PcxOrPng, rules));
    explain_unwritten(outcome, folder,
                      [](const std::string &name) { return name == "LANDPLOT.LDM"; });
    return outcome;
  }

private:
  std::string Folder = ".";
  std::string TemplatePath;
  // Set by define and read by run, so define must come first; the parser owns the option.
  CLI::Option *Template = nullptr;
  PaletteOptions Palettes;
};

} // namespace

std::unique_ptr<Command> make_landplot_command() {
  return std::make_unique<LandPlotCommand>();
}

} // namespace tessera
