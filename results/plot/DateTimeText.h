#pragma once

// Tick labels as dates and times. A TDateTime counts days since 1899-12-30 (the fraction is the time of
// day), as the shell's TDateTime does. The format knows the tokens d, dd, m, mm, yy, yyyy, h, hh, n, nn,
// s, ss (letters in either case; longer runs take the longest form), quoted literals "..." or '...', and
// copies every other character. A value outside the years 1..9999 (or not finite) is written as a plain
// number, since it names no date.

#include <string>
#include <string_view>

namespace kx {

using TDateTime = double;

std::string FormatDateTime(std::string_view format, TDateTime value);

}  // namespace kx
