// tessera palette-list PALETTE.PRC: the palette editor's F6 listing of the palette as the file
// holds it, on standard output (a line end a line, no form feed).
#include <iostream>

#include "app/commands.h"
#include "common/palette_file.h"
#include "palette/palette_editor.h"

namespace tessera {

namespace {

class PaletteListCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser.add_option("PALETTE", Palette, "the palette file")->type_name("")->required();
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    const std::string palette = run.input(Palette);
    const std::vector<std::string> lines =
        palette_listing(palette, Palette6{read_file_tail(palette)}, listing_stamp());
    for (const std::string &line : lines)
      std::cout << line << '\n';
    return Outcome{};
  }

private:
  std::string Palette;
};

} // namespace

std::unique_ptr<Command> make_palette_list_command() {
  return std::make_unique<PaletteListCommand>();
}

} // namespace tessera
