// The set-up dialogues of the functions 1 to 20 through SelectFTN and the module's export: the prompts with
// their texts, bounds and start values, the counts, options, names and constants they leave, Cancel, and
// answers outside the bounds shown.
#include "Group1Program.h"

namespace grp1program {
namespace {

using kx::GlobalVars;

// One row of the set-up table holds the record's state before the dialogue, the scripted answers,
// and what the prompts and the record must show after it. For example, "1: two background terms"
// answers 2 to the background prompt (bounds 0 to 3, start 0) and expects NTerms 4, NKonsts 1, NIV
// 1, FVS(1) 2 and K1 = 1.
struct SetupCase {
    const char* what;
    int32_t fn;
    // These go into the record before SelectFTN; some rows show them reappearing as a prompt's
    // start value, such as FVS(1) 2 for function 2.
    int32_t fvs1 = 0, fvs2 = 0;  // the caller's FVS(1), FVS(2) before the dialogue
    // The bounds follow these in the rows shown. Function 8's largest answer is NC - 2 (4 for NC
    // 6, 0 for NC 2). Function 12's is NPts - 1 up to 126 (9 for NPts 10, 126 for NPts 500).
    int32_t nc = 3, npts = 10;
    std::vector<Answer> answers;
    std::vector<Prompt> prompts;  // the integer prompts, in order
    // wantFvs1 and wantFvs2 are FVS(1) and FVS(2) after the dialogue, which can differ from the
    // answer. For example, "5: no background" answers 0 and leaves FVS(1) at -1.
    int32_t nterms, nkonsts, niv, wantFvs1, wantFvs2;
    std::vector<std::string> names;      // PNames(1..)
    std::vector<std::string> knames = {};
    std::vector<long double> k = {};
};

class Group1SetupTest : public Group1ProgramTest {
protected:
    void run(const SetupCase& c) {
        // SCOPED_TRACE labels every failure inside run with the case's text, because all cases
        // share one test.
        SCOPED_TRACE(c.what);
        // The stored set-up seeds the next prompt, as TheStoredSetUpSeedsTheNextPrompt shows.
        // Without removing the file, an earlier case's answer would become this case's start
        // value, and the table's start values would depend on row order.
        std::filesystem::remove(config_ / "KxSelFtn.cfg");  // each case starts from the caller's values
        GlobalVars.NC = c.nc;
        GlobalVars.NPts = c.npts;
        GlobalVars.FVS[0] = c.fvs1;
        GlobalVars.FVS[1] = c.fvs2;
        // The answers must be queued before SelectFTN opens the dialogue. script also clears the
        // call log, so expectPrompts sees only this case's prompts.
        script(c.answers);
        select(c.fn);
        // Every scripted answer must be consumed; a leftover answer means a prompt or box the case
        // expected was never shown.
        EXPECT_TRUE(ui_.ScriptUsedUp());
        // expectPrompts asserts the prompt count first. When it differs, this stops only the
        // current case, and the loop in EachFunctionAsksAndSetsUp goes on with the next row.
        ASSERT_NO_FATAL_FAILURE(expectPrompts(c.prompts));
        expectSetUp(c.nterms, c.nkonsts, c.niv, c.wantFvs1, c.wantFvs2, c.names);
        // knames and k default to empty, so rows that leave them out check no constant names or
        // values.
        for (std::size_t i = 0; i < c.knames.size(); ++i) EXPECT_EQ(kname(static_cast<int>(i + 1)), c.knames[i]);
        for (std::size_t i = 0; i < c.k.size(); ++i) EXPECT_EQ(GlobalVars.K[i], c.k[i]) << i;
        // A set-up that ends normally leaves no library error; the message is printed only to
        // explain a failure.
        EXPECT_EQ(GlobalVars.LibError, 0) << kx::WstrToUtf8(GlobalVars.LibErrorMsg);
    }
};

TEST_F(Group1SetupTest, EachFunctionAsksAndSetsUp) {
    const std::string dy = "\xCE\x94Y";  // U+0394
    const SetupCase cases[] = {
        {"1: two background terms", 1, 0, 0, 3, 10, {Num(2)}, {{kBackground, 0, 3, 0}}, 4, 1, 1, 2, 0,
         {"Yo-Yinf", "k", "Yinf", "A1", "A2"}, {"K1"}, {1}},
        {"2: three exponentials", 2, 1, 0, 3, 10, {Num(3)}, {{"Number of Exponentials to use", 1, 5, 1}}, 7, 3, 1, 3,
         0, {"Yinf", dy + "1", "k1", dy + "2", "k2", dy + "3", "k3"}, {"K1", "K2", "K3"}, {1, 1, 1}},
        {"2: Cancel keeps FVS(1) = 2", 2, 2, 0, 3, 10, {Cancel()}, {{"Number of Exponentials to use", 1, 5, 2}}, 5,
         2, 1, 2, 0, {"Yinf", dy + "1", "k1", dy + "2", "k2"}},
        {"3", 3, 0, 0, 3, 10, {}, {}, 1, 0, 1, 0, 0, {"K langmuir"}},
        {"4: two curves", 4, 0, 0, 3, 10, {Num(2)}, {{"Number of coupled Saturation Curves", 1, 3, 0}}, 5, 0, 1, 2, 0,
         {"Yo", "Q1", "Y1", "Q2", "Y2"}},
        {"5: no background", 5, 1, 0, 3, 10, {Num(0)}, {{kBackground, 0, 3, 2}}, 3, 0, 1, -1, 0,
         {"Ypeak", "Xpeak", "FWHH", "A0", "A1", "A2"}},
        {"6: three terms", 6, -1, 0, 3, 10, {Num(3)}, {{kBackground, 0, 3, 0}}, 6, 0, 1, 2, 0,
         {"Ypeak", "Xpeak", "FWHH", "A0", "A1", "A2"}},
        {"5: Cancel keeps the degree", 5, 1, 0, 3, 10, {Cancel()}, {{kBackground, 0, 3, 2}}, 5, 0, 1, 1, 0,
         {"Ypeak", "Xpeak", "FWHH", "A0", "A1", "A2"}},
        {"7: one term", 7, 2, 0, 3, 10, {Num(1)}, {{kBackground, 0, 3, 3}}, 3, 0, 1, 0, 0,
         {"Xmean", "NF", "A0", "A1", "A2"}},
        {"7: Cancel", 7, 2, 0, 3, 10, {Cancel()}, {{kBackground, 0, 3, 3}}, 5, 0, 1, 2, 0,
         {"Xmean", "NF", "A0", "A1", "A2"}},
        {"8: No and 3", 8, 1, 0, 6, 10, {Box(kx::mrNo), Num(3)},
         {{"Number of independent variables, X,", 1, 4, 0}}, 3, 0, 3, 0, 3, {"P1", "P2", "P3"}},
        {"8: Yes and 2", 8, 0, 1, 6, 10, {Box(kx::mrYes), Num(2)},
         {{"Number of independent variables, X,", 1, 4, 1}}, 3, 0, 2, 1, 2, {"P0", "P1", "P2"}},
        {"8: a closed box is No", 8, 1, 1, 6, 10, {Box(kx::mrCancel), Num(1)},
         {{"Number of independent variables, X,", 1, 4, 1}}, 1, 0, 1, 0, 1, {"P1"}},
        {"9: Yes", 9, 0, 0, 3, 10, {Box(kx::mrYes)}, {}, 3, 0, 1, 1, 0, {"A", "B", "C"}},
        {"10: 2 and 1", 10, 0, 0, 3, 10, {Num(2), Num(1)},
         {{"Largest exponent, i, to use in NUMERATOR", 0, 125, 0},
          {"Largest exponent, j, to use in DENOMINATOR", 0, 123, 0}},
         4, 0, 1, 2, 1, {"PN0", "PN1", "PN2", "PD1"}},
        {"11: -2 and 1", 11, 0, 0, 3, 10, {Num(-2), Num(1)},
         {{"Smallest exponent in polynomial", -10, 10, 0}, {"Largest exponent in polynomial", -2, 10, 0}}, 4, 0, 1,
         -2, 1, {"P-2", "P-1", "P0", "P1"}},
        {"12: NPts 10", 12, 0, 0, 3, 10, {Num(3)}, {{"Number of terms in the polynomial.", 1, 9, 0}}, 3, 3, 1, 3, 0,
         {"P1", "P2", "P3"}, {"K1", "K2", "K3"}, {0, 1, 2}},
        {"12: NPts 500", 12, 2, 0, 3, 500, {Cancel()}, {{"Number of terms in the polynomial.", 1, 126, 2}}, 2, 2, 1,
         2, 0, {"P1", "P2"}},
        {"13", 13, 0, 0, 3, 10, {}, {}, 2, 0, 1, 0, 0, {"P1", "P2"}},
        {"14", 14, 0, 0, 3, 10, {}, {}, 3, 0, 1, 0, 0, {"A", "B", "C"}},
        {"15", 15, 0, 0, 3, 10, {}, {}, 3, 0, 1, 0, 0, {"A", "B", "C"}},
        {"16: two terms", 16, 0, 0, 3, 10, {Num(2)}, {{kBackground, 0, 3, 1}}, 4, 0, 1, 1, 0, {"P1", "P2", "A0", "A1"}},
        {"19: Cancel", 19, -1, 0, 3, 10, {Cancel()}, {{kBackground, 0, 3, 0}}, 2, 0, 1, -1, 0, {"P1", "P2"}},
        {"20", 20, 0, 0, 3, 10, {}, {}, 2, 2, 1, 0, 0, {"P1", "P2"}, {"K1", "K2"}, {1, 2}},
        // Answers and start values outside the bounds shown are held to them.
        {"1: 99 is 3", 1, 0, 0, 3, 10, {Num(99)}, {{kBackground, 0, 3, 0}}, 5, 1, 1, 3, 0,
         {"Yo-Yinf", "k", "Yinf", "A1", "A2"}},
        {"2: -5 is 1", 2, 3, 0, 3, 10, {Num(-5)}, {{"Number of Exponentials to use", 1, 5, 3}}, 3, 1, 1, 1, 0,
         {"Yinf", dy + "1", "k1"}},
        {"5: 99 is 3 terms", 5, 0, 0, 3, 10, {Num(99)}, {{kBackground, 0, 3, 1}}, 6, 0, 1, 2, 0,
         {"Ypeak", "Xpeak", "FWHH", "A0", "A1", "A2"}},
        {"17: Cancel on 40", 17, 39, 0, 3, 10, {Cancel()}, {{kBackground, 0, 3, 40}}, 5, 0, 1, 2, 0,
         {"P1", "P2", "A0", "A1", "A2"}},
        {"10: 99 below the first answer", 10, 0, 0, 3, 10, {Num(120), Num(99)},
         {{"Largest exponent, i, to use in NUMERATOR", 0, 125, 0},
          {"Largest exponent, j, to use in DENOMINATOR", 0, 5, 0}},
         126, 0, 1, 120, 5, {"PN0", "PN1"}},
        {"11: second answer below the first", 11, 0, 0, 3, 10, {Num(-5), Num(-99)},
         {{"Smallest exponent in polynomial", -10, 10, 0}, {"Largest exponent in polynomial", -5, 10, 0}}, 1, 0, 1,
         -5, -5, {"P-5"}},
        {"12: 99 with NPts 10", 12, 0, 0, 3, 10, {Num(99)}, {{"Number of terms in the polynomial.", 1, 9, 0}}, 9, 9,
         1, 9, 0, {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}},
        // Degenerate bounds give the minimum.
        {"12: NPts 1", 12, 5, 0, 3, 1, {Num(4)}, {{"Number of terms in the polynomial.", 1, 0, 5}}, 1, 1, 1, 1, 0,
         {"P1"}, {"K1"}, {0}},
        {"8: two columns", 8, 0, 7, 2, 10, {Box(kx::mrNo), Cancel()},
         {{"Number of independent variables, X,", 1, 0, 7}}, 1, 0, 1, 0, 1, {"P1"}},
    };
    for (const SetupCase& c : cases) run(c);
}

// No script() call separates the two selections, so both confirmation boxes stay in the log, in
// call order.
TEST_F(Group1SetupTest, ConfirmationTextsAndDefaultButton) {
    ui_.AnswerConfirm(kx::mrYes);
    ui_.AnswerInput(1);
    select(8);
    ui_.AnswerConfirm(kx::mrNo);
    select(9);
    const auto boxes = ui_.CallsOf("Confirm");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Text, "Include constant offset parameter, P0?");
    EXPECT_EQ(boxes[1].Text, "Include offset parameter, P3?");
    for (const auto& b : boxes) {
        EXPECT_EQ(b.DefaultResult, kx::mrYes);
        EXPECT_EQ(b.Font, nullptr);
    }
    // After function 9 answered No, the offset is left out: FVS(1) is 0 and NTerms is 2, against 1
    // and 3 for Yes in the table row "9: Yes".
    EXPECT_EQ(GlobalVars.FVS[0], 0);
    EXPECT_EQ(GlobalVars.NTerms, 2);
}

// While a data set is being generated, function 8's bound follows MaxNC - 2 instead of NC - 2. NC
// 6 would give 4, but MaxNC 32 gives 30, so the answer 40 is held to 30. NTerms is then 31: P0
// from the Yes plus P1 to P30.
TEST_F(Group1SetupTest, FunctionEightFollowsMaxNCWhileGenerating) {
    GlobalVars.NC = 6;
    GlobalVars.GeneratingDataSet = 1;
    ui_.AnswerConfirm(kx::mrYes);
    ui_.AnswerInput(40);
    select(8);
    const auto asked = ui_.CallsOf("InputInteger");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Max, GlobalVars.MaxNC - 2);
    EXPECT_EQ(GlobalVars.MaxNC, 32);
    EXPECT_EQ(GlobalVars.FVS[1], 30);
    EXPECT_EQ(GlobalVars.NTerms, 31);
    EXPECT_EQ(pname(31), "P30");
}

