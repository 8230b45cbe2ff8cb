/*
 * Turns numbers into entry texts and entry texts into bounded numbers. Each Read function parses
 * first, leaves Value untouched when the text is no number, and otherwise clamps the result into
 * the bounds through IntoBounds.
 */
#include "windows/logic/NumberEntry.h"

#include <cmath>

#include "core/NumberText.h"
#include "fitting/ShellText.h"

namespace kx {

namespace {

// Above the maximum gives the maximum, then below the minimum the minimum (so a maximum below the minimum
// gives the minimum). A NaN bound limits nothing.
template <class T>
T IntoBounds(T Value, T Min, T Max)
{
    // With Min 10 and Max 5, a value of 7 first becomes 5 and then 10.
    if (Value > Max) Value = Max;
    if (Value < Min) Value = Min;
    return Value;
}

bool ReadReal(std::string_view Text, Extended& Value)
{
    try {
        const Extended v = Str2Float(Text);
        // A NaN result counts as no number, so no answer read here is ever NaN.
        if (std::isnan(v)) return false;
        Value = v;
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

}  // namespace

std::string IntegerEntryText(int32_t Value)
{
    return std::to_string(Value);
}

std::string FloatEntryText(Extended Value)
{
    return FormatGeneralFloat(Value, 15, DecimalSeparator());
}

bool IsRealEntry(std::string_view Text)
{
    Extended v = 0;
    return ReadReal(Text, v);
}

bool ReadIntegerEntry(std::string_view Text, int32_t Min, int32_t Max, int32_t& Value)
{
    int32_t v = 0;
    if (!ParseDecimalInt(Text, v)) return false;
    Value = IntoBounds(v, Min, Max);
    return true;
}

bool ReadWordEntry(std::string_view Text, uint16_t Min, uint16_t Max, uint16_t& Value)
{
    int32_t v = 0;
    if (!ParseDecimalInt(Text, v)) return false;
    // The int32 value is clamped with the 16-bit bounds before the cast, so "-3" with bounds
    // 0..100 gives 0 and not a wrapped 65533.
    Value = static_cast<uint16_t>(IntoBounds<int32_t>(v, Min, Max));
    return true;
}

bool ReadFloatEntry(std::string_view Text, Extended Min, Extended Max, Extended& Value)
{
    Extended v = 0;
    if (!ReadReal(Text, v)) return false;
    Value = IntoBounds(v, Min, Max);
    return true;
}

}  // namespace kx
