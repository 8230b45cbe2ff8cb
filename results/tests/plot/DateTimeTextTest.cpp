// Date-time tick labels: the tokens, literals, the time of day of negative values and values that name
// no date.

#include "results/plot/DateTimeText.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kx {
namespace {

TEST(DateTimeText, Tokens)
{
    struct Case {
        const char* format;
        TDateTime value;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"yyyy-mm-dd", 0, "1899-12-30"},
        {"d/m/yy", 2, "1/1/00"},
        {"dd.mm.yyyy hh:nn:ss", 45000.75, "15.03.2023 18:00:00"},
        {"h:n:s", 45000 + (3600 + 2 * 60 + 3) / 86400.0, "1:2:3"},
        {"YYYY 'at' HH\"h\"", 45000.5, "2023 at 12h"},
        {"dd mm yyyy", 60, "28 02 1900"},
        {"dd mm yyyy", 61, "01 03 1900"},
        {"yyyy-mm-dd hh:nn", -1.25, "1899-12-29 06:00"},  // the fraction's magnitude is the time
        {"hh:nn:ss", 0.9999999999, "00:00:00"},              // rounds into the next day
        {"dd-mm-yyyy", 2958465, "31-12-9999"},
        {"yyyy", -693593, "0001"},
        {"dd", 3e6, "3000000"},  // beyond 9999: the number
        {"dd", std::numeric_limits<double>::quiet_NaN(), "Nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.value), c.expected) << c.format << " of " << c.value;
}

}  // namespace
}  // namespace kx