// With exponents 0 to 1, function 11 names its two terms Intercept and Slope, not P0 and P1. It
// also sets NFVS and the four multi-fit counts.
TEST_F(Group1SetupTest, FunctionElevenWritesTheMultiFitCounts) {
    GlobalVars.NFVS = 7;
    GlobalVars.MF_NKonsts = GlobalVars.MF_NIV = GlobalVars.MF_NFVS = GlobalVars.MF_NTerms = 9;
    ui_.AnswerInput(0);
    ui_.AnswerInput(1);
    select(11);
    EXPECT_EQ(GlobalVars.NTerms, 2);
    EXPECT_EQ(pnames(2), (std::vector<std::string>{"Intercept", "Slope"}));
    EXPECT_EQ(GlobalVars.NFVS, 2);
    EXPECT_EQ(GlobalVars.MF_NFVS, 2);
    EXPECT_EQ(GlobalVars.MF_NKonsts, 0);
    EXPECT_EQ(GlobalVars.MF_NTerms, 2);
    EXPECT_EQ(GlobalVars.MF_NIV, 1);

    // Any other function leaves them (NFVS is set to 0 by SelectFTN before the dialogue).
    GlobalVars.MF_NKonsts = GlobalVars.MF_NIV = GlobalVars.MF_NFVS = GlobalVars.MF_NTerms = 9;
    // The earlier value 2 of NFVS must drop to 0 here, while the multi-fit counts seeded with 9
    // stay.
    select(13);
    EXPECT_EQ(GlobalVars.NFVS, 0);
    EXPECT_TRUE(GlobalVars.MF_NKonsts == 9 && GlobalVars.MF_NIV == 9 && GlobalVars.MF_NFVS == 9 &&
                GlobalVars.MF_NTerms == 9);
}

