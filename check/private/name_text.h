// File names in the check's reports: host names are bytes, and the reports go to a terminal
// (where an escape byte recolours it and a newline breaks the table) and to JSON (which holds
// only UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::check_detail {

// Whether `text` is valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool valid_utf8(std::string_view text);

// `text` safe to print: control characters (C0, DEL and C1) and bytes that are not UTF-8 shown
// as \xNN (\n, \r and \t as themselves escaped), everything else as it is.
std::string printable(std::string_view text);

// The bytes of `text`, for the JSON report beside a name that is not UTF-8.
std::vector<int> bytes_of(std::string_view text);

} // namespace tessera::check_detail
