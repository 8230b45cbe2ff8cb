/*
 * Reads the tab-separated reference tables line by line, turns each special-function line into a
 * SpecialRow, and scores one routine's results against the expected values. ForEachReferenceLine
 * feeds SpecialReferenceRows, which ExpectWithinBound calls once per routine before scoring each
 * row with that routine's measure. Malformed lines and unreadable files are reported as nonfatal
 * test failures, and reading goes on.
 */
#include "core/testing/ReferenceTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/FloatError.h"

namespace kx::testing {

std::string Hex(Extended v)
{
    char buf[64];
    // %La writes every significand bit in hex, so strtold reads the text back to the same value.
    std::snprintf(buf, sizeof buf, "%La", v);
    return buf;
}

bool ParseHex(const std::string& text, Extended& v)
{
    if (text.empty()) return false;
    char* end = nullptr;
    v = std::strtold(text.c_str(), &end);
    // Only the whole text counts as a value. errno is not consulted, so a value that strtold flags
    // with ERANGE is still accepted.
    return *end == '\0';
}

std::vector<std::string> SplitFields(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::istringstream split(text);
    for (std::string f; std::getline(split, f, separator);) fields.push_back(f);
    return fields;
}

bool ForEachReferenceLine(const std::string& path, const ReferenceLine& row)
{
    std::ifstream in(path);
    if (!in.is_open()) return false;
    std::string text;
    // Line numbers count every line, including skipped comments and blanks, so they match the file
    // as it stands.
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        row(line, SplitFields(text, '\t'), text);
    }
    return true;
}

double UlpError(Extended got, Extended expected)
{
    if (std::isnan(got)) return Never;
    if (expected == 0 || std::isinf(expected)) return got == expected ? 0 : Never;
    if (std::isinf(got)) return Never;
    // e is the exponent of the last bit of a 64-bit significand at expected. Exponents below
    // -16382 are held there, which gives the fixed subnormal spacing 2^-16445. Example: expected 1
    // and got 1 + 2^-62 give an ilogb of 0 and e of -63, so the error is 2^-62 / 2^-63 = 2.
    const int e = std::max(std::ilogb(expected), -16382) - 63;
    return static_cast<double>(std::fabs(got - expected) / std::ldexp(1.0L, e));
}

namespace {

bool ParseArgument(const std::string& text, Extended& v)
{
    if (text == "-") {
        v = 0;
        return true;
    }
    return ParseHex(text, v);
}

}  // namespace

std::vector<SpecialRow> SpecialReferenceRows(const std::string& path, const std::string& name)
{
    std::vector<SpecialRow> rows;
    const bool opened =
        ForEachReferenceLine(path, [&](int line, const std::vector<std::string>& f, const std::string& text) {
            SpecialRow r{line, f.empty() ? "" : f[0], 0, 0, 0, 0};
            const bool ok = f.size() == 5 && ParseArgument(f[1], r.a) && ParseArgument(f[2], r.b) &&
                            ParseArgument(f[3], r.x) && ParseArgument(f[4], r.expected);
            // Every line is checked, whatever routine it names, so one bad line fails each test
            // that reads the file.
            EXPECT_TRUE(ok) << "malformed line " << line << ": " << text;
            if (ok && r.name == name) rows.push_back(r);
        });
    EXPECT_TRUE(opened) << "cannot read " << path;
    return rows;
}

void PrintTo(const SpecialAccuracy& a, std::ostream* os)
{
    *os << a.name;
}

void ExpectWithinBound(const std::string& path, const SpecialAccuracy& fn,
                       std::string (*arguments)(const SpecialRow&))
{
    const std::vector<SpecialRow> rows = SpecialReferenceRows(path, fn.name);
    ASSERT_FALSE(rows.empty()) << "no reference rows for " << fn.name;
    // Because worst starts below any error, the first row always fills where, even when every
    // error is 0.
    double worst = -1;
    std::string where;
    int above = 0;
    for (const SpecialRow& r : rows) {
        double err;
        std::string got;
        try {
            const Extended v = fn.eval(r);
            err = fn.measure(r, v);
            got = Hex(v);
        } catch (const FloatError& e) {
            err = Never;
            got = std::string("threw ") + e.what();
        }
        if (err > 1) ++above;
        if (err > worst) {
            worst = err;
            where = "line " + std::to_string(r.line) + ": " + arguments(r) + ", got " + got + ", expected " +
                    Hex(r.expected);
        }
    }
    ::testing::Test::RecordProperty("worst_of_bound", std::to_string(worst));
    EXPECT_LE(worst, 1) << fn.name << ": worst error " << worst << " times the bound, " << above << " of "
                        << rows.size() << " rows above it; worst at " << where;
}

}  // namespace kx::testing
