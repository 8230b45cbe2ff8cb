#pragma once

// Small text services of the application shell that the fitting code shares: file base names, extension
// replacement and the checked reading of integers typed by the user or read from the program's files.

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

inline constexpr const char* rscerrfmtintegernumbernotinrangedtod = "Number not in the range: %d to %d";
inline constexpr const char* rscerrinvalidnumber = "Invalid Number";

// The file name without its folder (everything up to the last '/') and without its extension (from the
// last '.' of the name part on).
std::string ExtractFileBaseName(std::string_view Name);

// Name with the extension of its file-name part replaced by Ext (Ext includes the dot); a name without an
// extension gets Ext appended. Letter case is kept.
std::string ChangeFileExt(std::string_view Name, std::string_view Ext);
// The extension of the file-name part, dot included; empty when there is none.
std::string ExtractFileExt(std::string_view Name);
// ExtractFileExt in lower case (ASCII), for comparing with the program's own extensions.
std::string LowerFileExt(std::string_view Name);

// Reads a decimal integer: blanks (and other control characters) around it, at most one sign, then decimal
// digits only, within the 32-bit range. Hexadecimal forms ("$1F", "0x1F") are not numbers here.
bool ParseDecimalInt(std::string_view S, int32_t& V);

// Reads S as a decimal integer into V (0 when S is not one; V keeps an out-of-range value) and answers
// whether it lies in Min..Max. With ShowMessage a failure shows "Number not in the range: Min to Max" when
// V lies outside the range, otherwise "Invalid Number".
bool StrToIntChecked(std::string_view S, int32_t& V, int32_t Min, int32_t Max, bool ShowMessage);

// ParseDecimalInt that raises the conversion error "'S' is not a valid integer value" (std::invalid_argument).
int32_t StrToIntStrict(std::string_view S);

}  // namespace kx
