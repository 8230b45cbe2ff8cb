/*
 * Tests the caption text for the data and fit header tables, which is built from process-wide
 * data-set and fit globals. GetDataHeaderText takes a column (0 for the label, 1 for the value)
 * and a row from 1 to 4. GetFitHeaderText uses columns 1 and 2 and rows 1 to 10; any other column
 * or row yields an empty string. The fixture sets the globals before each test and restores the
 * function-name provider, the decimal separator and the fit globals afterwards, because those
 * settings persist across tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/HeaderCaptions.h"
#include "core/NumberText.h"

namespace kx {
namespace {

class HeaderCaptionsTest : public ::testing::Test {
protected:
    // The range fields give the row 1 to 20 of 25, and a variance of 0.25 gives a standard
    // deviation of exactly 0.5.
    void SetUp() override
    {
        DataFileName = "/data/Run 3.dta";
        DataTitle = "Run 3";
        DataSubTitle = "raw";
        GlobalVars.FirstPt = 1;
        GlobalVars.LastPt = 20;
        GlobalVars.NPts = 25;
        GlobalVars.FtnNum = 7;
        AnalysisMethod = 0;
        WeightingMode = 0;
        FitVariance = 0.25L;
        FitIterations = 12;
    }
    // Resetting these globals keeps a provider or a comma separator set here from changing
    // captions in later tests.
    void TearDown() override
    {
        SetFtnNameProvider(nullptr);
        SetDecimalSeparator('.');
        ResetDataSetGlobals();
        AnalysisMethod = 0;
        WeightingMode = 0;
        FitVariance = 0;
        FitIterations = 0;
    }
};

TEST_F(HeaderCaptionsTest, DataHeaderRows)
{
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"File:", "/data/Run 3.dta"}, {"Title:", "Run 3"}, {"Sub-Title:", "raw"}, {"Analysis Range:", "1 to 20 of 25"}};
    for (int32_t r = 1; r <= 4; ++r) {
        EXPECT_EQ(GetDataHeaderText(0, r), rows[r - 1].first);
        EXPECT_EQ(GetDataHeaderText(1, r), rows[r - 1].second);
    }
    for (const auto& [kind, row] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 5}, {1, 5}, {2, 1}, {-1, 1}})
        EXPECT_EQ(GetDataHeaderText(kind, row), "") << kind << "," << row;
}

TEST_F(HeaderCaptionsTest, FitHeaderRows)
{
    // Row 4's value comes from this provider. Without one it is empty, as the next test checks.
    SetFtnNameProvider([](int32_t n) { return "Function " + std::to_string(n); });
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"File:", "/data/Run 3.dta"},
        {"Title:", "Run 3"},
        {"Sub-Title:", "raw"},
        {"Function:", "Function 7"},
        {"Analysis Method:", "Nonlinear Least Squares (nls)"},
        {"Analysis Range:", "1 to 20 of 25"},
        {"Weighted as:", "1"},
        {"Variance:", "0.25"},
        {"Std. Dev. of Fit:", "0.5"},
        {"Iterations:", "12"},
    };
    for (int32_t r = 1; r <= 10; ++r) {
        EXPECT_EQ(GetFitHeaderText(1, r), rows[r - 1].first) << r;
        EXPECT_EQ(GetFitHeaderText(2, r), rows[r - 1].second) << r;
    }
    for (const auto& [kind, row] : std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {1, 11}, {2, 11}, {0, 1}, {3, 2}})
        EXPECT_EQ(GetFitHeaderText(kind, row), "") << kind << "," << row;
}

TEST_F(HeaderCaptionsTest, MethodWeightingAndNumberForms)
{
    EXPECT_EQ(GetFitHeaderText(2, 4), "");  // no module host yet
    AnalysisMethod = 1;
    EXPECT_EQ(GetFitHeaderText(1, 8), "Ave. Abs. Deviation:");
    EXPECT_EQ(GetFitHeaderText(2, 5), "Nonlinear Least Absolute Deviations (nlad)");
    AnalysisMethod = 3;
    EXPECT_EQ(GetFitHeaderText(2, 5), "Linear Least Absolute Deviations (llad");  // as the list has it
    EXPECT_EQ(GetFitHeaderText(1, 8), "Variance:");
    AnalysisMethod = 4;
    // Method 4 has no caption, so the value is empty.
    EXPECT_EQ(GetFitHeaderText(2, 5), "");
    const std::vector<std::pair<int32_t, std::string>> modes = {
        {-3, "1/(0.01*FSS)^2"}, {-2, "1/(0.01*Y)^2"}, {-1, "1/Y"}, {0, "1"}, {1, "1/SigmaY^2"}, {2, ""}, {-4, ""}};
    // Weighting modes -3 to 1 have captions; modes outside that range, such as 2 and -4, give an
    // empty string.
    for (const auto& [mode, text] : modes) {
        WeightingMode = mode;
        EXPECT_EQ(GetFitHeaderText(2, 7), text) << mode;
    }
    FitVariance = 2;
    // The comma separator replaces the decimal point in every number form, including the exponent
    // form below.
    SetDecimalSeparator(',');
    EXPECT_EQ(GetFitHeaderText(2, 8), "2");
    EXPECT_EQ(GetFitHeaderText(2, 9), "1,4142135623731");  // 15 digits, the trailing zero dropped
    FitVariance = 1.5e20L;
    EXPECT_EQ(GetFitHeaderText(2, 8), "1,5E20");
    // Empty fields between delimiters are skipped: in ";;a;;b;" the words are a and b. Index 2
    // gives "b", and index 3 runs past the last word and gives "".
    EXPECT_EQ(ExtractDelimitedWord(2, ";;a;;b;", ';'), "b");
    EXPECT_EQ(ExtractDelimitedWord(3, ";;a;;b;", ';'), "");
}

}  // namespace
}  // namespace kx
