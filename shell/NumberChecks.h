#pragma once

// Checked conversion of numbers typed or pasted by the user. The checks never raise: they answer through
// their result and, when asked, an "Error" box. The checked integer conversion is StrToIntChecked of
// fitting/ShellText.h, shared with the fitting code.
//
// Bounds in the messages are written in the general number format with 15 significant digits and the
// user's decimal separator ("1.1E4932", "0.00001", "1E-6").

#include <QString>

#include "core/Extended.h"
#include "fitting/ShellText.h"

namespace kx {

inline constexpr const char* rscerrrealnumbernotinrange = "Number not in the range: %g to %g";

// Value := Str2Float(Text) (the point or the user's decimal separator; Value is kept when the text is no
// number). False when the text is no number, a NaN included ("Invalid Number" when ShowMsg), or the value
// lies outside Min..Max ("Number not in the range: Min to Max" when ShowMsg); Value holds the number then.
bool StrToRealChecked(const QString& Text, Extended& Value, bool ShowMsg, Extended Min, Extended Max);

// Whether the text with surrounding blanks removed is a number (the point or the user's decimal separator)
// within Min..Max. With ShowMsg a failure shows "Invalid Number" or "Number not in the range: Min to Max"
// in the caller's-font "Error" box with the main window's font. A NaN is no number.
bool CheckNumberInRange(const QString& Text, bool ShowMsg, Extended Min, Extended Max);

}  // namespace kx
