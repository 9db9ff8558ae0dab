// The game's files drawn as indexed pictures: a background strip, a hole file, the land plot
// file, a QSP picture and any other memory image. Each file is checked against its format
// first; a file that is not what its name says is refused with the reason.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/byte_source.h"
#include "common/png_indexed.h"
#include "exchange/palette_formats.h"

namespace tessera {

enum class GameFileKind { Background, Hole, LandPlot, Qsp, MemoryImage };

// The display modes a QSP picture can have been saved from (pictor saves the start of the
// mode's memory whatever the mode).
enum class QspMode { Vga256, Cga4, Vga2 };

struct GamePictureOptions {
  // The colours of palette indices: a background's and the land plot's pixels, or in place of a
  // memory image's own palette. Not used for a hole file, whose bytes are no palette indices.
  std::optional<std::array<Rgb8, PALETTE_ENTRIES>> Palette;
  // The mode a QSP picture was saved from; without it, it is told from the file.
  std::optional<QspMode> Mode;
};

struct GamePicture {
  std::optional<IndexedImage> Image;
  GameFileKind Kind = GameFileKind::Background;
  std::string Problem;            // why the file is refused (without the file's name)
  std::vector<std::string> Notes; // what the user should know about the drawing
};

// The kind of file a name says: DZV a background, Hn a hole file, LDM the land plot, QSP a
// QSP picture, BL and VID memory images; nullopt for another extension.
std::optional<GameFileKind> kind_by_extension(const std::string &extension);
// The kind of a file whose name says none, from its content.
std::optional<GameFileKind> kind_by_content(ByteSource &source);
// Draws the file of kind `kind` from `source`.
GamePicture draw_game_file(ByteSource &source, GameFileKind kind,
                           const GamePictureOptions &options);

// What a kind is called in messages ("background file", ...).
std::string kind_description(GameFileKind kind);

} // namespace tessera
