// The palette check of the converting commands (background, landplot, holes): each picture's
// palette is compared with the reference palette before anything is written from it, the same
// rule as `tessera check` (--palette, a palette file of any format, else the folder's one palette
// file, else the palette most of its pictures share). A picture that differs at an entry it uses
// is refused, naming it and its first differing entries; --remap maps it onto the reference by
// colour instead; and --any-palette converts as the menu does, without the check. An RGB or RGBA
// PNG converts only with --remap, when each of its colours is at exactly one entry of the
// reference; transparent pixels are refused unless --transparent-as gives them an entry.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "common/command_run.h"
#include "common/palette_guard.h"

namespace tessera {

struct CheckOptions;

// Reads the palette file at the DOS path `palette_path` as `palette convert` reads it (any of its
// formats) into `options`: its 6-bit levels, or the reader's reason for refusing it.
void read_given_palette(const std::string &palette_path, CheckOptions &options);

struct PaletteOptions {
  std::string Palette; // as the user gave it, "" for none
  bool Remap = false;
  bool AnyPalette = false;
  std::optional<int> TransparentAs;

  void define(CLI::App &parser);
  // The guard for pictures of the DOS folder `folder`; with --any-palette one that records.
  std::optional<PaletteGuard> guard(CommandRun &run, const std::string &folder) const;
};

} // namespace tessera
