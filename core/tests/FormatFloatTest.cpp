// Pattern formatting: every format the program offers on a few values, the placeholder rules, sections,
// literals, grouping, the exponent range of Extended and the injected decimal separator.

#include "core/FormatFloat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "core/testing/SeparatorScope.h"

namespace kx {
namespace {

using testing::SeparatorScope;

struct Case {
    const char* format;
    Extended value;
    const char* expected;
};

// On failure the message names both the pattern and the value.
void ExpectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << "format \"" << c.format << "\" of " << c.value;
}

// The 25 formats of the program's number-format list on one positive, one negative and one tiny value.
TEST(FormatFloat, OfferedFormats)
{
    // Rounding is half away from zero, so 2.5 gives 3, and a result that rounds to zero drops its
    // minus sign. 2.675 is a double literal just below 2.675, hence 2.67. Mantissa rounding can
    // carry into the exponent, so 9.96 gives 1.0E+01, and the zeros after E+ set the minimum
    // number of exponent digits.
    ExpectCases({
        {"0", 1234.5678L, "1235"},          {"0", -0.125L, "0"},              {"0", 2.5L, "3"},
        {"0.0", 1234.5678L, "1234.6"},      {"0.0", -0.125L, "-0.1"},         {"0.0", 0.05L, "0.1"},
        {"0.00", 0.125L, "0.13"},           {"0.00", -0.125L, "-0.13"},       {"0.00", 2.675, "2.67"},
        {"0.000", 1234.5678L, "1234.568"},  {"0.000", -1e-9L, "0.000"},       {"0.000", 0, "0.000"},
        {"0.0000", 1234.5678L, "1234.5678"}, {"0.0000", -0.125L, "-0.1250"},
        {"0E+0", 12.5L, "1E+1"},            {"0E+0", -0.125L, "-1E-1"},       {"0E+0", 0, "0E+0"},
        {"0E+00", 96.0L, "1E+02"},          {"0E+000", 1234.5678L, "1E+003"}, {"0E+0000", 1e-300L, "1E-0300"},
        {"0.0E+0", 1234.5678L, "1.2E+3"},   {"0.0E+00", 9.96L, "1.0E+01"},    {"0.0E+000", -0.125L, "-1.3E-001"},
        {"0.0E+0000", 0, "0.0E+0000"},      {"0.00E+0", 1234.5678L, "1.23E+3"},
        {"0.00E+00", 1e4000L, "1.00E+4000"}, {"0.00E+000", -0.125L, "-1.25E-001"},
        {"0.00E+0000", 12.5L, "1.25E+0001"}, {"0.000E+0", 1234.5678L, "1.235E+3"},
        {"0.000E+00", 1.0L, "1.000E+00"},   {"0.000E+000", 0.0001L, "1.000E-004"},
        {"0.000E+0000", 1e-4000L, "1.000E-4000"}, {"0.0000E+0", 99999.5L, "1.0000E+5"},
        {"0.0000E+00", -1234.5678L, "-1.2346E+03"}, {"0.0000E+000", 1e100L, "1.0000E+100"},
        {"0.0000E+0000", 1234.5678L, "1.2346E+0003"},
    });
}

TEST(FormatFloat, ExtendedExponentRange)
{
    // Four exponent digits cover both ends of Extended: up to E+4932 and down to the subnormal
    // E-4951.
    ExpectCases({
        {"0.00E+0000", std::numeric_limits<Extended>::max(), "1.19E+4932"},
        {"0.00E+0000", std::numeric_limits<Extended>::denorm_min(), "3.65E-4951"},
        {"0.00E+0000", -std::numeric_limits<Extended>::min(), "-3.36E-4932"},
    });
}

TEST(FormatFloat, OptionalPlaceholdersAndLiterals)
{
    // A # prints only significant digits, so 0 with "#" is empty, while 0 digits pad. Quotes mark
    // literals, and E- shows only a negative exponent's sign. An E with no sign and no digits is a
    // literal, and two integer zeros before E keep two digits before the point.
    ExpectCases({
        {"#.##", 0.5L, ".5"},        {"#.##", 1, "1"},          {"#", 0, ""},
        {"#0", 0, "0"},              {"00000", 42, "00042"},    {"0.0#", 1.5L, "1.5"},
        {"0.0#", 1.256L, "1.26"},    {"0.##", 2.999L, "3"},     {".00", 12.5L, "12.50"},
        {"00", 12345, "12345"},      {"'$'0.00", 5, "$5.00"},   {"\"x;y\"0", 5, "x;y5"},
        {"0 kg", 3, "3 kg"},         {"0.00E-00", 12.5L, "1.25E01"}, {"0.00E-00", 0.0125L, "1.25E-02"},
        {"0.0e+0", 12.5L, "1.3e+1"}, {"0.0E", 12.5L, "12.5E"}, {"00.0E+0", 1234, "12.3E+2"},
        {"'a'0.0E+0'b'", 12.5L, "a1.3E+1b"}, {"0.00E+0000", 0, "0.00E+0000"},
    });
}

TEST(FormatFloat, ThousandsGrouping)
{
    // Commas group the integer part by threes. A comma after the point is dropped, but its 0 still
    // counts as a decimal place.
    ExpectCases({
        {"#,##0.00", 1234567.891L, "1,234,567.89"}, {"#,##0", 999, "999"}, {"#,##0", -1000, "-1,000"},
        {"0,0", 1234, "1,234"}, {"#,##0.00", 0.5L, "0.50"}, {"0.00,0", 1234.5L, "1234.500"},
    });
}

TEST(FormatFloat, Sections)
{
    // The sections are positive;negative;zero. A value that rounds to zero under the first section
    // uses the zero section, and with no zero section it prints there without a sign. An empty
    // negative section reuses the first with a minus, and a fourth section is ignored.
    ExpectCases({
        {"0.00;(0.00);zero", -5, "(5.00)"}, {"0.00;(0.00);zero", 0, "zero"},
        {"0.00;(0.00);zero", 0.001L, "zero"}, {"0.00;(0.00);zero", -0.001L, "zero"},
        {"0.00;(0.00)", -0.001L, "0.00"},  {"0.00;;zero", -5, "-5.00"},
        {"0.00;;zero", 0, "zero"},          {"0.00", -0.001L, "0.00"},
        {"0.00", -0.0L, "0.00"},           {"0;-0;'-';extra", 0, "-"},
    });
}

TEST(FormatFloat, GeneralFormatForEmptyPatternAndHugeFixedValues)
{
    // An empty pattern or an empty first section gives the general format. Fixed patterns do the
    // same for magnitudes of 1e18 and up, while 999999999999999999 still prints fixed.
    ExpectCases({
        {"", 12.5L, "12.5"}, {";x", -2, "-2"}, {"0", 1e20L, "1E20"}, {"0.00", -1e18L, "-1E18"},
        {"0", 999999999999999999.0L, "999999999999999999"},
    });
}

TEST(FormatFloat, InfinitiesAndNanIgnoreTheFormat)
{
    const Extended inf = std::numeric_limits<Extended>::infinity();
    ExpectCases({
        {"0.00", inf, "Inf"}, {"0.00;(0.00)", -inf, "-Inf"},
        {"0.00E+0000", std::numeric_limits<Extended>::quiet_NaN(), "Nan"},
    });
}

TEST(FormatFloat, InjectedDecimalSeparator)
{
    // While the scope lasts, ',' is the decimal separator and grouping then uses '.'.
    const SeparatorScope comma(',');
    ExpectCases({
        {"0.00", 2.5L, "2,50"}, {"0.00E+0000", 12.5L, "1,25E+0001"}, {"#,##0.00", 1234567.891L, "1.234.567,89"},
        {"#.##", 1, "1"}, {"", 0.5L, "0,5"},
    });
}

// The characters of a text with every digit counted as '0': a text with at least as many of each is at
// least as wide in every font whose digits share one width.
std::map<char, int> Census(const std::string& Text)
{
    // Every digit counts as '0' because digits are taken to share one width.
    std::map<char, int> counts;
    for (const char c : Text) ++counts[std::isdigit(static_cast<unsigned char>(c)) != 0 ? '0' : c];
    return counts;
}

bool AtLeastAsWide(const std::map<char, int>& A, const std::map<char, int>& B)
{
    // This is true when A holds every character of B at least as often as B does.
    return std::all_of(B.begin(), B.end(), [&A](const auto& b) {
        const auto a = A.find(b.first);
        return a != A.end() && a->second >= b.second;
    });
}

// Whatever value a column holds, one of the format's widest texts is at least as wide as its text: values of
// every sign, mantissa and decimal exponent from the smallest subnormal to the largest Extended.
TEST(FormatFloat, WidestTextsCoverEveryValue)
{
    // The patterns mix exponent, fixed, grouped, optional-digit, general and sectioned forms with
    // literal texts.
    const char* const formats[] = {"0.000E+0000", "0.000E+0", "0.00E-00", "#.##E+0", "0",        "0.00",
                                   "#,##0.00",    "0.###",    "#.####################",       "",
                                   "0.00;(0.00);'zero'",      "0.0;;'none at all'",   "'$'#,##0;'-$'#,##0"};
    std::vector<Extended> values{std::numeric_limits<Extended>::max(), std::numeric_limits<Extended>::denorm_min(),
                                 std::numeric_limits<Extended>::min(), 0, 999999999999999999.5L};
    // Every exponent within ±40 is tried, then steps of 97 out to both ends. The mantissa 9.99...
    // rounds up and gains a digit in many patterns.
    for (int e = -4951; e <= 4931; e += e < -40 || e > 40 ? 97 : 1)
        for (const Extended m : {1.0L, 1.5L, 5.55555555555555555L, 9.99999999999999999L})
            values.push_back(m * std::pow(10.0L, e));
    for (const char* format : formats) {
        std::vector<std::map<char, int>> widest;
        // FormatFloatWidestTexts gives the candidate widest texts for the pattern, and each
        // value's text must fit under at least one of them.
        for (const std::string& text : FormatFloatWidestTexts(format)) widest.push_back(Census(text));
        for (const Extended magnitude : values)
            for (const Extended v : {magnitude, -magnitude}) {
                const std::string text = FormatFloat(format, v);
                const std::map<char, int> census = Census(text);
                EXPECT_TRUE(std::any_of(widest.begin(), widest.end(),
                                        [&census](const auto& w) { return AtLeastAsWide(w, census); }))
                    << "format \"" << format << "\" of " << v << ": \"" << text << "\"";
            }
    }
}

}  // namespace
}  // namespace kx
