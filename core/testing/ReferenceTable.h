#pragma once

// Reading the mpmath reference tables under core/tests/data (tab-separated, '#' comments, extended values
// in C99 hex notation) and measuring results against them.

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace kx::testing {

// The exact value in C99 hex notation ("%La").
std::string Hex(Extended v);

// Reads a hex (or decimal) literal that must cover the whole text; subnormals are read exactly too,
// although strtold flags them ERANGE.
bool ParseHex(const std::string& text, Extended& v);

// The fields of text between separators; an empty text gives none, a trailing separator no empty last field.
std::vector<std::string> SplitFields(const std::string& text, char separator);

// Calls row(line number, tab-separated fields, text) for every line that is neither empty nor a comment.
// False where the file cannot be opened.
using ReferenceLine = std::function<void(int line, const std::vector<std::string>& fields, const std::string& text)>;
bool ForEachReferenceLine(const std::string& path, const ReferenceLine& row);

// The error that fails every bound.
inline constexpr double Never = std::numeric_limits<double>::infinity();

// |got - expected| in units of the spacing of extended values at expected (2^-16445 among the subnormals).
// Zero and infinite expectations admit no error at all.
double UlpError(Extended got, Extended expected);

// ---- The special-function table: name, a, b, x, expected; '-' for an unused argument (read as 0). ----

struct SpecialRow {
    int line;
    std::string name;
    Extended a;
    Extended b;
    Extended x;
    Extended expected;
};

// The rows of one routine; a malformed line or an unreadable file fails the running test.
std::vector<SpecialRow> SpecialReferenceRows(const std::string& path, const std::string& name);

struct SpecialAccuracy {
    const char* name;
    Extended (*eval)(const SpecialRow&);
    // The error of one result in units of its bound (1 = on the bound).
    double (*measure)(const SpecialRow&, Extended got);
};

void PrintTo(const SpecialAccuracy& a, std::ostream* os);

// The worst error over the rows of one routine must stay within its bound; the message names the worst row,
// its arguments written by arguments(row).
void ExpectWithinBound(const std::string& path, const SpecialAccuracy& fn,
                       std::string (*arguments)(const SpecialRow&));

}  // namespace kx::testing
