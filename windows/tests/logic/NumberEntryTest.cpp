/*
 * Checks the entry readers and the text helpers that format reals and integers for entry fields.
 * The readers parse text, move a value outside the bounds onto the nearer bound and still succeed,
 * and leave the value untouched when the text does not parse.
 */
#include <gtest/gtest.h>

#include "core/testing/SeparatorScope.h"
#include "windows/logic/NumberEntry.h"

namespace kx {
namespace {

TEST(NumberEntry, IntegerAndWordAnswersAreMovedIntoTheBounds)
{
    struct Case {
        const char* text;
        int32_t min, max;
        bool ok;
        int32_t expected;
    };
    // With min above max, as with 7 in 10..5, the result is min. Decimals, exponents, empty text
    // and a number too large for int32_t fail and keep the starting 3.
    const Case cases[] = {
        {"7", 1, 10, true, 7},    {"12", 1, 10, true, 10},  {"-3", 1, 10, true, 1},   {" 4 ", 1, 10, true, 4},
        {"7", 10, 5, true, 10},   {"2.5", 1, 10, false, 3}, {"abc", 1, 10, false, 3}, {"", 1, 10, false, 3},
        {"1E3", 1, 10, false, 3}, {"99999999999", 1, 10, false, 3},
    };
    for (const Case& c : cases) {
        int32_t value = 3;
        EXPECT_EQ(ReadIntegerEntry(c.text, c.min, c.max, value), c.ok) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
    uint16_t word = 3;
    EXPECT_TRUE(ReadWordEntry("70000", 0, 65535, word));
    EXPECT_EQ(word, 65535);
    EXPECT_TRUE(ReadWordEntry("-1", 0, 100, word));
    EXPECT_EQ(word, 0);
    EXPECT_FALSE(ReadWordEntry("x", 0, 100, word));
    EXPECT_EQ(word, 0);
}

TEST(NumberEntry, RealsAreReadExactlyWithEitherSeparatorAndShownWith15Digits)
{
    Extended value = 1;
    EXPECT_TRUE(ReadFloatEntry("2.5E-3", 0, 1, value));
    EXPECT_EQ(value, 0.0025L);
    EXPECT_TRUE(ReadFloatEntry("5", 0, 1, value));
    EXPECT_EQ(value, 1);
    // Text spelling NaN is refused rather than stored.
    EXPECT_FALSE(ReadFloatEntry("Nan", 0, 1, value));
    EXPECT_FALSE(ReadFloatEntry("abc", 0, 1, value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(FloatEntryText(1.0L / 3), "0.333333333333333");
    EXPECT_EQ(FloatEntryText(1e-6L), "1E-6");
    {
        // Inside this scope the decimal separator is a comma, for reading and for writing.
        testing::SeparatorScope comma(',');
        EXPECT_TRUE(ReadFloatEntry("2,5E-3", 0, 1, value));
        EXPECT_EQ(value, 0.0025L);
        EXPECT_EQ(FloatEntryText(0.25L), "0,25");
    }
    EXPECT_TRUE(IsRealEntry("1e4"));
    EXPECT_FALSE(IsRealEntry("1e"));
    EXPECT_EQ(IntegerEntryText(-12), "-12");
}

}  // namespace
}  // namespace kx
