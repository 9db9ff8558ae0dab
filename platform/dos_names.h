// DOS 8.3 names over host names. A host name that is a valid 8.3 name shows upper-cased; any
// other (too long, several dots, blanks, characters DOS refuses, or a clash with a name already
// shown) gets an alias FIRST6~N.EXT. Aliases are handed out in the sorted order of the host
// names, so a folder shows the same names on every machine. Names beginning with "." are hidden.
// Patterns use DOS's fixed-field matching: "*" fills the rest of its field with "?", and "?"
// also matches the blanks that pad a short name or extension.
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
inline std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    c = ascii_upper(c);
  return out;
}
inline bool is_ascii_letter(char c) {
  return ascii_upper(c) >= 'A' && ascii_upper(c) <= 'Z';
}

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