// Names and constants beyond the counts keep what they held; the limits and the constraint flag pass through.
TEST_F(Group1SetupTest, OnlyTheNamedValuesChange) {
    // Names P1 to P6, K name 4 and K(4) are seeded. Function 12 with 3 terms writes only P1 to P3
    // and K1 to K3, so P4, P5 and the fourth constant must keep these values.
    kxl_global_vars& g = GlobalVars;
    for (int i = 1; i <= 6; ++i) kx::SetWstr(g.PNames[i - 1], "old" + std::to_string(i));
    kx::SetWstr(g.KNames[3], "oldK4");
    g.K[3] = 7.5L;
    g.PLL[0] = -3;
    g.PUL[0] = 4;
    g.ConstrainParameters = 1;
    g.NPts = 10;
    ui_.AnswerInput(3);
    select(12);
    EXPECT_EQ(pnames(5), (std::vector<std::string>{"P1", "P2", "P3", "old4", "old5"}));
    EXPECT_EQ(kname(4), "oldK4");
    EXPECT_EQ(g.K[3], 7.5L);
    EXPECT_EQ(g.PLL[0], -3);
    EXPECT_EQ(g.PUL[0], 4);
    EXPECT_EQ(g.ConstrainParameters, 1);
}

// The next choice starts from the stored set-up; 20 always sets its constants.
TEST_F(Group1SetupTest, TheStoredSetUpSeedsTheNextPrompt) {
    // The first selection stores 3 exponentials. Setting FVS(1) to 1 afterwards does not change
    // the next start value: the prompt shows the stored 3. Cancel keeps it, giving NTerms 1 + 2*3
    // = 7.
    ui_.AnswerInput(3);
    select(2);
    GlobalVars.FVS[0] = 1;
    ui_.CancelInput();
    select(2);
    EXPECT_EQ(ui_.CallsOf("InputInteger").back().Value, 3);
    EXPECT_EQ(GlobalVars.NTerms, 7);

    // The record's K is overwritten with 5 and 6 between the two selections; function 20 still
    // sets K1 = 1 and K2 = 2 and stores K2 in its section "20".
    select(20);
    GlobalVars.K[0] = 5;
    GlobalVars.K[1] = 6;
    select(20);
    EXPECT_EQ(GlobalVars.K[0], 1);
    EXPECT_EQ(GlobalVars.K[1], 2);
    // This reads the configuration file SelectFTN wrote, under the scratch folder set in SetUp.
    const kx::TqvrIniFile ini(kx::SelFtnFilePath());
    EXPECT_EQ(ini.ReadString("20", "K2", ""), "2");
}

// A prompt that fails in the window is the module's library error; what was set before stays.
TEST_F(Group1SetupTest, FailingPromptBecomesTheLibraryError) {
    // The Yes is applied before the integer prompt throws, so FVS(1) is 1. The counts are not
    // written, so NTerms keeps the sentinel 77. The error text is the thrown message followed by
    // CRLF and "at ".
    ui_.AnswerConfirm(kx::mrYes);
    ui_.ThrowOnNext("InputInteger", "the number dialog failed");
    GlobalVars.NTerms = 77;
    select(8);
    EXPECT_EQ(GlobalVars.LibError, 1);
    const std::string msg = kx::WstrToUtf8(GlobalVars.LibErrorMsg);
    EXPECT_TRUE(msg.starts_with("the number dialog failed\r\nat ")) << msg;
    EXPECT_EQ(GlobalVars.FVS[0], 1);
    EXPECT_EQ(GlobalVars.NTerms, 77);
}

}  // namespace
}  // namespace grp1program
