// The set-up dialogues of the functions 21 to 30 through SelectFTN and the module's export: prompts and
// Yes/No questions with their texts, bounds, start values and default buttons, and the counts, options,
// names, constants and multi-fit counts they leave; Cancel, a closed box and answers beyond the bounds.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "Group1Program.h"

namespace grp1program {
namespace {

using kx::GlobalVars;

struct Question {
    std::string text;
    int32_t defaultButton;
};

struct SetupCase {
    const char* what;
    int32_t fn;
    int32_t fvs1 = 0, fvs2 = 0, nc = 3, nterms0 = 0;
    std::vector<Answer> answers;
    std::vector<Question> questions;
    std::vector<Prompt> prompts;
    int32_t nterms, nkonsts, niv, wantFvs1, wantFvs2;
    std::vector<std::string> names;
};

const std::string kPhaseQuestion = "Include phase shift, \xCE\xA6 /rad in analysis?";  // U+03A6
const std::string kPhase = "\xCE\xA6 /rad";
const std::string kOffsetQuestion = "Include X0offset parameter in analysis?";

class Group2SetupTest : public Group1ProgramTest {
protected:
    void run(const SetupCase& c) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(config_ / "KxSelFtn.cfg");
        kxl_global_vars& g = GlobalVars;
        g.NC = c.nc;
        g.NPts = 10;
        g.FVS[0] = c.fvs1;
        g.FVS[1] = c.fvs2;
        g.NTerms = c.nterms0;
        g.MF_NFVS = g.MF_NKonsts = g.MF_NTerms = g.MF_NIV = 9;
        script(c.answers);
        select(c.fn);
        EXPECT_TRUE(ui_.ScriptUsedUp());
        ASSERT_NO_FATAL_FAILURE(expectPrompts(c.prompts));
        const auto boxes = ui_.CallsOf("Confirm");
        ASSERT_EQ(boxes.size(), c.questions.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].Text, c.questions[i].text);
            EXPECT_EQ(boxes[i].DefaultResult, c.questions[i].defaultButton);
            EXPECT_EQ(boxes[i].Font, nullptr);
        }
        expectSetUp(c.nterms, c.nkonsts, c.niv, c.wantFvs1, c.wantFvs2, c.names);
        if (c.fn != 24) {  // only 24 touches the multi-fit counts (the host clears NFVS before every set-up)
            EXPECT_TRUE(g.MF_NFVS == 9 && g.MF_NKonsts == 9 && g.MF_NTerms == 9 && g.MF_NIV == 9);
        }
        EXPECT_EQ(g.LibError, 0) << kx::WstrToUtf8(g.LibErrorMsg);
    }
};

TEST_F(Group2SetupTest, EachFunctionAsksAndSetsUp) {
    const SetupCase cases[] = {
        {"21", 21, 0, 0, 3, 0, {}, {}, {}, 4, 0, 1, 0, 0, {"P1", "P2", "P3", "P4"}},
        {"22: phase (default Yes), two terms", 22, 1, 0, 3, 0, {Box(6), Num(2)}, {{kPhaseQuestion, 6}},
         {{kBackground, 0, 3, 0}}, 5, 0, 1, 1, 2, {"Ampl", "B", kPhase, "A0", "A1"}},
        {"22: no phase (default No), three terms from position 3", 22, 0, 1, 3, 0, {Box(7), Num(3)},
         {{kPhaseQuestion, 7}}, {{kBackground, 0, 3, 1}}, 5, 0, 1, 0, 3, {"Ampl", "B", "A0", "A1", "A2"}},
        {"23: a closed box is No, Cancel keeps one term", 23, 1, 1, 3, 0, {Box(2), Cancel()}, {{kPhaseQuestion, 6}},
         {{kBackground, 0, 3, 1}}, 3, 0, 1, 0, 1, {"Ampl", "B", "A0"}},
        {"23: 9 terms are held to 3", 23, 0, 0, 3, 0, {Box(6), Num(9)}, {{kPhaseQuestion, 7}},
         {{kBackground, 0, 3, 0}}, 6, 0, 1, 1, 3, {"Ampl", "B", kPhase, "A0", "A1", "A2"}},
        {"25: offset off is never asked", 25, 0, 0, 3, 0, {Num(2)}, {}, {{"Number of exponentials", 1, 10, 1}}, 5, 0, 1,
         2, 0, {"Ao", "A1", "B1", "A2", "B2"}},
        {"25: offset kept on", 25, 3, 1, 3, 0, {Num(2), Box(6)}, {{kOffsetQuestion, 6}},
         {{"Number of exponentials", 1, 10, 3}}, 6, 0, 1, 2, 1, {"Ao", "A1", "B1", "A2", "B2", "XoOffset"}},
        {"25: offset switched off, Cancel keeps one", 25, 1, 1, 3, 0, {Cancel(), Box(7)}, {{kOffsetQuestion, 6}},
         {{"Number of exponentials", 1, 10, 1}}, 3, 0, 1, 1, 0, {"Ao", "A1", "B1"}},
        {"26: two, no offset", 26, 2, 0, 3, 0, {Num(2)}, {}, {{"Number of exponentials", 1, 10, 2}}, 4, 0, 1, 2, 0,
         {"A1", "B1", "A2", "B2"}},
        {"26: offset, 0 held to 1", 26, -4, 1, 3, 0, {Num(0), Box(6)}, {{kOffsetQuestion, 6}},
         {{"Number of exponentials", 1, 10, 1}}, 3, 0, 1, 1, 1, {"A1", "B1", "XoOffset"}},
        {"27", 27, 0, 0, 3, 0, {}, {}, {}, 4, 0, 2, 0, 0, {"A", "B", "Yo", "Xo"}},
        {"28", 28, 0, 0, 3, 0, {}, {}, {}, 3, 0, 2, 0, 0, {"A", "B", "Xo"}},
        {"29", 29, 0, 0, 3, 0, {}, {}, {}, 3, 0, 2, 0, 0, {"A", "B", "Yo"}},
        {"30", 30, 0, 0, 3, 0, {}, {}, {}, 2, 0, 2, 0, 0, {"A", "B"}},
    };
    for (const SetupCase& c : cases) run(c);
}

