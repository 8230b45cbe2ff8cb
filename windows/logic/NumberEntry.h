#pragma once

// The number-entry dialog's text rules: how the bounds and the value are shown, which texts are numbers,
// and how the answer is read. Answers are moved into the bounds shown (the 16-bit form also into 0..65535);
// a maximum below the minimum gives the minimum. A text that is no number of the form is no answer.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Extended.h"

namespace kx {

// "%d" for the integer forms; the general format with 15 significant digits and the user's decimal
// separator for reals.
std::string IntegerEntryText(int32_t Value);
std::string FloatEntryText(Extended Value);

// A real number as Str2Float reads it (the point or the user's separator); NaN is none.
bool IsRealEntry(std::string_view Text);

// True with Value the answer moved into Min..Max; False (Value unchanged) when Text is no such number.
bool ReadIntegerEntry(std::string_view Text, int32_t Min, int32_t Max, int32_t& Value);
bool ReadWordEntry(std::string_view Text, uint16_t Min, uint16_t Max, uint16_t& Value);
bool ReadFloatEntry(std::string_view Text, Extended Min, Extended Max, Extended& Value);

}  // namespace kx
