// The files of a folder that the program does not read: entries with a course file's name that
// the folder's drive does not show as files (a link out of the folder or to nothing, a named
// pipe, a device, a link to one, a folder), each with the words that say why. The conversions
// and the course check name them, so that no course file is left out in silence.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/outcome.h"

namespace tessera {

struct UnreadEntry {
  std::string Name;   // the host name
  std::string Reason; // "a link out of the folder", "a named pipe", ...
};

// Why the host entry `entry` is no file that can be read in its folder ("a link out of the
// folder", "a link that leads to no file", "a named pipe", "a link to a device", ...); "" for a
// regular file, or a link to one inside the folder. Never opens the entry, so a pipe cannot block.
std::string entry_problem(const std::filesystem::path &entry);

// The entries of the DOS folder `dos_folder` (ending in "\") whose names `wanted` takes (given
// in capitals) and that its listing does not show as files, in name order.
std::vector<UnreadEntry> unread_entries(const std::string &dos_folder,
                                        const std::function<bool(const std::string &)> &wanted);

// "H1.pcx is a link out of the folder: not read", the name prefixed with `folder`.
std::string not_read_message(const std::string &folder, const UnreadEntry &entry);
// Says why the outputs of a folder that unread_entries() finds were not written: each message
// of `outcome` that names one (in any capitals) becomes "H1.H1 is a link out of the folder: not
// written". The drive refuses to write them; this gives its refusal the reason.
void explain_unwritten(Outcome &outcome, const std::string &dos_folder,
                       const std::function<bool(const std::string &)> &wanted);
// A refusal for each entry unread_entries() finds (an outcome written when there is none).
Outcome refuse_unread(const std::string &dos_folder,
                      const std::function<bool(const std::string &)> &wanted);

} // namespace tessera
