// DOS 8.3 names over host names. A host name that is a valid 8.3 name shows upper-cased; any
// other (too long, several dots, blanks, characters DOS refuses, or a clash with a name already
// shown) gets an alias FIRST6~N.EXT. Aliases are handed out in the sorted order of the host
// names, so a folder shows the same names on every machine. Names beginning with "." are hidden.
// Patterns use DOS's fixed-field matching: "*" fills the rest of its field with "?", and "?"
// also matches the blanks that pad a short name or extension.
// Also the text and path helpers every layer uses on DOS names: case folding without the
// locale, trimming, and the cut of a path into folder, name and extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// DOS case folding: ASCII letters only, whatever the host's locale.
inline char ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
inline char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
std::string ascii_upper(std::string_view s);
std::string ascii_lower(std::string_view s);
inline bool is_ascii_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
inline bool is_ascii_letter(char c) {
  return is_ascii_upper(ascii_upper(c));
}
// DOS takes "/" between the names of a path as it takes "\".
inline bool is_path_separator(char c) {
  return c == '\\' || c == '/';
}

// `text` without the characters of `blanks` at its ends (trim), at its start (trim_left) or at
// its end (trim_right). The result is a view into `text`.
std::string_view trim(std::string_view text, std::string_view blanks = " ");
std::string_view trim_left(std::string_view text, std::string_view blanks = " ");
std::string_view trim_right(std::string_view text, std::string_view blanks = " ");

// The folder and the last name of a DOS path, cut after its last "\" or "/" or the ":" of a
// drive; the folder keeps its separator. "C:\ART\H1.PCX" gives "C:\ART\" and "H1.PCX",
// "C:\ART\" gives "C:\ART\" and "", "D:x" gives "D:" and "x", "tplrs" gives "" and "tplrs".
struct PathParts {
  std::string Dir;
  std::string Name;
};
PathParts split_dos_path(std::string_view dos_path);
// `name` in `folder`, with a backslash between them unless the folder is empty or ends in a
// separator or a drive ("C:\ART" and "H1.PCX" give "C:\ART\H1.PCX", "C:\" gives "C:\H1.PCX").
std::string join_dos_path(std::string_view folder, std::string_view name);
// The extension of the path's last name, after its last dot, as written: "" for a name without
// a dot, whatever dots the folders have ("C:\A.B\NAME" gives "").
std::string dos_extension(std::string_view dos_path);
// The path's last name without its extension ("C:\ART\DEMO.PRC" gives "DEMO").
std::string dos_stem(std::string_view dos_path);

// The upper-case DOS form of a name written by a program or user ("pic." -> "PIC",
// "h1.pcx" -> "H1.PCX"); nullopt when it is not a valid 8.3 name. Wildcards are refused.
std::optional<std::string> normalize_83(std::string_view name);

// The 11 fixed fields of a pattern ("*.bl" -> "????????BL "); nullopt when it is not valid.
std::optional<std::string> pattern_fields(std::string_view pattern);
// The 11 fixed fields of a shown name ("H1.PCX" -> "H1      PCX").
std::string name_fields(std::string_view dos_name);
bool fields_match(std::string_view pattern11, std::string_view name11);
bool has_wildcards(std::string_view name);

struct NameAssignment {
  std::string Host;
  std::string Dos;
};
// DOS names for the entries of one host folder, in sorted host-name order, hidden names dropped.
std::vector<NameAssignment> assign_dos_names(std::vector<std::string> host_names);

} // namespace dos
