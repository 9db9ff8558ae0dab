// The palette check of the converting commands (background, landplot, holes): each picture's
// palette is compared with the reference palette before anything is written from it, the same
// rule as `tessera check` (--palette, else the folder's one palette file, else the palette most
// of its pictures share). A picture that differs at an entry it uses is refused, naming it and
// its first differing entries; --remap maps it onto the reference by colour instead; and
// --any-palette converts as the menu does, without the check. An RGB or RGBA PNG converts only
// with --remap, when each of its colours is at exactly one entry of the reference; transparent
// pixels are refused unless --transparent-as gives them an entry.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "common/command_run.h"
#include "common/palette_guard.h"

namespace tessera {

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
