/*
 * Tests the two number checks that read user text against a range. StrToRealChecked returns
 * whether the text is a number within [min, max] and stores any number it could read, even one out
 * of range. CheckNumberInRange trims the text first and accepts either separator while the user's
 * separator is ','. Each ScriptedMsgBoxes records the message boxes asked for in its scope, so a
 * test sees whether an "Error" box appeared, its text, and which font family it used.
 */
#include <gtest/gtest.h>

#include "core/NumberText.h"
#include "shell/NumberChecks.h"
#include "shell/tests/ResponderGuard.h"

namespace kx {
namespace {

using testing::ScriptedMsgBoxes;

class NumberChecksTest : public ::testing::Test {
protected:
    // Tests change the process-wide decimal separator, so resetting it to '.' keeps the next test
    // reading "2.5" as its table expects.
    void TearDown() override { SetDecimalSeparator('.'); }
};

TEST_F(NumberChecksTest, StrToRealCheckedStoresTheNumberAndReportsFailures)
{
    constexpr Extended kMaxExtended = 1.1e4932L;
    struct Case {
        const char* text;
        Extended min, max;
        bool ok;
        Extended value;       // 99 when the value is kept
        const char* message;  // with ShowMsg; nullptr: none
    };
    // Unreadable texts ("", "1.5x" and the NaN spellings) leave value at 99, while readable
    // out-of-range ones are still stored, e.g. "11" against 0..10 returns false with value 11. The
    // bounds print in their shortest form: 0.00001, 1E-6, 1E15, and -1/3 as -0.333333333333333.
    const Case cases[] = {
        {"2.5", 0, 10, true, 2.5L, nullptr},
        {" -3", -5, 5, true, -3, nullptr},
        {"10", 0, 10, true, 10, nullptr},
        {"", 0, 10, false, 99, "Invalid Number"},
        {"1.5x", 0, 10, false, 99, "Invalid Number"},
        {"11", 0, 10, false, 11, "Number not in the range: 0 to 10"},
        {"-1", 0.00001L, kMaxExtended, false, -1, "Number not in the range: 0.00001 to 1.1E4932"},
        {"1e-7", 1e-6L, 0.5L, false, 1e-7L, "Number not in the range: 1E-6 to 0.5"},
        {"1e20", -1.0L / 3, 1e15L, false, 1e20L, "Number not in the range: -0.333333333333333 to 1E15"},
        {"nan", 0, 10, false, 99, "Invalid Number"},
        {"NaN", 0, 10, false, 99, "Invalid Number"},
        {"-nan", 0, 10, false, 99, "Invalid Number"},
        {"1e3", 0, 1e4L, true, 1000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without ShowMsg no box may appear even on failure; with it, a failure gives exactly one
        // box.
        for (bool show : {false, true}) {
            ScriptedMsgBoxes boxes;
            Extended value = 99;
            EXPECT_EQ(StrToRealChecked(c.text, value, show, c.min, c.max), c.ok);
            EXPECT_EQ(value, c.value);
            if (c.message == nullptr || !show) {
                EXPECT_TRUE(boxes.Requests().empty()) << "ShowMsg " << show;
            } else {
                ASSERT_EQ(boxes.Requests().size(), 1u);
                EXPECT_EQ(boxes.Requests()[0].Caption.toStdString(), "Error");
                EXPECT_EQ(boxes.Requests()[0].Text.toStdString(), c.message);
                // BoldButtons false marks the main window's font family, unlike
                // CheckNumberInRange's boxes.
                EXPECT_FALSE(boxes.Requests()[0].BoldButtons) << "the main window's font family";
            }
        }
    }
}

TEST_F(NumberChecksTest, TheUsersDecimalSeparatorIsReadAndShownInTheBounds)
{
    // With ',' the text "1,5" reads as 1.5, and the bound 0.5 appears as "0,5" in the message.
    SetDecimalSeparator(',');
    ScriptedMsgBoxes boxes;
    Extended value = 0;
    EXPECT_TRUE(StrToRealChecked("1,5", value, true, 0, 2));
    EXPECT_EQ(value, 1.5L);
    EXPECT_FALSE(StrToRealChecked("2,5", value, true, 0.5L, 2));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Text.toStdString(), "Number not in the range: 0,5 to 2");
}

TEST_F(NumberChecksTest, CheckNumberInRangeTrimsReadsAndReportsInTheCallersFontBox)
{
    struct Case {
        char separator;
        const char* text;
        bool ok;
        const char* message;  // nullptr: none
    };
    // With ',' a dot is read too, but with '.' a comma makes the text invalid; blanks and tabs
    // around the number are trimmed. The bounds stay -1 and 2, so "2.0001" and "-1.5" fail.
    const Case cases[] = {
        {',', " 1,5\t", true, nullptr},
        {',', "1.5", true, nullptr},
        {'.', "1,5", false, "Invalid Number"},
        {'.', " 1.5 ", true, nullptr},
        {'.', "", false, "Invalid Number"},
        {'.', "2.0001", false, "Number not in the range: -1 to 2"},
        {'.', "-1.5", false, "Number not in the range: -1 to 2"},
        {'.', "Nan", false, "Invalid Number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with '" + c.separator + "'");
        SetDecimalSeparator(c.separator);
        ScriptedMsgBoxes boxes;
        // The silent call comes first, so the single box counted after the second call can only be
        // that call's.
        EXPECT_EQ(CheckNumberInRange(c.text, false, -1, 2), c.ok);
        EXPECT_TRUE(boxes.Requests().empty());
        EXPECT_EQ(CheckNumberInRange(c.text, true, -1, 2), c.ok);
        if (c.message == nullptr) {
            EXPECT_TRUE(boxes.Requests().empty());
        } else {
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests()[0].Caption.toStdString(), "Error");
            EXPECT_EQ(boxes.Requests()[0].Text.toStdString(), c.message);
            EXPECT_TRUE(boxes.Requests()[0].BoldButtons) << "the caller's-font family";
        }
    }
}

}  // namespace
}  // namespace kx
