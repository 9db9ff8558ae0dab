// Number formats of PRINT: whole numbers as sign-or-blank, digits, blank; fields of a fixed
// width right-aligned, "%" in front of a number that does not fit; rounding half to even.
#include "platform/format.h"

#include <cmath>
#include <limits>

namespace dos {

std::string format_number(long value) {
  std::string digits = std::to_string(value);
  if (value >= 0)
    digits.insert(digits.begin(), ' ');
  digits.push_back(' ');
  return digits;
}

std::string format_field(int width, long value) {
  const std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > width)
    return "%" + digits;
  return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

long round_half_even(double value) {
  if (std::isnan(value))
    return 0;
  constexpr double lowest = static_cast<double>(std::numeric_limits<long>::min());
  constexpr double highest = -lowest; // 2^63, just past the largest long
  if (value <= lowest)
    return std::numeric_limits<long>::min();
  if (value >= highest)
    return std::numeric_limits<long>::max();
  const double floor = std::floor(value);
  const double fraction = value - floor;
  long result = static_cast<long>(floor);
  if (fraction > 0.5 || (fraction == 0.5 && (result & 1) != 0))
    ++result;
  return result;
}

std::string thousands(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0)
      out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

} // namespace dos
