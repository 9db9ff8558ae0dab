// tessera holes [FOLDER] --factor F [--template FILE] [--palette FILE] [--remap | --any-palette]:
// menu item 5, with the factor given instead of asked for; a hole's picture is Hn.pcx or, where
// there is none, Hn.png, its palette checked (app/palette_options.h). A hole that cannot be
// written or is refused does not keep the other holes from being converted.
#include <cstdlib>

#include "app/commands.h"
#include "app/palette_options.h"
#include "common/unread_entries.h"
#include "platform/terminal.h"
#include "terrain/terrain.h"

namespace tessera {

std::string check_factor(const std::string &text) {
  char *end = nullptr;
  const float factor = std::strtof(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(factor >= 0.0f && factor <= 8.0f))
    return "the elevation factor must be a number from 0 to 8, not " + text;
  return "";
}

namespace {

// Whether a name in capitals is a hole's picture, H1.PCX .. H18.PNG.
bool is_hole_picture(const std::string &name) {
  for (int hole = 1; hole <= HOLE_COUNT; ++hole)
    for (const char *ext : {".PCX", ".PNG"})
      if (name == "H" + std::to_string(hole) + ext)
        return true;
  return false;
}

// Whether a name in capitals is a hole file, H1.H1 .. H18.H18.
bool is_hole_file(const std::string &name) {
  for (int hole = 1; hole <= HOLE_COUNT; ++hole)
    if (name == "H" + std::to_string(hole) + ".H" + std::to_string(hole))
      return true;
  return false;
}

class HolesCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser
        .add_option("FOLDER", Folder,
                    "the folder of the hole pictures H1.pcx .. H18.pcx or H1.png .. "
                    "H18.png (default: the current one)")
        ->type_name("");
    parser.add_option("-f,--factor", Factor, "the elevation factor, 0 to 8")
        ->type_name("F")
        ->required()
        ->check(CLI::Validator(check_factor, "0..8", "factor"));
    Template = parser
                   .add_option("--template", TemplatePath,
                               "the template (default: hole.pre in FOLDER, else the program's own)")
                   ->type_name("FILE");
    Palettes.define(parser);
  }
  Outcome run(CommandRun &run, const CommandOptions &options) override {
    const std::string folder = run.folder(Folder);
    std::optional<dos::ProgressBar> bar;
    if (!options.Quiet)
      bar.emplace("holes", HOLE_COUNT);
    TerrainRun rules;
    rules.KeepGoing = true;
    rules.KeepEmptyPictures = true;
    rules.Progress = [&](int hole) {
      if (bar)
        bar->show(hole - 1);
    };
    std::optional<PaletteGuard> guard = Palettes.guard(run, folder);
    rules.Guard = guard ? &*guard : nullptr;
    // Pictures (and the folder's template) that the folder holds but cannot be read are named.
    const bool own_template = Template->count() == 0;
    Outcome outcome = refuse_unread(folder, [&](const std::string &name) {
      return is_hole_picture(name) || (own_template && name == "HOLE.PRE");
    });
    const std::string template_path =
        run.template_file(given(Template, TemplatePath), folder, "hole.pre");
    for (int hole = 1; hole <= HOLE_COUNT; ++hole)
      run.folder_output(folder, "H" + std::to_string(hole) + ".H" + std::to_string(hole));
    outcome.merge(convert_holes(std::strtof(Factor.c_str(), nullptr), folder, template_path,
                                PictureFormats::PcxOrPng, rules));
    explain_unwritten(outcome, folder, is_hole_file);
    return outcome;
  }

private:
  std::string Folder = ".";
  std::string Factor;
  std::string TemplatePath;
  CLI::Option *Template = nullptr;
  PaletteOptions Palettes;
};

} // namespace

std::unique_ptr<Command> make_holes_command() {
  return std::make_unique<HolesCommand>();
}

} // namespace tessera
