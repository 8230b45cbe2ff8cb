/*
 * Checks TNamedSetups, which writes a TTransferDataRec as a named section of an INI-style file and
 * reads it back by name with case ignored. Each test starts from fresh analysis state and
 * preferences, with two functions registered in FakeFtnServices that Recall consults for the
 * function's linearity and text. The fixture reads and writes the file as raw bytes and lists its
 * keys in order, so tests can assert exact file content and key order. FakeHostUi records each
 * message box and confirmation and supplies scripted answers, so tests can count boxes and check
 * each prompt and its default.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "core/AnalysisState.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "core/testing/FakeHostUi.h"
#include "windows/tests/TempFolder.h"
#include "windows/logic/NamedSetups.h"
#include "windows/tests/FakeFtnServices.h"

namespace kx {
namespace {

using testing::FakeFtnServices;

class NamedSetupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        ResetPreferenceVariables();
        // Function 5 is registered nonlinear and function 6 linear. The recall tests expect
        // FtnIsLinear false and true for them, and an FtnText built from their names.
        fake_.Add(5, {"Hill", "*ALL;Binding", false, true, {}});
        fake_.Add(6, {"Line", "*ALL;Linear", true, true, {}});
        // The file sits in the fixture's temporary folder, so every test begins with no file until
        // it writes one.
        file_ = dir_ + "/KxAnalyz.cfg";
    }
    void TearDown() override { ShutdownAnalysisState(); }

    std::string Read() const
    {
        // Binary mode keeps line endings as written, so comparisons against newline-separated text
        // are byte exact.
        std::ifstream in(file_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before any TNamedSetups opens it.
    void Write(const std::string& Text) const { std::ofstream(file_, std::ios::binary) << Text; }
    // The keys of the file in their order.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        std::istringstream in(Read());
        // Section headers and blank lines hold no '=' and are skipped. A key is everything before
        // the first '='.
        for (std::string line; std::getline(in, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos) keys.push_back(line.substr(0, eq));
        return keys;
    }

    // A set-up with every kept field set.
    static TTransferDataRec Full(bool Limits)
    {
        TTransferDataRec r;
        // Comma expressions chain the assignments. FVS entries 1 and 2 stay zero, so only FVS1 and
        // FVS4 are expected in the file, and K[1] is tiny so that its exponent must round trip.
        r.Category = "Binding", r.FtnNum = 5, r.MF_NIV = 2, r.NIV = 1, r.FirstPt = 3, r.LastPt = 9, r.MaxIters = 70;
        // PLL and PUL are always filled. With Limits false the save omits them and the recall
        // keeps the record's own limits.
        r.ForceInitialEstimates = true, r.ConstrainParameters = Limits, r.AnalyticalPartials = true;
        r.Wmode = -2, r.QLimit = 1e-7L, r.AnalysisMethod = 1, r.AnalysisType = 1;
        r.NKonsts = 2, r.KNames[0] = "kd", r.KNames[1] = "n\xC3\xA4", r.K[0] = 0.1L, r.K[1] = -2.5e-300L;
        r.NTerms = 3, r.PNames = {"A", "B", "C"}, r.P[0] = 0.375L, r.P[1] = 4, r.P[2] = -7;
        for (size_t i = 0; i < 3; ++i) r.PLL[i] = -10.0L - i, r.PUL[i] = 10.0L + i;
        r.NFVS = 4, r.FVS[0] = 1, r.FVS[3] = -5;
        r.MCDataPath = "/data/mc", r.MCBaseName = "set", r.MCFirstNum = 1, r.MCLastNum = 40;
        r.MCFirstFile = "set0000001.dta", r.MCLastFile = "set0000040.dta", r.UseAllDataInFit = true;
        r.MCResultsFile = "/data/r.dta", r.MCResultsTitle = "Run", r.MCResultsSubTitle = "two";
        r.MFConfigsFile = "/data/c.fmc", r.MFFirstConfig = 3, r.MFLastConfig = 240;
        r.MFResultsFile = "/data/m.tdf", r.MFResultsTitle = "MT", r.MFResultsSubTitle = "MS";
        return r;
    }

    testing::FakeHostUi ui_;
    FakeFtnServices fake_;
    testing::TempFolder tmp_;
    // This relies on tmp_ being declared, and so constructed, before dir_. Reordering these
    // members would read a folder that is not yet constructed.
    std::string dir_ = tmp_.Path();
    std::string file_;
};

// Everything the table keeps comes back bit for bit; the written order is the table's; limits are
// written and read only with limits on, and a set-up without them leaves the record's limits alone.
TEST_F(NamedSetupsTest, SaveAndRecallRoundTripTheKeyTable)
{
    // Full leaves MaxCircIters and the MF_ counts unset, so the MF_NKonsts=8 found in the file and
    // the MaxCircIters of 17 that Recall returns trace back to these globals.
    GlobalVars.MaxCircIters = 17, GlobalVars.MF_NKonsts = 8, GlobalVars.MF_NTerms = 9, GlobalVars.MF_NFVS = 10;
    for (const bool limits : {true, false}) {
        SCOPED_TRACE(limits ? "limits" : "no limits");
        // Removing the file makes each pass a fresh save, so the second pass meets no existing
        // Hill fit and asks for no confirmation.
        std::filesystem::remove(file_);
        TNamedSetups setups(file_);
        // Save trims the surrounding spaces, writes the trimmed name back through its reference
        // argument and records it in LastFtnSetUp.
        std::string name = "  Hill fit ";
        ASSERT_TRUE(setups.Save(name, Full(limits)));
        EXPECT_EQ(name, "Hill fit");
        EXPECT_EQ(LastFtnSetUp, "Hill fit");

        std::vector<std::string> expected = {"Category", "FtnNum", "MF_NIV", "NIV", "FirstPt", "LastPt", "MaxIters",
            "MaxCircIters", "ForceInitialEstimates", "ConstrainParameters", "AnalyticalPartials", "Wmode", "QLimit",
            "Analysis Method", "Analysis Type", "MF_NKonsts", "NKonsts", "KName1", "K1", "KName2", "K2", "MF_NTerms",
            "NTerms"};
        // Each parameter writes its name and value. Its lower and upper limits follow only when
        // limits are on.
        for (const char* i : {"1", "2", "3"}) {
            expected.insert(expected.end(), {std::string("PName") + i, std::string("P") + i});
            if (limits) expected.insert(expected.end(), {std::string("PLL") + i, std::string("PUL") + i});
        }
        expected.insert(expected.end(), {"MF_NFVS", "NFVS", "FVS1", "FVS4", "MonteCarloDir",
            "MonteCarlo_BaseDataFileName", "MonteCarlo_DataSetNum_First", "MonteCarlo_DataSetNum_Last",
            "MonteCarloFirstFile", "MonteCarloLastFile", "UseAllDataInFit", "MonteCarloResultsFile",
            "MonteCarloTitle", "MonteCarloSubTitle", "MultiFit_ConfigsFileName", "MultiFit_EvalConfig_First",
            "MultiFit_EvalConfig_Last", "MultiFitResultsFile", "MultiFitTitle", "MultiFitSubTitle"});
        EXPECT_EQ(Keys(), expected);
        EXPECT_NE(Read().find("MF_NKonsts=8\n"), std::string::npos);
        // Reals are written with an upper-case E and no padding digits, so 1e-7 appears as 1E-7.
        EXPECT_NE(Read().find("QLimit=1E-7\n"), std::string::npos) << Read();

        TTransferDataRec rec;
        // These values show what Recall keeps from the record. NPts is never stored, FVS[1] is
        // cleared because FVS2 is absent, and the index 0 limits survive when limits are off.
        rec.NPts = 12, rec.FVS[1] = 9, rec.PLL[0] = 99, rec.PUL[0] = 98;
        TTransferDataRec want = Full(limits);
        // FtnIsLinear and FtnText come from the fake's function 5, not from the file.
        want.NPts = 12, want.MaxCircIters = 17, want.FtnIsLinear = false, want.FtnText = "Ftn  Hill";
        if (!limits) want.PLL = rec.PLL, want.PUL = rec.PUL;
        LastFtnSetUp.clear();
        // An upper-case name finds the section saved as Hill fit, and LastFtnSetUp takes the
        // stored spelling.
        ASSERT_TRUE(TNamedSetups(file_).Recall("HILL FIT", rec, fake_));
        EXPECT_TRUE(rec == want);
        EXPECT_EQ(rec.K[1], -2.5e-300L);
        EXPECT_EQ(LastFtnSetUp, "Hill fit");
    }
}

TEST_F(NamedSetupsTest, OneOptionWritesOneKeyAndARecallClearsTheOthers)
{
    TTransferDataRec r;
    // The single nonzero entry at index 2 must produce the lone key FVS3, since keys number from
    // 1.
    r.NFVS = 3, r.FVS[2] = 2;
    std::string name = "opt";
    ASSERT_TRUE(TNamedSetups(file_).Save(name, r));
    std::vector<std::string> fvs;
    for (const std::string& k : Keys())
        if (k.starts_with("FVS")) fvs.push_back(k);
    EXPECT_EQ(fvs, std::vector<std::string>{"FVS3"});
    TTransferDataRec rec;
    // Filling with 4 shows that Recall resets every FVS entry the section does not name, including
    // those past NFVS.
    rec.FVS.fill(4);
    ASSERT_TRUE(TNamedSetups(file_).Recall("opt", rec, fake_));
    for (size_t i = 0; i < rec.FVS.size(); ++i) ASSERT_EQ(rec.FVS[i], i == 2 ? 2 : 0) << i;
}

TEST_F(NamedSetupsTest, MissingKeysTakeTheirDefaults)
{
    GlobalVars.MaxCircIters = 33;
    // The section holds only FtnNum, so every other key falls back to a fixed default, a global or
    // the record's current value.
    Write("[bare]\nFtnNum=6\n");
    TTransferDataRec rec = Full(true);
    // NPts of 20 becomes the default LastPt, and the MaxCircIters of 1 is replaced by the global
    // 33.
    rec.NPts = 20, rec.MaxCircIters = 1;
    TTransferDataRec want = rec;
    want.FtnNum = 6, want.FtnIsLinear = true, want.FtnText = "Ftn  Line";
    // The listed fields take fixed defaults, such as Category ALL, FirstPt 1 and configs 1 to
    // 65000. Fields not reset here, such as MaxIters, K, P and the limits, keep the record's
    // values.
    want.Category = "ALL", want.FirstPt = 1, want.LastPt = 20, want.MaxCircIters = 33, want.AnalysisMethod = 0;
    want.AnalysisType = 0, want.FVS.fill(0), want.MFFirstConfig = 1, want.MFLastConfig = 65000;
    for (std::string* s : {&want.MCDataPath, &want.MCBaseName, &want.MCFirstFile, &want.MCLastFile,
                           &want.MCResultsFile, &want.MCResultsTitle, &want.MCResultsSubTitle, &want.MFConfigsFile,
                           &want.MFResultsFile, &want.MFResultsTitle, &want.MFResultsSubTitle})
        s->clear();
    ASSERT_TRUE(TNamedSetups(file_).Recall("bare", rec, fake_));
    EXPECT_TRUE(rec == want);
    // A missing section: nothing changes, no message.
    EXPECT_FALSE(TNamedSetups(file_).Recall("absent", rec, fake_));
    EXPECT_TRUE(rec == want);
    EXPECT_TRUE(ui_.Calls().empty());
}

// A method or type Analyze cannot run comes back as one it can: nls, or lls for a linear function.
TEST_F(NamedSetupsTest, AMethodOrTypeOutOfRangeIsRecalledRunnable)
{
    // Each tuple holds a function, a stored value and the expected method. Nonlinear function 5
    // with 3 or 7 falls back to 0, linear function 6 with 3 or -1 falls back to 2, and the valid 1
    // on function 5 is kept.
    for (const auto& [ftn, method, want] : {std::tuple{5, 3, 0}, std::tuple{5, 7, 0}, std::tuple{6, 3, 2},
                                            std::tuple{6, -1, 2}, std::tuple{5, 1, 1}}) {
        // The same number goes into Analysis Type, which keeps only 1 and turns every other tested
        // value into 0.
        Write("[m]\nFtnNum=" + std::to_string(ftn) + "\nAnalysis Method=" + std::to_string(method) +
              "\nAnalysis Type=" + std::to_string(method) + "\n");
        TTransferDataRec rec;
        ASSERT_TRUE(TNamedSetups(file_).Recall("m", rec, fake_));
        EXPECT_EQ(rec.AnalysisMethod, want) << ftn << " " << method;
        EXPECT_EQ(rec.AnalysisType, method == 1 ? 1 : 0) << ftn << " " << method;
    }
}

// A hand-edited count outside 0..126 would index past the arrays: one box, nothing recalled.
TEST_F(NamedSetupsTest, ACountOutOfRangeRecallsNothing)
{
    for (const char* bad : {"NTerms=500", "NKonsts=-1", "NFVS=127", "NIV=1000"}) {
        // Valid keys stand on both sides of the bad count, including a P1 after it. None may be
        // applied, so the recall is all or nothing.
        Write(std::string("[bad]\nFtnNum=6\nMaxIters=3\n") + bad + "\nP1=5\n");
        TTransferDataRec rec = Full(true);
        const TTransferDataRec before = rec;
        ui_.ClearCalls();
        EXPECT_FALSE(TNamedSetups(file_).Recall("bad", rec, fake_)) << bad;
        EXPECT_TRUE(rec == before) << bad;
        // The single error box names the file path, the section in brackets and the offending
        // key=value line as written.
        ASSERT_EQ(ui_.CallsOf("Error").size(), 1u) << bad;
        const std::string text = ui_.CallsOf("Error")[0].Text;
        EXPECT_NE(text.find(file_), std::string::npos) << text;
        EXPECT_NE(text.find("[bad]"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(bad)), std::string::npos) << text;
    }
}

// Two copies of one name (the file cannot tell "A" from "a"): the tab lists one, the file keeps the first
// copy and that copy still recalls. A file without repeats is not rewritten.
TEST_F(NamedSetupsTest, LoadKeepsTheFirstCopyOfARepeatedSection)
{
    // Fit and FIT are one section to the file. The first copy, with FVS2, must win over the later
    // one with FVS3.
    Write("[b]\nMaxIters=2\n[Fit]\nMaxIters=11\nFVS2=4\n[a]\nMaxIters=1\n[FIT]\nMaxIters=22\nFVS3=5\n");
    TNamedSetups setups(file_);
    setups.Load();
    // Names come back sorted with case ignored, and the repeat is listed once.
    EXPECT_EQ(setups.Names(), (std::vector<std::string>{"a", "b", "Fit"}));
    // Load rewrites the file without the second copy and separates the sections with one blank
    // line.
    EXPECT_EQ(Read(), "[b]\nMaxIters=2\n\n[Fit]\nMaxIters=11\nFVS2=4\n\n[a]\nMaxIters=1\n");
    TTransferDataRec rec;
    // Recall of the surviving copy reads MaxIters 11 and FVS2, and nothing of the dropped copy's
    // FVS3.
    ASSERT_TRUE(setups.Recall("fit", rec, fake_));
    EXPECT_EQ(rec.MaxIters, 11);
    EXPECT_EQ(rec.FVS[1], 4);
    EXPECT_EQ(rec.FVS[2], 0);

    // Without repeats, Load leaves the bytes alone, extra blank lines included.
    Write("[b]\nMaxIters=2\n\n\n[a]\nMaxIters=1\n");
    TNamedSetups(file_).Load();
    EXPECT_EQ(Read(), "[b]\nMaxIters=2\n\n\n[a]\nMaxIters=1\n");
}

TEST_F(NamedSetupsTest, SaveAsksBeforeReplacingAndDeleteAsksToo)
{
    Write("[Old]\nMaxIters=5\n");
    TNamedSetups setups(file_);
    setups.Load();
    TTransferDataRec r;
    r.MaxIters = 9;
    // The case differs from the stored Old, yet Save treats it as the same setup and asks before
    // replacing it.
    std::string name = "old";
    ui_.AnswerConfirm(mrNo);
    // Answering No refuses the save and leaves the file untouched.
    EXPECT_FALSE(setups.Save(name, r));
    EXPECT_EQ(Read(), "[Old]\nMaxIters=5\n");
    ui_.AnswerConfirm(mrYes);
    EXPECT_TRUE(setups.Save(name, r));
    // After the overwrite, the caller's name takes the stored spelling.
    EXPECT_EQ(name, "Old");
    const auto confirms = ui_.CallsOf("Confirm");
    ASSERT_EQ(confirms.size(), 2u);
    EXPECT_EQ(confirms[0].Text, "Setup 'Old' already exists.\r\nOverwrite it?");
    // The overwrite question defaults to No, and the delete question below defaults to Yes.
    EXPECT_EQ(confirms[0].DefaultResult, mrNo);
    EXPECT_NE(Read().find("MaxIters=9"), std::string::npos);
    EXPECT_EQ(setups.Names(), std::vector<std::string>{"Old"});

    // An empty name saves "Default"; text values carry no line break.
    std::string empty;
    // Save turns each line-break character into a space, so the CR LF pair is written as two
    // spaces and the line-based format stays intact.
    r.MCResultsTitle = "two\r\nlines";
    ASSERT_TRUE(setups.Save(empty, r));
    EXPECT_EQ(empty, "Default");
    EXPECT_NE(Read().find("[Default]\n"), std::string::npos);
    EXPECT_NE(Read().find("MonteCarloTitle=two  lines\n"), std::string::npos);

    ui_.AnswerConfirm(mrNo);
    // Delete matches with case ignored, and an answer of No keeps the setup.
    EXPECT_FALSE(setups.Delete("OLD"));
    ui_.AnswerConfirm(mrYes);
    EXPECT_TRUE(setups.Delete("OLD"));
    EXPECT_EQ(ui_.CallsOf("Confirm").back().Text, "Delete Old?");
    EXPECT_EQ(ui_.CallsOf("Confirm").back().DefaultResult, mrYes);
    EXPECT_EQ(setups.Names(), std::vector<std::string>{"Default"});
    EXPECT_EQ(Read().find("[Old]"), std::string::npos);
    // All four scripted answers were consumed, so saving the new Default asked nothing.
    EXPECT_TRUE(ui_.ScriptUsedUp());
}

TEST_F(NamedSetupsTest, ANameThatCannotBeASectionIsRefused)
{
    // Brackets or line breaks would break the section header. Each such name gets one error box
    // and nothing is written.
    for (const char* bad : {"a]b", "[x", "two\nlines", "cr\r"}) {
        std::string name = bad;
        ui_.ClearCalls();
        EXPECT_FALSE(TNamedSetups(file_).Save(name, TTransferDataRec{})) << bad;
        EXPECT_EQ(ui_.CallsOf("Error").size(), 1u) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(file_));
}

// A directory where the file belongs: every operation shows its one box and the list goes on empty.
TEST_F(NamedSetupsTest, AFileThatCannotBeUsedGivesOneBoxEach)
{
    // A directory at the file's path makes opening the file fail for every operation.
    std::filesystem::create_directory(file_);
    TNamedSetups setups(file_);
    setups.Load();
    EXPECT_TRUE(setups.Names().empty());
    EXPECT_EQ(ui_.CallsOf("Error").size(), 1u);
    ui_.ClearCalls();
    std::string name = "x";
    // Save reports its own box and does not add the name to the list.
    EXPECT_FALSE(setups.Save(name, TTransferDataRec{}));
    EXPECT_TRUE(setups.Names().empty());
    EXPECT_EQ(ui_.CallsOf("Error").size(), 1u);
    TTransferDataRec rec;
    EXPECT_FALSE(setups.Recall("x", rec, fake_));
}

}  // namespace
}  // namespace kx
