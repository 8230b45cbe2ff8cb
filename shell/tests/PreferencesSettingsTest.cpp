/*
 * Tests the round trip of the preference store: WritePreferences puts the program's global
 * settings, the analysis record and the report elements into one section of an INI file, and
 * ReadPreferences brings them back. The fixture gives each test a temporary file, a freshly
 * started analysis state and reset preference variables. Afterwards it clears the injected
 * pixels-per-inch and current-folder hooks and puts back the current folder and AppFolder. A
 * typical test sets globals, calls Write, disturbs or resets them, calls Read and compares. Other
 * tests plant keys directly with Store to feed damaged or out-of-range values. One test reads the
 * raw file to check the order of the keys.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "core/ReportElements.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/FtnLists.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "shell/AppGlobals.h"
#include "shell/KxMainFormState.h"
#include "shell/PreferencesSettings.h"
#include "shell/tests/ResponderGuard.h"

namespace kx {
namespace {

// Section name used by every read and write here; the "other" section used in later tests is never
// written, so it stands for a section with nothing in it.
constexpr const char* kSection = "1";

// A settings object of its own, the built-in record and preferences, and the current folder restored.
class PreferencesSettingsTest : public ::testing::Test {
protected:
    // The file name and both folders are captured before the state is started, so TearDown can
    // undo what Read changes; RptKind is zeroed so every test starts from kind 0.
    void SetUp() override
    {
        // Without a valid temporary directory the file path below would point nowhere, so the test
        // stops here.
        ASSERT_TRUE(dir_.isValid());
        fileName_ = dir_.filePath("kurvex.ini").toStdString();
        savedFolder_ = QDir::currentPath();
        savedAppFolder_ = AppFolder;
        StartupAnalysisState();
        ResetPreferenceVariables();
        RptKind = 0;
    }
    // Clears the hooks tests inject so later tests get the defaults, then restores the
    // process-wide current folder and AppFolder, both of which Read can change through DataDir.
    void TearDown() override
    {
        SetPreferencesPixelsPerInch({});
        SetPreferencesSetCurrentFolder({});
        QDir::setCurrent(savedFolder_);
        AppFolder = savedAppFolder_;
        ResetPreferenceVariables();
        ShutdownAnalysisState();
    }
    // With a window, its bounds are written too (see WindowBoundsAreStoredAt96PixelsPerInch);
    // without one only the non-window keys are.
    void Write(QWidget* window = nullptr) { WritePreferences(ini_, fileName_, kSection, true, window); }
    void Read(QWidget* window = nullptr) { ReadPreferences(ini_, fileName_, kSection, window); }
    // Reads through ini_ itself rather than the file on disk; "<absent>" tells a key that was
    // never written apart from one written empty.
    std::string Stored(const std::string& key) const { return ini_->ReadString(kSection, key, "<absent>"); }
    // EnsureIniFile creates ini_ when needed, so a test can plant a hand-edited or damaged value
    // before any Write or Read.
    void Store(const char* key, const char* value)
    {
        EnsureIniFile(ini_, fileName_);
        ini_->WriteString(kSection, key, value);
    }

    QTemporaryDir dir_;
    std::string fileName_;
    QString savedFolder_;
    QString savedAppFolder_;
    // Shared by Write, Read, Stored and Store; resetting it together with removing the file gives
    // the next Store a fresh, empty file.
    std::unique_ptr<TqvrIniFile> ini_;
};

// Each kind of stored value (counts, long doubles, wide strings, flags, texts, report elements) is
// written, then the state is restarted and overwritten, so only Read can bring the originals back.
TEST_F(PreferencesSettingsTest, ChangedValuesComeBackAfterAReset)
{
    kxl_global_vars& g = GlobalVars;
    g.FtnNum = 7;
    g.NIV = 2;
    g.FirstPt = 3;
    g.LastPt = 40;
    g.NKonsts = 2;
    // A non-ASCII name checks that the wide string survives the trip through UTF-8 text.
    SetWstr(at1(g.KNames, 2), "Temp \u00b0C");
    at1(g.K, 2) = 0.1L;
    g.NTerms = 2;
    SetWstr(at1(g.PNames, 1), "Amplitude");
    at1(g.P, 1) = 1.0e-3L / 8;  // 19 significant digits hold it exactly
    at1(g.PLL, 2) = -5;
    // A large upper bound and a negative lower bound check that parameter limits pass through
    // without being clipped.
    at1(g.PUL, 2) = 1e300L;
    at1(g.FVS, 1) = 0;
    // Option 126, the highest one the scans below iterate over, is set negative to check the top
    // of the range and the sign.
    at1(g.FVS, 126) = -4;
    g.MF_NTerms = 5;
    g.MaxPts = 5000;
    g.ConstrainParameters = 1;
    g.AnalyticalPartials = 0;
    TerminationCriterion = 1e-9L;
    WeightingMode = -2;
    AnalysisMethod = 1;
    AnalysisType = 2;
    CurFtnIsLinear = true;
    AutoAdjRowCount = 55;
    CopyGraphsAsType = 1;
    ReturnAppendsRow = true;
    StatusDlgDisplayMFFitting = false;
    NoiseSD = 2.5L;
    MaxYLimit = -7.25L;
    MonteCarlo_DataFileName_Last = "last.dat";
    MonteCarlo_DataSetNum_Last = 12;
    MultiFit_Configs_SubTitle = "sub";
    DfltNbrFmt = "0.00";
    IncludeRSDInFitWindow = false;
    DisplayAllDataInFitGraphs = true;
    RptKind = 2;
    RptHeadingStyleLevel = 4;
    RptElements.Names[15] = "Last";
    RptElements.Checked[0] = true;
    Write();

    // The restart and reset wipe what was set above; the assignments that follow pick values other
    // than the written ones, so a Read that skipped any of these keys would fail the checks.
    StartupAnalysisState();
    ResetPreferenceVariables();
    CurFtnIsLinear = false;
    AutoAdjRowCount = 10000;
    TerminationCriterion = 1e-5L;
    WeightingMode = 0;
    AnalysisMethod = 0;
    IncludeRSDInFitWindow = true;
    DisplayAllDataInFitGraphs = false;
    RptKind = 0;
    Read();

    EXPECT_EQ(g.FtnNum, 7);
    EXPECT_EQ(g.NIV, 2);
    EXPECT_EQ(g.FirstPt, 3);
    EXPECT_EQ(g.LastPt, 40);
    EXPECT_EQ(g.NKonsts, 2);
    EXPECT_EQ(WstrToUtf8(at1(g.KNames, 2)), "Temp \u00b0C");
    // Exact equality on long doubles holds only if the text form keeps enough digits to give back
    // the same value.
    EXPECT_EQ(at1(g.K, 2), 0.1L);
    EXPECT_EQ(g.NTerms, 2);
    EXPECT_EQ(WstrToUtf8(at1(g.PNames, 1)), "Amplitude");
    EXPECT_EQ(at1(g.P, 1), 1.0e-3L / 8);
    EXPECT_EQ(at1(g.PLL, 2), -5);
    EXPECT_EQ(at1(g.PUL, 2), 1e300L);
    EXPECT_EQ(at1(g.FVS, 1), 0);
    EXPECT_EQ(at1(g.FVS, 126), -4);
    EXPECT_EQ(g.MF_NTerms, 5);
    EXPECT_EQ(g.MaxPts, 5000);
    EXPECT_EQ(g.ConstrainParameters, 1);
    EXPECT_EQ(g.AnalyticalPartials, 0);
    EXPECT_EQ(TerminationCriterion, 1e-9L);
    EXPECT_EQ(WeightingMode, -2);
    EXPECT_EQ(AnalysisMethod, 1);
    EXPECT_EQ(AnalysisType, 2);
    EXPECT_TRUE(CurFtnIsLinear);
    EXPECT_EQ(AutoAdjRowCount, 55);
    EXPECT_EQ(CopyGraphsAsType, 1);
    EXPECT_TRUE(ReturnAppendsRow);
    EXPECT_FALSE(StatusDlgDisplayMFFitting);
    EXPECT_EQ(NoiseSD, 2.5L);
    EXPECT_EQ(MaxYLimit, -7.25L);
    EXPECT_EQ(MonteCarlo_DataFileName_Last, "last.dat");
    EXPECT_EQ(MonteCarlo_DataSetNum_Last, 12);
    EXPECT_EQ(MultiFit_Configs_SubTitle, "sub");
    EXPECT_EQ(DfltNbrFmt, "0.00");
    EXPECT_FALSE(IncludeRSDInFitWindow);
    EXPECT_TRUE(DisplayAllDataInFitGraphs);
    EXPECT_EQ(RptKind, 2);
    EXPECT_EQ(RptHeadingStyleLevel, 4);
    EXPECT_EQ(RptElements.Names[15], "Last");
    EXPECT_TRUE(RptElements.Checked[0]);
}

// Empty texts and zero options are left out of the file, while a few keys are written even when
// empty.
TEST_F(PreferencesSettingsTest, EmptyTextsAndZeroOptionsAreNotWritten)
{
    at1(GlobalVars.FVS, 3) = 5;
    MonteCarlo_DataSetNum_First = 9;  // its file name is empty
    Write();
    EXPECT_EQ(Stored("MonteCarlo_BaseDataFileName"), "<absent>");
    // The data-set number is dropped together with its empty file name, even though it is 9.
    EXPECT_EQ(Stored("MonteCarlo_DataSetNum_First"), "<absent>");
    EXPECT_EQ(Stored("LastFtnSetUp"), "");  // always written
    // After the reset in SetUp the termination criterion is written in plain decimal notation, not
    // exponent form.
    EXPECT_EQ(Stored("QLimit"), "0.00001") << "the real-number rule";
    std::vector<std::string> options;
    // Scans all 126 option keys; only option 1, which is nonzero after startup, and option 3, set
    // above, may be present.
    for (int i = 1; i <= 126; ++i)
        if (Stored("FVS" + std::to_string(i)) != "<absent>") options.push_back("FVS" + std::to_string(i));
    EXPECT_EQ(options, (std::vector<std::string>{"FVS1", "FVS3"}));

    // Zeroing option 3 before Read shows that the stored 5 really is read back; the absent base
    // file name reads as empty.
    at1(GlobalVars.FVS, 3) = 0;
    Read();
    EXPECT_EQ(at1(GlobalVars.FVS, 3), 5);
    EXPECT_EQ(MonteCarlo_BaseDataFileName, "");
}

TEST_F(PreferencesSettingsTest, AnOptionSetToZeroSurvivesARestart)
{
    // Option 1 is 1 after startup; the restart below sets it back to 1, so only Read can make it 0
    // again, because the written section holds the option group.
    ASSERT_EQ(at1(GlobalVars.FVS, 1), 1);
    at1(GlobalVars.FVS, 1) = 0;
    Write();
    StartupAnalysisState();
    Read();
    EXPECT_EQ(at1(GlobalVars.FVS, 1), 0);

    // A section without the group keeps the options as they are.
    StartupAnalysisState();
    // The never-written "other" section lacks the group, so option 1 keeps its startup value of 1.
    ReadPreferences(ini_, fileName_, "other", nullptr);
    EXPECT_EQ(at1(GlobalVars.FVS, 1), 1);
}

TEST_F(PreferencesSettingsTest, AbsentKeysKeepValuesExceptThoseThatDefaultToZero)
{
    AnalysisType = 2;
    AnalysisMethod = 1;
    CopyGraphsAsType = 1;
    NoiseSD = 3;
    RptHeadingStyleLevel = 5;
    // Only an unreadable NoiseSD is in the file: every other key is absent, and the unparsable
    // text leaves NoiseSD at 3.
    Store("NoiseSD", "abc");
    Read();
    // Analysis type and method and the graph copy type are the absent keys that fall to 0 instead
    // of keeping their values.
    EXPECT_EQ(AnalysisType, 0);
    EXPECT_EQ(AnalysisMethod, 0);
    EXPECT_EQ(CopyGraphsAsType, 0);
    EXPECT_EQ(NoiseSD, 3);
    EXPECT_EQ(RptHeadingStyleLevel, 5);
}

// A method or type Analyze cannot run (the hidden llad, a hand-edited number) becomes one it can.
TEST_F(PreferencesSettingsTest, AnalysisMethodAndTypeAreReadOnlyInTheirRunnableRange)
{
    // Texts stored for method, type and linear flag, and the method and type Read must produce
    // from them.
    struct Case {
        const char* Method;
        const char* Type;
        const char* Linear;
        int32_t WantMethod;
        int32_t WantType;
    };
    // The first two cases use out-of-range numbers, nonlinear, and both fall to 0; with a linear
    // function a method of 3 or -4 reads as 2; the last case shows in-range values passing
    // unchanged.
    for (const Case& c : {Case{"7", "9", "0", 0, 0}, Case{"3", "-1", "0", 0, 0}, Case{"3", "2", "1", 2, 2},
                          Case{"-4", "3", "1", 2, 0}, Case{"1", "1", "0", 1, 1}}) {
        // All five cases run in one test, so the trace names the failing one in gtest's output.
        SCOPED_TRACE(std::string(c.Method) + " " + c.Type + " " + c.Linear);
        // Each pass overwrites the same three keys, so an earlier case cannot leak into a later
        // one.
        Store("Analysis Method", c.Method);
        Store("Analysis Type", c.Type);
        Store("FtnIsLinear", c.Linear);
        Read();
        EXPECT_EQ(AnalysisMethod, c.WantMethod);
        EXPECT_EQ(AnalysisType, c.WantType);
    }
}

TEST_F(PreferencesSettingsTest, OutOfRangeCountsShowOneBoxAndKeepTheirValues)
{
    struct Case {
        const char* Key;
        const char* Value;
        // Pointer to the count's member in the global record, so one loop can check any of the
        // counts.
        int32_t kxl_global_vars::*Field;
    };
    // Each value lies outside the range Read accepts for that count: too large, or negative.
    const Case cases[] = {
        {"NKonsts", "500", &kxl_global_vars::NKonsts}, {"NTerms", "-1", &kxl_global_vars::NTerms},
        {"NFVS", "127", &kxl_global_vars::NFVS},       {"MF_NKonsts", "1000", &kxl_global_vars::MF_NKonsts},
        {"MF_NTerms", "999", &kxl_global_vars::MF_NTerms}, {"MF_NFVS", "-3", &kxl_global_vars::MF_NFVS},
        {"NIV", "300", &kxl_global_vars::NIV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        // Fresh file and state per case, so only this count is bad and exactly one error box is
        // expected.
        ini_.reset();
        QFile::remove(QString::fromStdString(fileName_));
        StartupAnalysisState();
        const int32_t before = GlobalVars.*c.Field;
        Store(c.Key, c.Value);
        // K1 is read after NKonsts; its arriving as 42 shows the constants are still read with the
        // kept count.
        Store("K1", "42");
        // Records message boxes as requests instead of showing them modally.
        testing::ScriptedMsgBoxes boxes;
        Read();
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, "Error");
        // The box names the key, the bad value and the section, so the user can find the faulty
        // line.
        EXPECT_TRUE(boxes.Requests()[0].Text.contains(QString::fromLatin1(c.Key)));
        EXPECT_TRUE(boxes.Requests()[0].Text.contains(QString::fromLatin1(c.Value)));
        EXPECT_TRUE(boxes.Requests()[0].Text.contains(QString::fromLatin1(kSection)));
        EXPECT_EQ(GlobalVars.*c.Field, before);
        if (std::string(c.Key) == "NKonsts") {
            EXPECT_EQ(at1(GlobalVars.K, 1), 42) << "the kept count's loop runs";
        }
    }
}

TEST_F(PreferencesSettingsTest, NegativeNumbersAndTheWordProcessorKindAreNotTaken)
{
    GlobalVars.FtnNum = 4;
    GlobalVars.FirstPt = 2;
    GlobalVars.LastPt = 9;
    // Negative function numbers and point indexes are refused, and the previous values are kept.
    Store("FtnNum", "-1");
    Store("FirstPt", "-5");
    Store("LastPt", "-2");
    // Kind 1 is refused as well, but here Read sets 0 rather than keeping the previous kind 2.
    Store("RptKind", "1");
    RptKind = 2;
    Read();
    EXPECT_EQ(GlobalVars.FtnNum, 4);
    EXPECT_EQ(GlobalVars.FirstPt, 2);
    EXPECT_EQ(GlobalVars.LastPt, 9);
    EXPECT_EQ(RptKind, 0);
}

TEST_F(PreferencesSettingsTest, WindowBoundsAreStoredAt96PixelsPerInch)
{
    // At 120 pixels per inch every bound is scaled by 96/120 when stored: 800→640, 600→480,
    // 100→80, 150→120.
    SetPreferencesPixelsPerInch([] { return 120; });
    QWidget window;
    window.setGeometry(100, 150, 800, 600);
    Write(&window);
    EXPECT_EQ(Stored("Height"), "480");
    EXPECT_EQ(Stored("Width"), "640");
    EXPECT_EQ(Stored("Left"), "80");
    EXPECT_EQ(Stored("Top"), "120");

    window.setGeometry(100, 150, 300, 200);
    // Reading scales back by 120/96: 640→800 and 480→600, replacing the 300×200 set just before.
    Read(&window);
    EXPECT_EQ(window.geometry().size(), QSize(800, 600));

    // Absent keys leave the window as it is.
    QWidget other;
    other.setGeometry(33, 44, 301, 203);
    ReadPreferences(ini_, fileName_, "other", &other);
    EXPECT_EQ(other.geometry(), QRect(33, 44, 301, 203));

    // Bounds saved on a screen that is gone: the window comes back onto the primary screen with its size.
    SetPreferencesPixelsPerInch([] { return 96; });
    // At 96 there is no scaling; a corner at -20000 lies off every screen, so Read moves the
    // window to the primary screen's available top-left and keeps the stored 640×480.
    Store("Left", "-20000");
    Store("Top", "-20000");
    Read(&window);
    // A primary screen is needed to compute the expected position.
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(window.geometry(),
              QRect(QGuiApplication::primaryScreen()->availableGeometry().topLeft(), QSize(640, 480)));

    // A bound or an edge (left + width, top + height) that no integer holds after the conversion leaves
    // the window alone.
    SetPreferencesPixelsPerInch([] { return 120; });
    const struct {
        const char *Left, *Top, *Width;
    } damaged[] = {{"2147483000", "10", "640"}, {"10", "-2147483648", "640"}, {"400000000", "10", "1700000000"}};
    for (const auto& d : damaged) {
        Store("Left", d.Left), Store("Top", d.Top), Store("Width", d.Width), Store("Height", "480");
        // Reset before each read so the geometry left by one case cannot make a later one pass.
        window.setGeometry(5, 6, 300, 200);
        Read(&window);
        EXPECT_EQ(window.geometry(), QRect(5, 6, 300, 200)) << d.Left << " " << d.Top << " " << d.Width;
    }
}

TEST_F(PreferencesSettingsTest, TheStoredWorkingFolderElseTheProgramFolderBecomesCurrent)
{
    QTemporaryDir data;
    QTemporaryDir program;
    // AppFolder is the fallback when DataDir cannot be used, and it is kept with its trailing
    // separator, the form the last check expects Read to try.
    AppFolder = program.path() + "/";
    Store("DataDir", data.path().toUtf8().constData());
    Read();
    // Compared canonically because the current path comes back with links resolved.
    EXPECT_EQ(QDir::currentPath(), QDir(data.path()).canonicalPath());

    // A folder that does not exist makes Read fall back to the program folder.
    const QString gone = data.path() + "/gone";
    Store("DataDir", gone.toUtf8().constData());
    Read();
    EXPECT_EQ(QDir::currentPath(), QDir(program.path()).canonicalPath());

    // A folder that cannot be made current falls back to the program folder, without an exception.
    std::vector<QString> tried;
    // The hook records each folder Read tries and refuses the data folder as if the change failed;
    // the expected list shows the data folder tried first, then AppFolder.
    SetPreferencesSetCurrentFolder([&](const QString& folder) {
        tried.push_back(folder);
        return folder != data.path();
    });
    Store("DataDir", data.path().toUtf8().constData());
    EXPECT_NO_THROW(Read());
    EXPECT_EQ(tried, (std::vector<QString>{data.path(), AppFolder}));
}

TEST_F(PreferencesSettingsTest, TheWorkingFolderIsWrittenWithoutATrailingSeparator)
{
    // DataDir is taken from the folder part of DataFileName, "/tmp/some/where", stored without a
    // trailing slash.
    DataFileName = "/tmp/some/where/data.kdt";
    Write();
    // DataFileName is a global other tests would see, so it is cleared once Write has used it.
    DataFileName.clear();
    EXPECT_EQ(Stored("DataDir"), "/tmp/some/where");
}

// Keys are written in the table's order: a reader of an older program reads by name, but people compare sections
// by eye and the groups (constants, parameters, options) must stay together.
TEST_F(PreferencesSettingsTest, KeysAreWrittenInTableOrder)
{
    // The results-file names live with the Monte Carlo and multi-fit files and are not preferences to reset.
    struct TRestore {
        // These six global names are saved here and put back by the destructor when restore leaves
        // scope, including an early return from a failed assertion.
        std::vector<std::string> saved{MonteCarlo_ResultsDataSet_Title, MonteCarlo_ResultsDataSet_SubTitle,
                                       MultiFit_Configs_FileName, MultiFit_ResultsDataSet_FileName,
                                       MultiFit_ResultsDataSet_Title, MultiFit_ResultsDataSet_SubTitle};
        ~TRestore()
        {
            MonteCarlo_ResultsDataSet_Title = saved[0];
            MonteCarlo_ResultsDataSet_SubTitle = saved[1];
            MultiFit_Configs_FileName = saved[2];
            MultiFit_ResultsDataSet_FileName = saved[3];
            MultiFit_ResultsDataSet_Title = saved[4];
            MultiFit_ResultsDataSet_SubTitle = saved[5];
        }
    } restore;
    // Every text is set to "x" so that it is written; empty texts would be left out, as
    // EmptyTextsAndZeroOptionsAreNotWritten shows.
    for (std::string* text : {&MonteCarlo_DataPathName, &MonteCarlo_BaseDataFileName, &MonteCarlo_DataFileName_First,
                              &MonteCarlo_DataFileName_Last, &MonteCarlo_ResultsDataSet_FileName,
                              &MonteCarlo_ResultsDataSet_Title, &MonteCarlo_ResultsDataSet_SubTitle,
                              &MultiFit_Configs_FileName, &MultiFit_ResultsDataSet_FileName,
                              &MultiFit_ResultsDataSet_Title, &MultiFit_ResultsDataSet_SubTitle,
                              &MultiFit_Configs_Title, &MultiFit_Configs_SubTitle})
        *text = "x";
    // Counts of 1 give exactly one KName/K key and one PName/P/PLL/PUL key each in the expected
    // list.
    GlobalVars.NKonsts = 1;
    GlobalVars.NTerms = 1;
    // A window makes Write store the four bounds, which come first in the table.
    QWidget window;
    Write(&window);
    // Flushes ini_ to disk, since the check below reads the raw file rather than going through
    // ini_.
    ini_->UpdateFile();

    std::vector<std::string> expected = {
        "Height", "Left", "Top", "Width", "DataDir", "FtnNum", "FtnIsLinear", "NIV", "FirstPt", "LastPt",
        "AutoAdjRowCount", "ApplyGraphPropsImmediately", "AlwaysRedrawGraphs", "ForceInitialEstimates",
        "CheckSortedBeforeInitialEstimates", "CopyDataAsDisplayed", "CopyGraphsAsType", "ReturnAppendsRow",
        "DeleteSelectedRowsOnPaste", "AllowOnePtDelete", "ConstrainParameters", "AnalyticalPartials",
        "Generate Report After Fit", "Wmode", "QLimit", "MaxIters", "MaxCircIters", "StatusDlgDisplaySorting",
        "StatusDlgDisplayFitting", "StatusDlgDisplayMCGenerating", "StatusDlgDisplayMCFitting",
        "StatusDlgDisplayMFGenerating", "StatusDlgDisplayReporting", "StatusDlgDisplayMFFitting", "Analysis Method",
        "Analysis Type", "GenerateErrors", "AddNoiseKind", "NoiseSD", "LimitYValues", "MinYLimit", "MaxYLimit",
        "SpaceLog", "SpaceAllLog", "MonteCarlo_DataPathName", "MonteCarlo_BaseDataFileName",
        "MonteCarlo_DataFileName_First", "MonteCarlo_DataSetNum_First", "MonteCarlo_DataFileName_Last",
        "MonteCarlo_DataSetNum_Last", "UseAllDataInFit", "GenerateDataSigmaY", "IncludeRSDInFitWindow",
        "MonteCarlo_ResultsDataSet_FileName", "MonteCarlo_ResultsDataSet_Title", "MonteCarlo_ResultsDataSet_SubTitle",
        "MultiFit_Configs_FileName", "MultiFit_ResultsDataSet_FileName", "MultiFit_ResultsDataSet_Title",
        "MultiFit_ResultsDataSet_SubTitle", "MultiFit_Configs_Title", "MultiFit_Configs_SubTitle", "DfltNbrFmt",
        "MF_NKonsts", "NKonsts", "KName1", "K1", "MF_NTerms", "NTerms", "PName1", "P1", "PLL1", "PUL1", "MF_NFVS",
        "NFVS"};
    // Option keys are expected only for the options that are nonzero in the current state, as only
    // those are written.
    for (int i = 1; i <= 126; ++i)
        if (at1(GlobalVars.FVS, i) != 0) expected.push_back("FVS" + std::to_string(i));
    for (const char* key : {"MaxPts", "MaxNC", "DisplayStatusLine", "DisplayAllDataInFitGraphs"})
        expected.push_back(key);
    // One category key is expected per loaded function name, and none if no names are loaded.
    if (FtnNames)
        for (int32_t i = 0; i < FtnNames->Count(); ++i)
            expected.push_back("Ftn" + std::to_string(FtnNames->Objects(i)->FtnNumber) + "Cat");
    for (const char* key : {"LastFtnSetUp", "RptAppendToExistingDoc", "RptKind", "RptHeadingStyleLevel"})
        expected.push_back(key);
    // Sixteen report elements, each contributing its name key and its checked key in turn.
    for (int i = 0; i < 16; ++i) {
        expected.push_back("RptENames" + std::to_string(i));
        expected.push_back("RptEChecked" + std::to_string(i));
    }

    QFile file(QString::fromStdString(fileName_));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<std::string> written;
    bool inSection = false;
    // Parses the INI text by hand: a header line switches inSection, and inside kSection each
    // key=value line adds its trimmed key, in file order.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('[')) {
            inSection = line == QStringLiteral("[%1]").arg(kSection);
            continue;
        }
        if (inSection && line.contains('=')) written.push_back(line.section('=', 0, 0).trimmed().toStdString());
    }
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace kx
