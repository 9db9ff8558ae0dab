// tessera check [FOLDER] [--palette PALETTE] [--remap] [--json]: the course check. The report goes
// to standard output, as a table or as JSON (with an error object when the check cannot be made);
// the status is 0 when nothing is wrong, 1 when anything is (or the check could not be made), 2
// for a usage error.
#include <algorithm>
#include <iostream>
#include <thread>

#include "app/commands.h"
#include "app/palette_options.h"
#include "check/course_check.h"

namespace tessera {

namespace {

class CheckCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser.add_option("FOLDER", Folder, "the course folder (default: the current one)")
        ->type_name("");
    parser
        .add_option("--palette", Palette,
                    "the reference palette: a palette file of any format palette convert reads "
                    "(PRC, .gpl, .pal, .act, .hex, an indexed PNG or PCX) (default: the "
                    "folder's one palette file, else the one most pictures share)")
        ->type_name("FILE");
    parser.add_flag("--remap", Remap,
                    "judge the pictures as the conversions' --remap takes them: one whose "
                    "palette only reorders the colours it uses is right");
    parser.add_flag("--json", Json, "the findings as JSON, for scripts");
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    CheckOptions options;
    options.ShownFolder = Folder;
    options.Remap = Remap;
    options.Threads = std::max(1u, std::thread::hardware_concurrency());
    // A folder or palette that is not there ends the command; with --json the error is also
    // the report on standard output, so that a script always has one to read.
    std::string_view failing = code::FOLDER_MISSING;
    std::string named = Folder;
    try {
      options.Folder = run.folder(Folder);
      if (!Palette.empty()) {
        failing = code::PALETTE_MISSING;
        named = Palette;
        options.PalettePath = run.input(Palette);
        options.ShownPalette = Palette;
        read_given_palette(options.PalettePath, options);
      }
    } catch (const CommandError &e) {
      if (!Json)
        throw;
      std::cout << course_json(error_report(Folder, failing, e.what(), named));
      return Outcome::failed(e.what());
    }
    // Templates the folder lacks are those the conversions would take: the program's own.
    if (const std::string data = program_data_folder(); !data.empty())
      options.TemplatePlaces.push_back({run.folder(data), data + "/"});
    const CourseReport report = check_course(options);
    std::cout << (Json ? course_json(report) : course_table(report));
    if (!report.Error.empty())
      return Outcome::failed(report.Error);
    if (const std::size_t wrong = report.files_wrong(); wrong > 0)
      return Outcome::refused(std::to_string(wrong) + (wrong == 1 ? " file" : " files") + " of " +
                              Folder + (wrong == 1 ? " has" : " have") + " something wrong");
    return Outcome{};
  }

private:
  std::string Folder = ".";
  std::string Palette;
  bool Json = false;
  bool Remap = false;
};

} // namespace

std::unique_ptr<Command> make_check_command() {
  return std::make_unique<CheckCommand>();
}

} // namespace tessera
