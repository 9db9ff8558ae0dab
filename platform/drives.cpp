// DOS drives over host folders. Each mapped drive keeps its canonical host root and its current
// directory as host names below that root; the DOS names are worked out from the folders'
// listings when needed, so aliases follow the files that are there. ".." is taken on the DOS
// names and never handed to the host, and a symbolic link that leads out of its drive (or
// nowhere) is not shown, so no DOS path reaches outside its drive's folder.
#include "platform/drives.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

struct Drive {
  bool mapped = false;
  fs::path root;                // canonical host folder
  std::vector<std::string> cwd; // host names of the current directory below root
};

struct Drives {
  std::array<Drive, 26> drive;
  char current = 'C';
  fs::path start_folder;
};
Drives drives_state;

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
bool is_letter(char c) {
  return upper(c) >= 'A' && upper(c) <= 'Z';
}
bool is_separator(char c) {
  return c == '\\' || c == '/';
}

Drive *drive_of(char letter) {
  if (!is_letter(letter))
    return nullptr;
  return &drives_state.drive[std::size_t(upper(letter) - 'A')];
}

fs::path host_of(const Drive &d, const std::vector<std::string> &parts) {
  fs::path p = d.root;
  for (const std::string &part : parts)
    p /= part;
  return p;
}

bool inside(const fs::path &p, const fs::path &root) {
  fs::path rel = p.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

struct Listed {
  std::string host;
  std::string dos;
  bool is_directory = false;
};

// The visible entries of a host folder with their DOS names (sorted host order); false when the
// folder cannot be read.
bool list_host(const fs::path &folder, const fs::path &root, std::vector<Listed> &out) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec)
    return false;
  std::vector<std::string> names;
  std::vector<std::pair<std::string, bool>> kinds;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry &e = *it;
    std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.')
      continue;
    std::error_code ec2;
    if (e.is_symlink(ec2)) {
      fs::path target = fs::canonical(e.path(), ec2);
      if (ec2 || !(target == root || inside(target, root)))
        continue;
    }
    fs::file_status st = e.status(ec2);
    if (ec2 || !(fs::is_regular_file(st) || fs::is_directory(st)))
      continue;
    names.push_back(name);
    kinds.emplace_back(name, fs::is_directory(st));
  }
  if (ec)
    return false;
  std::sort(kinds.begin(), kinds.end());
  out.clear();
  for (NameAssignment &a : assign_dos_names(std::move(names))) {
    auto k = std::lower_bound(kinds.begin(), kinds.end(), std::make_pair(a.host, false));
    out.push_back({a.host, a.dos, k != kinds.end() && k->second});
  }
  return true;
}

// DOS names of the host parts below a drive's root (an entry that vanished shows upper-cased).
std::vector<std::string> dos_names_of(const Drive &d, const std::vector<std::string> &parts) {
  std::vector<std::string> out;
  fs::path folder = d.root;
  std::vector<Listed> listing;
  for (const std::string &part : parts) {
    std::string shown;
    if (list_host(folder, d.root, listing))
      for (const Listed &l : listing)
        if (l.host == part)
          shown = l.dos;
    if (shown.empty())
      for (char c : part)
        shown.push_back(upper(c));
    out.push_back(shown);
    folder /= part;
  }
  return out;
}

std::string dos_form(char letter, const std::vector<std::string> &names) {
  std::string s{upper(letter), ':', '\\'};
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i)
      s += '\\';
    s += names[i];
  }
  return s;
}

struct Parsed {
  char drive = 'C';
  bool absolute = false;
  std::vector<std::string> parts;
};

