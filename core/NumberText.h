#pragma once

// Number text that reads and writes the same on every machine.
//
// Float2Str writes an Extended value in the general number format with 17 significant digits and '.' as
// the decimal point; it is what the program's own files and settings hold. Str2Float reads such text back
// and also accepts the user's decimal separator, so that typed or pasted numbers work as well. Neither
// routine looks at LC_NUMERIC or any other part of the process locale: the user's separator is the one
// setting below, which the application fills from its own locale data (and tests set to ',').

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Extended.h"

namespace kx {

// Raised by Str2Float. The message names the text after the separator replacement, a long one by its
// beginning (MessageExcerpt).
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
};

// The user's decimal separator; '.' until the application sets it.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Reads a number:
// - every occurrence of the user's decimal separator (when it is not '.') is first replaced by '.';
// - then any number of leading space characters, at most one sign, and either Inf or Nan in any letter
//   case, or digits with an optional '.' and fraction (at least one digit in all) and an optional exponent
//   of 'e'/'E', an optional sign and at least one digit; nothing may follow, and the text holds at most
//   255 characters.
// The value is the Extended nearest to the decimal text; underflow gives the subnormal or zero it rounds
// to. A text above the largest finite value by less than one unit in its 17th significant digit (what
// Float2Str writes for values next to it) gives +-LDBL_MAX; anything larger is an error.
// Throws ConversionError.
Extended Str2Float(std::string_view s);

// The general number format: X rounded to `digits` significant digits (1..21) with decimal exponent e is
// written in fixed notation when -5 <= e < digits, otherwise as d.ddd E e ("1.5E-6", "1E17"); trailing
// zeros of the fraction and a bare decimal character are dropped, the exponent has no '+' and no leading
// zeros. Zero of either sign writes "0"; infinities write "Inf" and "-Inf", NaN writes "Nan".
// Throws std::invalid_argument for a digit count outside 1..21.
std::string FormatGeneralFloat(Extended x, int digits, char decimal);

// FormatGeneralFloat with 17 digits and '.', the form of every number the program writes to its files.
std::string Float2Str(Extended x);

}  // namespace kx
