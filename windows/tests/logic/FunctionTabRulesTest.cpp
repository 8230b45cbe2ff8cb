/*
 * Tests the rules behind the function tab: filtering functions by category, mapping termination
 * criteria and weighting codes to and from list indices, and bounding the first and last fit
 * points. It also covers which controls are enabled and the acceptance of a newly chosen function.
 * FakeFtnServices supplies the function names and set-ups, and can be told to throw from a named
 * call. AcceptFunction runs the chosen function's set-up on a working copy. It then commits the
 * result to the record, refuses with an error through the fake host UI, or leaves the record
 * identical. AcceptFunctionTest starts and shuts down the analysis state around each test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/AnalysisState.h"
#include "core/NumberText.h"
#include "core/testing/FakeHostUi.h"
#include "windows/logic/FunctionTabRules.h"
#include "windows/tests/FakeFtnServices.h"

namespace kx {
namespace {

using testing::FakeFtnServices;

TEST(FunctionTabRules, CategoryFilterIsACaseBlindSubstringTestAndEmptyListsNothing)
{
    FakeFtnServices fake;
    fake.Add(1, {"Alpha", "*ALL;Exponential", false, true, {}});
    fake.Add(2, {"Beta", "*ALL;Exponential Decay", false, true, {}});
    fake.Add(3, {"Gamma", "*ALL;Polynomial", true, true, {}});
    const TqvrFtnNamesList* names = fake.FtnNames();
    const auto numbers = [&](const char* category) {
        std::vector<int32_t> out;
        // FunctionsOfCategory returns indices into the names list; these are turned into function
        // numbers for the comparison.
        for (int32_t i : FunctionsOfCategory(names, category)) out.push_back(names->Objects(i)->FtnNumber);
        return out;
    };
    EXPECT_EQ(numbers("*ALL"), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(numbers("ALL"), (std::vector<int32_t>{1, 2, 3}));  // also finds "*ALL"
    EXPECT_EQ(numbers("Exponential"), (std::vector<int32_t>{1, 2}));  // part of "Exponential Decay"
    EXPECT_EQ(numbers("pOLYnomial"), (std::vector<int32_t>{3}));
    // An empty category matches nothing, although it is a substring of every text.
    EXPECT_EQ(numbers(""), (std::vector<int32_t>{}));
    EXPECT_TRUE(FunctionsOfCategory(nullptr, "*ALL").empty());
}

TEST(FunctionTabRules, TerminationAndWeightingMapBothWays)
{
    // Fifteen criteria from 1E-15 to 1E-1, one per decade, so index 10 is 1E-5.
    const std::vector<std::string> criteria = TerminationEntries();
    ASSERT_EQ(criteria.size(), 15u);
    EXPECT_EQ(criteria.front(), "1E-15");
    EXPECT_EQ(criteria.back(), "1E-1");
    EXPECT_EQ(WeightingEntries(), (std::vector<std::string>{"1/(0.01*FSS)^2", "1/(0.01*Y)^2", "1/Y", "1", "1/SigmaY^2"}));

    EXPECT_EQ(TerminationIndex(1e-5L), 10);  // the eleventh entry
    // The entries are parsed with Str2Float, so each value and its index must round-trip exactly.
    EXPECT_EQ(TerminationValue(9), Str2Float("1E-6"));
    EXPECT_EQ(TerminationValue(10), 1e-5L);  // the built-in value, bit for bit
    for (int32_t i = 0; i < 15; ++i) EXPECT_EQ(TerminationIndex(TerminationValue(i)), i) << i;
    // A negative value is placed by its magnitude: -1e-3 gives index 12.
    EXPECT_EQ(TerminationIndex(-1e-3L), 12);  // magnitude

    // Zero, NaN, values outside the list and infinity all fall back to index 10, the 1E-5 entry,
    // and so does an index past the list.
    const Extended corrupt[] = {0, std::numeric_limits<Extended>::quiet_NaN(), 1e-20L, 10,
                                std::numeric_limits<Extended>::infinity()};
    for (Extended q : corrupt) EXPECT_EQ(TerminationIndex(q), 10) << static_cast<double>(q);
    EXPECT_EQ(TerminationValue(15), 1e-5L);

    // Weighting codes -3 to 1 round-trip through their list index; codes outside that range map to
    // index 3, the entry "1".
    for (int32_t w = -3; w <= 1; ++w) EXPECT_EQ(WeightingValue(WeightingIndex(w)), w);
    EXPECT_EQ(WeightingIndex(7), 3);
    EXPECT_EQ(WeightingIndex(2), 3);
    EXPECT_EQ(WeightingIndex(-4), 3);
}

TEST(FunctionTabRules, RangeBoundsKeepNTermsPlusTwoPoints)
{
    // 10 points, 3 parameters, last point 10: the first point cannot exceed 6.
    EXPECT_EQ(FirstPtBounds(10, 3, 10), (TSpinBounds{1, 6}));
    // With the first point at 1 and 3 parameters, the last point must be at least 5, so the fit
    // keeps NTerms plus two points.
    EXPECT_EQ(LastPtBounds(1, 3, 10), (TSpinBounds{5, 10}));
    EXPECT_EQ(FirstPtBounds(40, 3, 10), (TSpinBounds{1, 10}));  // never beyond the data
    // Inputs outside the data are clamped to 1..NPts.
    EXPECT_EQ(LastPtBounds(-9, 3, 10), (TSpinBounds{1, 10}));
    // Too few points for the rule: the whole data set.
    EXPECT_EQ(FirstPtBounds(4, 3, 4), (TSpinBounds{1, 4}));
    EXPECT_EQ(LastPtBounds(1, 3, 4), (TSpinBounds{1, 4}));
    // No points at all still gives bounds of 1 to 1.
    EXPECT_EQ(FirstPtBounds(0, 0, 0), (TSpinBounds{1, 1}));
}

TEST(FunctionTabRules, EnableRuleAsAStateTable)
{
    struct Case {
        const char* what;
        TFtnTabEnableInput in;
        TFtnTabEnableState out;
    };
    // in: Linear, MultiFitPermitted, Method, Type, ConstrainParameters
    // out: Nls, Nlad, Lls, Method, StoreTab, MultiFit, Type, NonlinearControls, LimitsChecked
    const Case cases[] = {
        {"nonlinear nls", {false, true, 0, 0, true}, {true, true, false, 0, false, true, 0, true, true}},
        {"nonlinear keeps nlad", {false, true, 1, 1, false}, {true, true, false, 1, false, true, 1, true, false}},
        {"nonlinear after lls", {false, true, 2, 0, true}, {true, true, false, 0, true, true, 0, true, true}},
        {"linear checks lls", {true, true, 0, 0, true}, {false, false, true, 2, false, true, 0, false, false}},
        {"linear from lad", {true, true, 3, 0, false}, {false, false, true, 2, false, true, 0, false, false}},
        {"multi-fit refused", {false, false, 0, 2, false}, {true, true, false, 0, false, false, 0, true, false}},
        {"monte carlo stays", {true, false, 2, 1, false}, {false, false, true, 2, false, false, 1, false, false}},
    };
    // A linear function gets Method 2 with Lls on and the nonlinear controls and limits off; a
    // nonlinear one leaving Method 2 gets Method 0 with StoreTab on; without multi-fit permission
    // MultiFit is off and Type 2 becomes 0; LimitsChecked follows ConstrainParameters only for
    // nonlinear functions.
    for (const Case& c : cases) EXPECT_EQ(FtnTabEnableState(c.in), c.out) << c.what;
}

class AcceptFunctionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        // Five needs 5 terms and one variable; ThreeVars is linear with three variables; Declined
        // refuses its set-up; Huge asks for 127 terms.
        fake_.Add(5, {"Five", "*ALL", false, true, [](TFtnSetup& s) {
                          s.NTerms = 5, s.NIV = 1, s.NKonsts = 1, s.K[0] = 2, s.PNames[0] = "a";
                          s.PLL[0] = -4, s.ConstrainParameters = true, s.MF_NTerms = 9;
                          return true;
                      }});
        fake_.Add(6, {"ThreeVars", "*ALL", true, true, [](TFtnSetup& s) {
                          s.NTerms = 1, s.NIV = 3;
                          return true;
                      }});
        fake_.Add(7, {"Declined", "*ALL", false, true, [](TFtnSetup& s) {
                          s.NTerms = 1;
                          return false;
                      }});
        fake_.Add(8, {"Huge", "*ALL", false, true, [](TFtnSetup& s) {
                          s.NTerms = 127;
                          return true;
                      }});
        // With 3 columns and 5 points, Five (5 terms, 1 variable) needs 6 points and 3 columns,
        // and ThreeVars (1 term, 3 variables) needs 2 points and 5 columns.
        rec_.NC = 3, rec_.NPts = 5, rec_.FtnNum = 2, rec_.NTerms = 2, rec_.P[0] = 1.5L, rec_.FtnText = "Ftn  Old";
    }
    void TearDown() override { ShutdownAnalysisState(); }

    kx::testing::FakeHostUi ui_;
    FakeFtnServices fake_;
    TTransferDataRec rec_;
};

TEST_F(AcceptFunctionTest, TooFewPointsOrColumnsAreRefusedWithTheCountsNeeded)
{
    const TTransferDataRec before = rec_;
    EXPECT_EQ(AcceptFunction(rec_, 5, "Five", fake_), TFtnChoice::Refused);
    // A refusal leaves the record equal to its earlier copy.
    EXPECT_TRUE(rec_ == before);
    rec_.NC = 4;
    EXPECT_EQ(AcceptFunction(rec_, 6, "ThreeVars", fake_), TFtnChoice::Refused);
    const auto errors = ui_.CallsOf("Error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].Text, "Not enough data to fit this function.\r\nAt least 6 points and 3 columns needed.");
    EXPECT_EQ(errors[1].Text, "Not enough data to fit this function.\r\nAt least 2 points and 5 columns needed.");
}

TEST_F(AcceptFunctionTest, AcceptedChoiceCommitsTheSetUpButNotP)
{
    rec_.NPts = 6;
    rec_.ConstrainParameters = true;
    // The set-up is replaced so it can check the working copy it is given.
    fake_.Functions[5].SetUp = [](TFtnSetup& s) {
        EXPECT_FALSE(s.ConstrainParameters);  // the working copy starts with limits off
        s.NTerms = 5, s.NIV = 1, s.K[0] = 2, s.PNames[0] = "a", s.MF_NTerms = 9;
        return true;
    };
    EXPECT_EQ(AcceptFunction(rec_, 5, "Five", fake_), TFtnChoice::Accepted);
    EXPECT_EQ(rec_.FtnNum, 5);
    EXPECT_EQ(rec_.NTerms, 5);
    EXPECT_EQ(rec_.K[0], 2);
    EXPECT_EQ(rec_.PNames[0], "a");
    EXPECT_EQ(rec_.MF_NTerms, 9);
    // The record takes the set-up's ConstrainParameters, which stayed off, not its own earlier
    // true.
    EXPECT_FALSE(rec_.ConstrainParameters);
    EXPECT_FALSE(rec_.FtnIsLinear);
    EXPECT_EQ(rec_.FtnText, "Ftn  Five");
    // P is not copied from the set-up, so 1.5 remains.
    EXPECT_EQ(rec_.P[0], 1.5L);
    EXPECT_TRUE(ui_.CallsOf("Error").empty());
}

TEST_F(AcceptFunctionTest, DeclinedFailedOrOversizedSetUpsLeaveTheRecordIdentical)
{
    const TTransferDataRec before = rec_;
    EXPECT_EQ(AcceptFunction(rec_, 7, "Declined", fake_), TFtnChoice::NotRun);
    // A set-up that returns false and one that asks for 127 terms both give NotRun.
    EXPECT_EQ(AcceptFunction(rec_, 8, "Huge", fake_), TFtnChoice::NotRun);
    // The named fake call raises LibraryError with this text, and AcceptFunction lets it through.
    fake_.Throws["SelectFTN"] = "set-up failed";
    EXPECT_THROW(AcceptFunction(rec_, 5, "Five", fake_), LibraryError);
    fake_.Throws.clear();
    // NPts is raised so the point check passes and the GetFtnIsLinear call is reached; it is set
    // back before the comparison with before.
    rec_.NPts = 6;
    fake_.Throws["GetFtnIsLinear"] = "linear failed";
    EXPECT_THROW(AcceptFunction(rec_, 5, "Five", fake_), LibraryError);
    rec_.NPts = 5;
    EXPECT_TRUE(rec_ == before);
}

}  // namespace
}  // namespace kx
