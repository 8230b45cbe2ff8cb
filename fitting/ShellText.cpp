/*
 * Splits file names into folder, base name and extension, and reads decimal integers from text.
 * Every extension helper locates the extension through ExtStart, which ignores any dot before the
 * last '/', so a dot in a folder name is never taken for an extension. ParseDecimalInt is the
 * single parser behind both the checked reader, which shows an error box through the host, and the
 * strict reader, which throws.
 */
#include "fitting/ShellText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "core/HostUi.h"

namespace kx {

namespace {

std::string_view::size_type NameStart(std::string_view Name)
{
    // Index just past the last '/', or 0 when Name has no folder part.
    const auto slash = Name.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Position of the extension's dot in Name, npos when the name part has none.
std::string_view::size_type ExtStart(std::string_view Name)
{
    const auto start = NameStart(Name);
    const auto dot = Name.rfind('.');
    // A dot that lies before the name part belongs to a folder: for "dir.v/file" the dot is at 3
    // and the name starts at 6, so the result is npos. A leading dot counts, so ".cfg" is all
    // extension with an empty base name.
    return dot == std::string_view::npos || dot < start ? std::string_view::npos : dot;
}

// Every byte up to and including ' ' counts as blank, control characters among them. The cast
// keeps bytes of 128 and above from counting as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string ExtractFileBaseName(std::string_view Name)
{
    const auto start = NameStart(Name);
    const auto dot = ExtStart(Name);
    // For "/d/x.tar.gz" start is 3 and dot is 8, so the base name is "x.tar".
    return std::string(Name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
}

std::string ChangeFileExt(std::string_view Name, std::string_view Ext)
{
    const auto dot = ExtStart(Name);
    // With no extension, substr(0, npos) keeps the whole name and Ext is appended.
    return std::string(Name.substr(0, dot)) + std::string(Ext);
}

std::string ExtractFileExt(std::string_view Name)
{
    const auto dot = ExtStart(Name);
    return dot == std::string_view::npos ? std::string() : std::string(Name.substr(dot));
}

std::string LowerFileExt(std::string_view Name)
{
    std::string ext = ExtractFileExt(Name);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool ParseDecimalInt(std::string_view S, int32_t& V)
{
    std::string_view s = Trim(S);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    int64_t value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Stopping as soon as the value passes 2147483648 keeps a long digit string from
        // overflowing int64. The bound is one above INT32_MAX so that "-2147483648" can still be
        // read.
        if (value > int64_t{2147483648}) return false;
    }
    if (negative) value = -value;
    // Only a positive value can exceed INT32_MAX here: "2147483648" gets through the loop but
    // fails at this check.
    if (value > INT32_MAX) return false;
    V = static_cast<int32_t>(value);
    return true;
}

bool StrToIntChecked(std::string_view S, int32_t& V, int32_t Min, int32_t Max, bool ShowMessage)
{
    int32_t value = 0;
    const bool read = ParseDecimalInt(S, value);
    V = read ? value : 0;
    const bool result = read && V >= Min && V <= Max;
    if (!result && ShowMessage) {
        // Parsed values are tested against the range before anything else, so one that parses but
        // falls outside Min..Max gets the range message instead of "Invalid Number".
        if (V < Min || V > Max) {
            char text[96];
            std::snprintf(text, sizeof text, rscerrfmtintegernumbernotinrangedtod, Min, Max);
            qvrErrorMsg(text);
        } else {
            qvrErrorMsg(rscerrinvalidnumber);
        }
    }
    return result;
}

int32_t StrToIntStrict(std::string_view S)
{
    int32_t v = 0;
    if (!ParseDecimalInt(S, v)) throw std::invalid_argument("'" + std::string(S) + "' is not a valid integer value");
    return v;
}

}  // namespace kx
