// Course files the drive does not show, found on the host side of the folder.
#include "common/unread_entries.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "platform/dos_names.h"
#include "platform/drives.h"
#include "platform/file_kind.h"
#include "platform/files.h"

namespace tessera {

namespace fs = std::filesystem;

namespace {

// Whether `path` lies below `folder`, both canonical, compared name by name (a sibling folder
// whose name begins with the folder's name is not inside it).
bool lies_below(const fs::path &path, const fs::path &folder) {
  auto p = path.begin();
  for (const fs::path &part : folder) {
    if (p == path.end() || *p != part)
      return false;
    ++p;
  }
  return p != path.end();
}

} // namespace

std::string entry_problem(const fs::path &entry) {
  struct stat own {};
  if (::lstat(entry.c_str(), &own) != 0)
    return "missing";
  if (!S_ISLNK(own.st_mode)) {
    const std::string kind = dos::file_kind(own.st_mode);
    return kind.empty() ? "" : "a " + kind;
  }
  std::error_code ec;
  const fs::path folder =
      fs::canonical(entry.parent_path().empty() ? "." : entry.parent_path(), ec);
  const fs::path target = fs::canonical(entry, ec);
  struct stat led {};
  if (ec) {
    // A link the path walk cannot name (a pipe's /proc link) may still lead to something.
    if (::stat(entry.c_str(), &led) == 0)
      if (const std::string kind = dos::file_kind(led.st_mode); !kind.empty())
        return "a link to a " + kind;
    return "a link that leads to no file";
  }
  if (::stat(target.c_str(), &led) != 0)
    return "a link that leads to no file";
  if (const std::string kind = dos::file_kind(led.st_mode); !kind.empty())
    return "a link to a " + kind;
  return lies_below(target, folder) ? "" : "a link out of the folder";
}

std::vector<UnreadEntry> unread_entries(const std::string &dos_folder,
                                        const std::function<bool(const std::string &)> &wanted) {
  const dos::PathInfo info = dos::inspect(dos_folder);
  if (!info.Error.empty() || !info.IsDirectory)
    return {};
  std::set<std::string> shown;
  for (const dos::FileEntry &file : dos::list_files(dos_folder))
    shown.insert(file.HostName);
  std::vector<UnreadEntry> unread;
  std::error_code ec;
  for (const fs::directory_entry &e : fs::directory_iterator(info.Host, ec)) {
    const std::string name = e.path().filename().string();
    if (shown.count(name) != 0 || !wanted(dos::ascii_upper(name)))
      continue;
    std::string reason = entry_problem(e.path());
    // A link the drive does not follow although it ends inside leaves the folder on its way
    // (through "..") or changed meanwhile.
    if (reason.empty())
      reason = fs::is_symlink(e.path(), ec) ? "a link out of the folder" : "not shown by the drive";
    unread.push_back({name, reason});
  }
  std::sort(unread.begin(), unread.end(),
            [](const UnreadEntry &a, const UnreadEntry &b) { return a.Name < b.Name; });
  return unread;
}

std::string not_read_message(const std::string &folder, const UnreadEntry &entry) {
  return folder + entry.Name + " is " + entry.Reason + ": not read";
}

void explain_unwritten(Outcome &outcome, const std::string &dos_folder,
                       const std::function<bool(const std::string &)> &wanted) {
  for (const UnreadEntry &entry : unread_entries(dos_folder, wanted)) {
    const std::string path = dos::ascii_upper(dos_folder + entry.Name);
    for (std::string &message : outcome.Messages) {
      const std::string upper = dos::ascii_upper(message);
      const std::size_t at = upper.find(path);
      const std::size_t end = at + path.size();
      if (at != std::string::npos && (end == upper.size() || upper[end] == ' '))
        message = dos_folder + entry.Name + " is " + entry.Reason + ": not written";
    }
  }
}

Outcome refuse_unread(const std::string &dos_folder,
                      const std::function<bool(const std::string &)> &wanted) {
  Outcome outcome;
  for (const UnreadEntry &entry : unread_entries(dos_folder, wanted))
    outcome.refuse(not_read_message(dos_folder, entry));
  return outcome;
}

} // namespace tessera
