// The folder tree the path targets work on: drive C: with plain and long names, a folder of
// several levels, links that stay inside (a folder, a file) and links that lead out of the drive
// (to the outside folder, to a file there, to the host root) or nowhere; and the outside folder
// with a file and a folder of its own, which no DOS path may reach.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "platform/dos_names.h"
#include "platform/drives.h"

namespace fuzz {

inline void make_tree() {
  const fs::path &c = drive();
  clear_drive();
  for (const char *dir : {"ART", "ART/SUB", "ART/SUB/DEEP", "Course Folder", "empty", "LINKS"})
    if (::mkdir((c / dir).c_str(), 0755) != 0)
      violated("cannot make a folder", dir);
  for (const char *file :
       {"plain.txt", "ART/H1.PCX", "ART/Long Name.pcx", "ART/long name.pcx", "ART/SUB/deep.dat",
        "ART/SUB/DEEP/x.y.z", "Course Folder/a b", "hole.pre", ".hidden", "LINKS/own.txt"})
    put_file(c / file, std::string_view(file));
  // The links lie in a folder of their own: a folder that holds links is listed afresh at every
  // lookup, and the other paths need not pay for that.
  auto link = [&](const char *target, const char *name) {
    if (::symlink(target, (c / "LINKS" / name).c_str()) != 0)
      violated("cannot make a link", name);
  };
  link("../ART", "LINKIN");
  link("../ART/H1.PCX", "H1LINK.PCX");
  link("../../outside", "LINKOUT");
  link("../../outside/secret.txt", "SECRET.TXT");
  link("/", "ROOTLINK");
  link("nowhere", "DANGLE");
  link("../ART/../..", "UPLINK");
  const fs::path &o = outside();
  if (!fs::exists(o / "secret.txt")) {
    fs::create_directory(o / "dir");
    put_file(o / "secret.txt", std::string_view("outside"));
    put_file(o / "dir" / "inner.txt", std::string_view("outside"));
  }
}

// Every entry of a DOS directory listing is a valid 8.3 name, given once, whose host file lies
// inside the drive.
inline void check_listing(const std::vector<dos::DirEntry> &entries) {
  std::set<std::string> names;
  for (const dos::DirEntry &e : entries) {
    if (dos::normalize_83(e.Name) != e.Name)
      violated("listed name is not a valid 8.3 name", e.Name);
    if (!names.insert(e.Name).second)
      violated("listed name given twice", e.Name);
    if (!inside_drive(e.Host))
      violated("listed entry outside the drive", e.Host.string());
  }
}

// What a DOS path resolves to lies inside the drive.
inline void check_path(std::string_view dos_path) {
  dos::PathInfo info = dos::inspect(dos_path);
  if (info.Error.empty()) {
    if (!inside_drive(info.Host))
      violated("path resolves outside the drive",
               std::string(dos_path) + " -> " + info.Host.string());
    if (info.Dos.size() < 3 || info.Dos[1] != ':' || info.Dos[2] != '\\')
      violated("full DOS form", info.Dos);
  }
}

// The current directory of C: lies inside the drive.
inline void check_current() {
  check_path(".");
  if (!dos::current_directory().starts_with("C:\\"))
    violated("current directory", dos::current_directory());
}

} // namespace fuzz
