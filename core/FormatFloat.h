#pragma once

// Pattern formatting of numbers for display: grid cells, tick labels, legends.
//
// A format holds up to three sections separated by ';' (outside quotes): for positive values, for negative
// values and for zero. In a section:
//   0      digit placeholder: a digit is always written (a leading or trailing zero if need be);
//   #      digit placeholder: a digit is written only where it is significant;
//   .      the first one marks the decimal point (written as DecimalSeparator(), and only when fraction
//          digits follow); later ones are ignored;
//   ,      anywhere before the decimal point: the integer digits are grouped by three with the thousands
//          separator (',' or, when the decimal separator is ',', '.'); the character itself is not written;
//   E+ E- e+ e-  followed by '0's: scientific notation; the zeros give the minimum number of exponent
//          digits (at most 4, enough for every Extended exponent); "+" writes the sign always, "-" only for
//          negative exponents;
//   "..." '...'  literal text, written without the quotes;
//   any other character is written as it stands.
// The value is rounded to as many decimals as the section has fraction placeholders (scientific: to as
// many significant digits as it has placeholders), halves away from zero, from the value's 18 significant
// decimal digits. The negative section formats the absolute value and writes no sign of its own; without
// it a '-' goes in front of the positive section's text. A value that is zero, or becomes zero by the
// rounding, takes the zero section (without a sign) when there is one, else the positive section without
// a sign. An empty positive section, and a fixed-point section for a value of 1E18 or more (whose digits
// beyond the 18th carry no information), write the general number format with 18 digits. Infinities and
// NaN write "Inf", "-Inf" and "Nan" whatever the format, as Float2Str does.

#include <string>
#include <string_view>
#include <vector>

#include "core/Extended.h"

namespace kx {

std::string FormatFloat(std::string_view format, Extended value);

// The distinct texts FormatFloat writes with this format for the values whose texts are the longest: either
// sign with the largest exponent both ways, each length of the integer and fraction part a fixed-point
// section can show, zero, the infinities and NaN. The widest text the format can write, in any font whose
// digits share one width, is among them: a column of many rows is sized by these instead of by its cells.
std::vector<std::string> FormatFloatWidestTexts(std::string_view format);

}  // namespace kx
