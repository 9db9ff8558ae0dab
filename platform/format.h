// Number formats of the interpreter's PRINT: whole numbers with a blank in place of the plus
// sign and one blank after, formatted fields ("##", "###", "####") right-aligned with "%" in
// front of a number too wide, rounding of reals half to even, and the thousands of a count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

std::string format_number(long value);           // 5 -> " 5 ", -5 -> "-5 "
std::string format_field(int width, long value); // (3, 7) -> "  7"; (2, 123) -> "%123"
long round_half_even(double value);
// A whole number with its thousands set off by commas: 39505 -> "39,505".
std::string thousands(uint64_t value);

} // namespace dos
