// Number formats of the interpreter's PRINT: whole numbers with a blank in place of the plus
// sign and one blank after, formatted fields ("##", "###", "####") right-aligned with "%" in
// front of a number too wide, and rounding of reals half to even.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

std::string format_number(long value);           // 5 -> " 5 ", -5 -> "-5 "
std::string format_field(int width, long value); // (3, 7) -> "  7"; (2, 123) -> "%123"
long round_half_even(double value);

} // namespace dos
