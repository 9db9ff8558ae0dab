// tessera palette convert IN OUT|- [--names FILE.CDT] [--format FORMAT] [--levels RULE]: a palette
// file between the PRC files of the game and the palette formats of paint programs. With --names
// the colour descriptions go into a GIMP palette that is written, or come out of one that is
// read; --levels chooses how 6-bit levels become 8-bit ones.
#include "app/commands.h"
#include "common/standard_output.h"
#include "exchange/palette_convert.h"
#include "platform/dos_names.h"

namespace tessera {

namespace {

class PaletteCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser.require_subcommand(1);
    Convert = parser.add_subcommand(
        "convert", "a palette file to another format: PRC, .gpl, .pal (JASC-PAL), .act, .hex; "
                   "read also from RIFF and raw .pal files, indexed PNGs and PCX pictures");
    Convert->fallthrough(); // --quiet is the parent's
    Convert->add_option("IN", In, "the palette file read; its format is told from its content")
        ->type_name("")
        ->required();
    Convert
        ->add_option("OUT", Out,
                     "the palette file written; its extension gives the format (.prc, .gpl, "
                     ".pal for JASC-PAL, .act, .hex); - for standard output, with --format")
        ->type_name("")
        ->required();
    Convert->final_callback([this] {
      if (Out == STANDARD_OUTPUT && Format.empty())
        throw CLI::ValidationError(
            "OUT - (standard output) has no extension to tell the format: name it with --format");
    });
    Names = Convert
                ->add_option("--names", NamesPath,
                             "colour descriptions: read as the colour names of a .gpl OUT, or "
                             "written from the names of a .gpl IN")
                ->type_name("FILE.CDT");
    Convert
        ->add_option("--format", Format,
                     "the format to write whatever OUT's extension: prc, gpl, jasc, riff, act, "
                     "hex")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"prc", "gpl", "jasc", "riff", "act", "hex"}));
    Convert
        ->add_option("--levels", Levels,
                     "how 6-bit levels become 8-bit ones in OUT: pcx (0 for 0, else 4c + 3, as "
                     "the game's PCX pictures hold them; the default), replicate "
                     "((c << 2) | (c >> 4)), times4 (4c); an 8-bit IN is then taken to 6-bit "
                     "levels first")
        ->type_name("RULE")
        ->check(CLI::IsMember({"pcx", "replicate", "times4"}));
  }
  Outcome run(CommandRun &run, const CommandOptions &) override {
    PaletteConvertOptions options;
    options.Format = Format.empty() ? output_format_for(dos::ascii_lower(dos::dos_extension(Out)))
                                    : output_format_named(Format);
    if (!Levels.empty())
      options.Levels = level_widening_named(Levels);
    const std::string input = run.input(In);
    const std::string output = run.stream_output(Out, "OUT.PAL");
    if (!options.Format)
      return Outcome::refused(output +
                              ": tessera writes palettes as .prc, .gpl, .pal (JASC-PAL), .act or "
                              ".hex files; --format names one for another extension");
    // The descriptions are read for a GIMP palette written, else written from the one read.
    if (Names->count() > 0)
      options.NamesPath =
          *options.Format == PaletteFormat::Gpl ? run.input(NamesPath) : run.output(NamesPath);
    return convert_palette(input, output, options);
  }

private:
  CLI::App *Convert = nullptr;
  CLI::Option *Names = nullptr;
  std::string In;
  std::string Out;
  std::string NamesPath;
  std::string Format;
  std::string Levels;
};

} // namespace

std::unique_ptr<Command> make_palette_command() {
  return std::make_unique<PaletteCommand>();
}

} // namespace tessera
