// tessera landplot [FOLDER] [--template FILE]: menu item 4.
#include "app/commands.h"
#include "terrain/terrain.h"

namespace tessera {

namespace {

class LandPlotCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser.add_option("FOLDER", Folder, "the folder of landplot.pcx (default: the current one)")
        ->type_name("");
    Template = parser
                   .add_option("--template", TemplatePath,
                               "the template (default: landplot.pre in FOLDER, else the "
                               "program's own)")
                   ->type_name("FILE");
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    const std::string folder = run.folder(Folder);
    run.set_subject(folder + "landplot.pcx");
    TerrainRun rules;
    rules.KeepEmptyPictures = true;
    return convert_land_plot(
        folder, run.template_file(given(Template, TemplatePath), folder, "landplot.pre"), rules);
  }

private:
  std::string Folder = ".";
  std::string TemplatePath;
  CLI::Option *Template = nullptr;
};

} // namespace

std::unique_ptr<Command> make_landplot_command() {
  return std::make_unique<LandPlotCommand>();
}

} // namespace tessera
