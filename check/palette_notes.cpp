// The notes the menu shows after converting pictures whose palettes disagree.
#include <map>

#include "check/course_check.h"
#include "common/palette_file.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host.h"

namespace tessera {

namespace {

constexpr std::size_t NAMES_SHOWN = 4;

std::string folder_of(const std::string &path) {
  return dos::split_dos_path(path).Dir;
}

std::string name_of(const std::string &path) {
  return dos::split_dos_path(path).Name;
}

// "H7.pcx has another palette than X: check its colours", for one or more pictures.
std::string note(const std::vector<const GuardedPicture *> &pictures, const std::string &than) {
  std::string names;
  const std::size_t shown = pictures.size() > NAMES_SHOWN + 1 ? NAMES_SHOWN : pictures.size();
  for (std::size_t k = 0; k < shown; ++k) {
    if (k > 0)
      names += k + 1 == shown && shown == pictures.size() ? " and " : ", ";
    names += name_of(pictures[k]->Path);
  }
  if (shown < pictures.size())
    names += " and " + std::to_string(pictures.size() - shown) + " more";
  const bool one = pictures.size() == 1;
  return names + (one ? " has" : " have") + " another palette than " + than + ": check " +
         (one ? "its" : "their") + " colours";
}

// The palette of the one palette file in `folder` and its name, if exactly one lies there.
std::optional<std::pair<Palette6, std::string>> folder_palette(const std::string &folder) {
  try {
    std::vector<dos::FileEntry> found;
    for (dos::FileEntry &f : dos::list_files(folder)) {
      const std::size_t dot = f.Name.find('.');
      if (dot != std::string::npos && f.Name.substr(dot) == ".PRC")
        found.push_back(std::move(f));
    }
    if (found.size() != 1 || found.front().Size < 768)
      return std::nullopt;
    return std::pair{levels_of_palette_file(Palette6{read_file_tail(folder + found.front().Name)}),
                     found.front().Name};
  } catch (const dos::DosError &) {
    return std::nullopt; // an unreadable folder or file has nothing to say here
  }
}

} // namespace

std::vector<std::string> palette_notes(const std::vector<GuardedPicture> &pictures, bool among,
                                       const std::string &others) {
  std::vector<const GuardedPicture *> converted;
  for (const GuardedPicture &p : pictures)
    if (!p.Refused)
      converted.push_back(&p);
  std::vector<std::string> notes;

  if (among && converted.size() >= 2) {
    // The palette most of the pictures agree with, at the entries each of them uses.
    const GuardedPicture *best = nullptr;
    std::size_t best_count = 0;
    for (const GuardedPicture *candidate : converted) {
      std::size_t count = 0;
      for (const GuardedPicture *p : converted)
        count += agrees_on(p->Levels, candidate->Levels, p->Used);
      if (count > best_count) {
        best = candidate;
        best_count = count;
      }
    }
    std::vector<const GuardedPicture *> odd;
    for (const GuardedPicture *p : converted)
      if (!agrees_on(p->Levels, best->Levels, p->Used))
        odd.push_back(p);
    if (!odd.empty())
      notes.push_back(note(odd, others));
  }

  std::map<std::string, std::vector<const GuardedPicture *>> by_folder;
  for (const GuardedPicture *p : converted)
    by_folder[folder_of(p->Path)].push_back(p);
  for (const auto &[folder, in_folder] : by_folder) {
    const auto palette = folder_palette(folder);
    if (!palette)
      continue;
    std::vector<const GuardedPicture *> odd;
    for (const GuardedPicture *p : in_folder)
      if (!agrees_on(p->Levels, palette->first, p->Used))
        odd.push_back(p);
    if (!odd.empty())
      notes.push_back(note(odd, palette->second));
  }
  return notes;
}

} // namespace tessera
