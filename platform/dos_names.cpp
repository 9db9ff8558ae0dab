// 8.3 names, aliases and DOS patterns, and the text and path helpers (see dos_names.h).
#include "platform/dos_names.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace dos {

namespace {

// Letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ (ASCII only).
bool is_dos_name_char(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
    return true;
  // strchr also finds the terminating zero of its string, so without the test for 0 a NUL byte
  // would pass as a valid character.
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// Splits "NAME.EXT" at its only dot; false when the parts do not fit 8.3 or hold a character
// that `ok` refuses.
bool split_83(std::string_view name, bool (*ok)(unsigned char), std::string &base,
              std::string &ext) {
  // Trailing dots do not count: "NAME." splits like "NAME", while "." and ".." become empty and
  // are refused below.
  name = trim_right(name, ".");
  auto dot = name.find('.');
  std::string_view b = name.substr(0, dot);
  std::string_view e = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (b.empty() || b.size() > 8 || e.size() > 3 || e.find('.') != std::string_view::npos)
    return false;
  for (unsigned char c : name)
    if (c != '.' && !ok(c))
      return false;
  // The outputs are written only on success, so after a refusal a caller's empty strings are still
  // empty.
  base = ascii_upper(b);
  ext = ascii_upper(e);
  return true;
}

bool is_pattern_char(unsigned char c) {
  return is_dos_name_char(c) || c == '*' || c == '?';
}

std::string fill_field(std::string_view part, std::size_t width) {
  std::string out;
  for (char c : part) {
    if (out.size() == width)
      break;
    if (c == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out.push_back(ascii_upper(c));
  }
  out.append(width - out.size(), ' ');
  return out;
}

// Replaces what DOS refuses by "_" (a UTF-8 sequence counts as one character) and drops blanks
// and dots.
std::string alias_part(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    // Skipping the continuation bytes leaves only a sequence's lead byte, which becomes the single
    // "_": the two bytes C3 A9 give one "_".
    if (c == ' ' || c == '.' || (c >= 0x80 && c < 0xC0))
      continue;
    out.push_back(is_dos_name_char(c) ? ascii_upper(char(c)) : '_');
  }
  return out;
}

} // namespace

bool has_wildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    c = ascii_upper(c);
  return out;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    c = ascii_lower(c);
  return out;
}

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trim_left(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trim_right(std::string_view text, std::string_view blanks) {
  const std::size_t last = text.find_last_not_of(blanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view trim(std::string_view text, std::string_view blanks) {
  return trim_right(trim_left(text, blanks), blanks);
}

PathParts split_dos_path(std::string_view dos_path) {
  std::size_t cut = 0;
  // The last cut wins. A colon counts only right after a leading drive letter, so "D:x" is cut at
  // 2.
  for (std::size_t i = 0; i < dos_path.size(); ++i)
    if (is_path_separator(dos_path[i]) ||
        (i == 1 && dos_path[i] == ':' && is_ascii_letter(dos_path[0])))
      cut = i + 1;
  return {std::string(dos_path.substr(0, cut)), std::string(dos_path.substr(cut))};
}

std::string join_dos_path(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder, a bare "D:" or one ending in a separator has no last name and takes no
  // backslash, so "D:" and "x" stay relative as "D:x".
  if (!split_dos_path(folder).Name.empty())
    path += '\\';
  path += name;
  return path;
}

std::string dos_extension(std::string_view dos_path) {
  // Splitting the folder off first keeps a dot in a folder name from being taken for the
  // extension's.
  const std::string name = split_dos_path(dos_path).Name;
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string dos_stem(std::string_view dos_path) {
  std::string name = split_dos_path(dos_path).Name;
  return name.substr(0, name.rfind('.'));
}

std::optional<std::string> normalize_83(std::string_view name) {
  std::string base, ext;
  if (!split_83(name, is_dos_name_char, base, ext))
    return std::nullopt;
  return ext.empty() ? base : base + "." + ext;
}

std::optional<std::string> pattern_fields(std::string_view pattern) {
  std::string base, ext;
  if (!split_83(pattern, is_pattern_char, base, ext))
    return std::nullopt;
  return fill_field(base, 8) + fill_field(ext, 3);
}

std::string name_fields(std::string_view dos_name) {
  auto dot = dos_name.find('.');
  std::string_view b = dos_name.substr(0, dot);
  std::string_view e =
      dot == std::string_view::npos ? std::string_view{} : dos_name.substr(dot + 1);
  // Overlong parts are cut, not refused, which also keeps the padding counts below from going
  // negative.
  std::string out = ascii_upper(b.substr(0, 8));
  out.append(8 - out.size(), ' ');
  out += ascii_upper(e.substr(0, 3));
  out.append(11 - out.size(), ' ');
  return out;
}

bool fields_match(std::string_view pattern11, std::string_view name11) {
  if (pattern11.size() != 11 || name11.size() != 11)
    return false;
  // The comparison is case-sensitive and relies on both sides being upper-cased already. A "?"
  // also matches padding blanks, so it accepts shorter names.
  for (std::size_t i = 0; i < 11; ++i)
    if (pattern11[i] != '?' && pattern11[i] != name11[i])
      return false;
  return true;
}

std::vector<NameAssignment> assign_dos_names(std::vector<std::string> host_names) {
  // Sorting makes the result independent of the order the host lists names in. In byte order
  // "README" precedes "readme", so it keeps the name and the other gets an alias.
  std::sort(host_names.begin(), host_names.end());
  std::vector<NameAssignment> out;
  std::set<std::string> taken;
  std::vector<std::size_t> need_alias;
  // First the names that are valid 8.3 names as they stand; the first of a clash keeps it.
  for (const std::string &host : host_names) {
    if (host.empty() || host[0] == '.')
      continue;
    std::string base, ext;
    bool plain = host.find(' ') == std::string::npos && split_83(host, is_dos_name_char, base, ext);
    std::string dos = ext.empty() ? base : base + "." + ext;
    // A name is reserved only when it is plain, since the insert is not reached otherwise.
    if (plain && taken.insert(dos).second) {
      out.push_back({host, dos});
    } else {
      // The entry holds its sorted place with an empty DOS name, which the second pass fills in by
      // index.
      need_alias.push_back(out.size());
      out.push_back({host, ""});
    }
  }
  // Then aliases: the first characters of the base, "~N", and the last extension cut to 3.
  std::map<std::string, int> next_number;
  for (std::size_t i : need_alias) {
    std::string_view name = trim_right(out[i].Host, ".");
    auto dot = name.rfind('.');
    std::string base = alias_part(name.substr(0, dot));
    std::string ext =
        dot == std::string_view::npos ? std::string{} : alias_part(name.substr(dot + 1));
    ext = ext.substr(0, 3);
    if (base.empty())
      base = "_";
    std::string key = base.substr(0, 6) + "." + ext;
    // Names with the same key share a counter, so each search resumes after the last number given
    // out.
    int &n = next_number.emplace(key, 1).first->second;
    for (;; ++n) {
      std::string number = std::to_string(n);
      // Stem, "~" and number stay within 8 characters: "my.long file.text" gives "MYLONG~1.TEX",
      // and number 10 shortens the stem to "MYLON~10".
      std::string dos = base.substr(0, 7 - number.size()) + "~" + number;
      if (!ext.empty())
        dos += "." + ext;
      // The counter alone does not ensure uniqueness: a plain name may already look like an alias,
      // and stems "ABCDEF" and "ABCDEG" both shorten to "ABCDE~10".
      if (taken.insert(dos).second) {
        out[i].Dos = dos;
        ++n;
        break;
      }
    }
  }
  return out;
}

} // namespace dos
