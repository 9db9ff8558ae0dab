// The reference palette of the conversions when it needs no picture of the folder: the palette
// given (already read by the caller), or the folder's one palette file, of which only the last
// 768 bytes are read. A conversion then reads nothing of the course but that palette and its own
// pictures. When the palette must come from the pictures (no palette file, several, or one too
// short), the check's full reading decides, since its vote weighs the entries each picture uses.
#include <optional>

#include "check/course_check.h"
#include "check/private/check_internal.h"
#include "platform/files.h"
#include "platform/host.h"

namespace tessera::check_detail {

std::optional<ReferencePalette> quick_reference_palette(const CheckOptions &options) {
  std::vector<dos::FileEntry> entries;
  try {
    entries = dos::list_files(options.Folder);
  } catch (const dos::DosError &) {
    return std::nullopt; // the full reading gives the folder's error
  }
  ReferencePalette found;
  if (!options.PalettePath.empty()) {
    if (!options.PaletteLevels && options.PaletteProblem.empty())
      return std::nullopt; // a palette named but not read: the full reading reads it
    const std::string shown =
        options.ShownPalette.empty() ? options.PalettePath : options.ShownPalette;
    if (!options.PaletteProblem.empty()) {
      found.Error = shown + ": " + options.PaletteProblem;
      return found;
    }
    found.Levels = options.PaletteLevels;
    found.Name = shown;
    found.Words = shown + ", as given";
    return found;
  }
  const dos::FileEntry *palette = nullptr;
  for (const dos::FileEntry &entry : entries) {
    if (role_of_name(entry.Name) != Role::PaletteFile)
      continue;
    if (palette)
      return std::nullopt; // several: the pictures decide
    palette = &entry;
  }
  if (!palette || palette->Size < 768)
    return std::nullopt;
  CourseFile file;
  file.Kind = Role::PaletteFile;
  file.Path = options.Folder + palette->Name;
  file.Name = palette->Name;
  file.Shown = palette->HostName;
  file.Size = palette->Size;
  read_needed(file);
  if (file.Bytes.size() < 768)
    return std::nullopt; // unreadable or cut short meanwhile: as the full reading finds it
  Palette6 stored{};
  std::copy_n(file.Bytes.end() - 768, 768, stored.begin());
  found.Levels = levels_of_palette_file(stored);
  found.Name = file.Shown;
  found.Words = file.Shown + ", the folder's one palette file";
  return found;
}

} // namespace tessera::check_detail