TEST_F(Group2SetupTest, ElevenExponentialsAreHeldToTen) {
    std::vector<std::string> names;
    for (int j = 1; j <= 10; ++j) {
        names.push_back("A" + std::to_string(j));
        names.push_back("B" + std::to_string(j));
    }
    names.push_back("XoOffset");
    run({"26: 11", 26, 2, 1, 3, 0, {Num(11), Box(6)}, {{kOffsetQuestion, 6}}, {{"Number of exponentials", 1, 10, 2}},
         21, 0, 1, 10, 1, names});
}

// 24: the count of parameters against the X columns, the multi-fit counts from the data set passed in, and
// the column numbers in K.
TEST_F(Group2SetupTest, MultipleLinearPreparesTheColumnSets) {
    kxl_global_vars& g = GlobalVars;
    const std::string prompt = "Number of parameters, P:";
    run({"24: six columns", 24, 0, 0, 6, 1, {Num(4)}, {}, {{prompt, 1, 4, 1}}, 4, 4, 4, 0, 0,
         {"P1", "P2", "P3", "P4"}});
    EXPECT_TRUE(g.NFVS == 0 && g.MF_NFVS == 0 && g.MF_NKonsts == 4 && g.MF_NTerms == 4 && g.MF_NIV == 4);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(kname(i), "K" + std::to_string(i));
        EXPECT_EQ(g.K[i - 1], i);
    }

    // While a data set is generated the maximum follows MaxNC; the multi-fit counts still follow NC.
    g.GeneratingDataSet = 1;
    g.MaxNC = 32;
    g.K[1] = 77;
    run({"24: generating", 24, 0, 0, 3, 2, {Num(12)}, {}, {{prompt, 1, 30, 2}}, 12, 12, 12, 0, 0, {"P1"}});
    EXPECT_TRUE(g.MF_NKonsts == 1 && g.MF_NTerms == 1 && g.MF_NIV == 1);
    EXPECT_EQ(g.K[0], 1);
    EXPECT_EQ(g.K[1], 77);  // K(i) is set for the X columns of the data set only
    g.GeneratingDataSet = 0;

    // Too few columns: a maximum below 1 gives 1, and answers beyond it are held to it.
    // Fewer than two columns (no data yet): no X columns for the multi-fit either; the set-up is stored
    // without a message.
    for (const int32_t nc : {2, 1, 0}) {
        const std::string what = "24: " + std::to_string(nc) + " columns";
        run({what.c_str(), 24, 0, 0, nc, 3, {Num(5)}, {}, {{prompt, 1, static_cast<long double>(std::min(nc - 2, 0)), 3}}, 1, 1, 1, 0, 0, {}});
        EXPECT_TRUE(g.MF_NKonsts == 0 && g.MF_NTerms == 0 && g.MF_NIV == 0);
        EXPECT_TRUE(ui_.CallsOf("Error").empty());
        std::ifstream in(config_ / "KxSelFtn.cfg");
        const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(stored.find("[24]"), std::string::npos);
        EXPECT_NE(stored.find("MF_NKonsts=0"), std::string::npos);
    }
}

}  // namespace
}  // namespace grp1program