Parsed parse(std::string_view p) {
  Parsed out;
  out.drive = drives_state.current;
  if (p.size() >= 2 && p[1] == ':' && is_letter(p[0])) {
    out.drive = upper(p[0]);
    p.remove_prefix(2);
  }
  out.absolute = !p.empty() && is_separator(p[0]);
  std::size_t i = 0;
  while (i < p.size()) {
    std::size_t j = i;
    while (j < p.size() && !is_separator(p[j]))
      ++j;
    if (j > i)
      out.parts.emplace_back(p.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// Resolves a DOS path; `parts` gets the host names of what exists.
PathInfo locate(std::string_view dos_path, std::vector<std::string> *host_parts = nullptr) {
  PathInfo info;
  Parsed parsed = parse(dos_path);
  info.drive = parsed.drive;
  Drive *d = drive_of(parsed.drive);
  if (!d || !d->mapped) {
    info.error = "Path not found";
    return info;
  }
  std::vector<std::string> parts = parsed.absolute ? std::vector<std::string>{} : d->cwd;
  std::string missing; // the last name, as spelled, when it does not exist
  std::vector<Listed> listing;
  for (std::size_t i = 0; i < parsed.parts.size(); ++i) {
    const std::string &c = parsed.parts[i];
    bool last = i + 1 == parsed.parts.size();
    if (c == ".")
      continue;
    if (c == "..") {
      if (!parts.empty())
        parts.pop_back();
      continue;
    }
    auto name = normalize_83(c);
    if (!name) {
      info.error = last ? "Bad file name" : "Path not found";
      return info;
    }
    if (!list_host(host_of(*d, parts), d->root, listing)) {
      info.error = "Path not found";
      return info;
    }
    auto found = std::find_if(listing.begin(), listing.end(),
                              [&](const Listed &l) { return l.dos == *name; });
    if (found == listing.end()) {
      if (!last) {
        info.error = "Path not found";
        return info;
      }
      missing = c.substr(0, c.find_last_not_of('.') + 1);
      break;
    }
    if (!last && !found->is_directory) {
      info.error = "Path not found";
      return info;
    }
    parts.push_back(found->host);
  }
  std::vector<std::string> names = dos_names_of(*d, parts);
  info.host = host_of(*d, parts);
  if (missing.empty()) {
    std::error_code ec;
    fs::file_status st = fs::status(info.host, ec);
    info.exists = !ec && (fs::is_directory(st) || fs::is_regular_file(st));
    info.is_directory = info.exists && fs::is_directory(st);
    if (!info.exists) {
      info.error = "Path not found";
      return info;
    }
  } else {
    // A name the listing hides (a link out of the drive, a device) must not be created through.
    std::error_code ec;
    if (fs::symlink_status(info.host / missing, ec).type() != fs::file_type::not_found && !ec) {
      info.error = "Path/File access error";
      return info;
    }
    info.host /= missing;
    names.push_back(*normalize_83(missing));
  }
  info.dos = dos_form(parsed.drive, names);
  if (host_parts)
    *host_parts = parts;
  return info;
}

bool entry_before(const DirEntry &a, const DirEntry &b) {
  auto split = [](const std::string &n) {
    auto dot = n.find('.');
    return std::make_pair(n.substr(0, dot), dot == std::string::npos ? "" : n.substr(dot + 1));
  };
  return split(a.name) < split(b.name);
}

} // namespace

void map_drive(char letter, const fs::path &folder) {
  Drive *d = drive_of(letter);
  if (!d)
    throw SetupError("not a drive letter: " + std::string(1, letter));
  std::error_code ec;
  fs::path root = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(root, ec))
    throw SetupError("drive " + std::string(1, upper(letter)) +
                     ": folder does not exist: " + folder.string());
  d->mapped = true;
  d->root = root;
  d->cwd.clear();
}

void unmap_all_drives() {
  for (Drive &d : drives_state.drive)
    d = Drive{};
  drives_state.current = 'C';
}

void init_drives_from_environment() {
  unmap_all_drives();
  bool any = false;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    std::string var = std::string("TESSERA_DRIVE_") + letter;
    const char *value = std::getenv(var.c_str());
    if (value && *value) {
      map_drive(letter, value);
      any = true;
    }
  }
  if (!any)
    map_drive('C', "/");
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  if (ec)
    fail("Path not found");
  drives_state.start_folder = here;
  set_current_host_folder(here);
}

void set_current_host_folder(const fs::path &folder) {
  std::error_code ec;
  fs::path p = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(p, ec))
    fail("Path not found");
  Drive *best = nullptr;
  for (Drive &d : drives_state.drive)
    if (d.mapped && (p == d.root || inside(p, d.root)) &&
        (!best || d.root.string().size() > best->root.string().size()))
      best = &d;
  if (!best)
    fail("Path not found");
  std::vector<std::string> parts;
  if (p != best->root)
    for (const fs::path &piece : p.lexically_relative(best->root)) {
      std::string s = piece.string();
      if (s.empty() || s[0] == '.')
        fail("Path not found");
      parts.push_back(s);
    }
  best->cwd = parts;
  drives_state.current = char('A' + (best - drives_state.drive.data()));
}

char current_drive() {
  return drives_state.current;
}

bool drive_mapped(char letter) {
  Drive *d = drive_of(letter);
  return d && d->mapped;
}

std::string current_directory() {
  return current_directory(drives_state.current);
}

std::string current_directory(char drive) {
  Drive *d = drive_of(drive);
  if (!d || !d->mapped)
    return std::string{upper(drive), ':', '\\'};
  return dos_form(drive, dos_names_of(*d, d->cwd));
}

bool change_drive(char letter) {
  if (!drive_mapped(letter))
    return false;
  drives_state.current = upper(letter);
  return true;
}

bool change_directory(std::string_view dos_path) {
  std::vector<std::string> parts;
  PathInfo info = locate(dos_path, &parts);
  if (!info.error.empty() || !info.is_directory)
    return false;
  drive_of(info.drive)->cwd = parts;
  return true;
}

std::vector<DirEntry> list_directory(std::string_view dos_dir) {
  PathInfo info = locate(dos_dir);
  if (!info.error.empty() || !info.is_directory)
    fail("Path not found");
  std::vector<Listed> listing;
  if (!list_host(info.host, drive_of(info.drive)->root, listing))
    fail("Path not found");
  std::vector<DirEntry> out;
  for (const Listed &l : listing) {
    DirEntry e;
    e.name = l.dos;
    e.host = info.host / l.host;
    e.is_directory = l.is_directory;
    std::error_code ec;
    if (!e.is_directory) {
      auto size = fs::file_size(e.host, ec);
      e.size = ec ? 0 : size;
    }
    e.modified = fs::last_write_time(e.host, ec);
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), entry_before);
  return out;
}

fs::path resolve(std::string_view dos_path) {
  PathInfo info = locate(dos_path);
  if (!info.error.empty())
    fail(info.error);
  return info.host;
}

std::string full_dos_path(std::string_view dos_path) {
  PathInfo info = locate(dos_path);
  if (!info.error.empty())
    fail(info.error);
  return info.dos;
}

PathInfo inspect(std::string_view dos_path) {
  return locate(dos_path);
}

PathParts split_dos_path(std::string_view dos_path) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < dos_path.size(); ++i)
    if (is_separator(dos_path[i]) || (i == 1 && dos_path[i] == ':' && is_letter(dos_path[0])))
      cut = i + 1;
  return {std::string(dos_path.substr(0, cut)), std::string(dos_path.substr(cut))};
}

fs::path drive_root(char letter) {
  Drive *d = drive_of(letter);
  return d && d->mapped ? d->root : fs::path{};
}

fs::path start_folder() {
  return drives_state.start_folder;
}

void reset_dos() {
  abandon_all_files();
  unmap_all_drives();
  drives_state.start_folder.clear();
}

} // namespace dos
