/*
 * Tests the commands that open, save, join and import data files, driving them through the
 * scripted UI ui_: each test queues answers (Verify, Confirm, open and save dialogs) before the
 * call and then checks the recorded prompts and messages. The commands share global state that the
 * tests set and read directly, mainly DataSaved, DataFileName, UnconfirmedDataFileName, DataTitle,
 * GlobalVars and the run flags. Checks cover filter strings and extension matching, reader and
 * writer choice by extension, unsaved-data prompts, what a failed read or write leaves behind, the
 * analysis range after a join, and how UI input is held back while a file is read.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/AnalysisState.h"
#include "core/AtomicFile.h"
#include "core/DataFileCommands.h"
#include "core/DataStore.h"
#include "core/DelimitedDataFile.h"
#include "core/ExtMath.h"
#include "core/NativeDataFile.h"
#include "core/FileError.h"
#include "core/NumberText.h"
#include "core/testing/DataFileFixture.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<Extended>>;
using Names = std::vector<std::string>;

// Text of the Verify prompt shown before unsaved data would be lost; tests compare whole prompt
// lists against copies of it.
constexpr const char* NotSaved = "Current data not saved!\r\nSave it?";
// Description and pattern alternate, separated by '|'; the open list puts Tab before Space, while
// the save list below puts Space before Tab, and both are compared as exact strings.
constexpr const char* OpenFilter =
    "Kurvex (*.dta)|*.dta|Comma Separated Values (*.csv)|*.csv|Tab delimited (*.tdf)|*.tdf|Tab Separated Values "
    "(*.tsv)|*.tsv|Space delimited (*.sdf)|*.sdf|Text (*.txt)|*.txt|All files(*.*)|*.*";
// Same entries as OpenFilter with Space and Tab swapped.
constexpr const char* SaveFilter =
    "Kurvex (*.dta)|*.dta|Comma Separated Values (*.csv)|*.csv|Space delimited (*.sdf)|*.sdf|Tab delimited "
    "(*.tdf)|*.tdf|Tab Separated Values (*.tsv)|*.tsv|Text (*.txt)|*.txt|All files(*.*)|*.*";

// One small data set in each format; each reads only with its own reader (the others fail).
const char* const NativeText = "3\nNative\nX\nY\nSigmaY\n1 2 3\n";
// The comma format quotes the title and the names; this gives one point (1, 2, 3), the same as
// every other sample, so only the title shows which reader ran.
const char* const CommaText = "\"Comma\"\n\"X\",\"Y\",\"SigmaY\"\n1,2,3\n";
// Used for .tdf, .tsv, .txt and the partial ".ts" cases, all of which are expected to pick the tab
// reader.
const char* const TabText = "Tab\nX\tY\tSigmaY\n1\t2\t3\n";
const char* const SpaceText = "Space\nX Y SigmaY\n1 2 3\n";

using testing::ReadBytes;
using testing::WriteBytes;

std::string Fixture(const std::string& name) { return std::string(KX_TEST_DATA_DIR) + "/files/" + name; }

// A native file of n points (i, 2i, 1).
std::string ManyPointsText(int n)
{
    // Native header: column count 3, title, then one column name per line.
    std::string text = "3\nMany\nX\nY\nSigmaY\n";
    // Point i is written as "i 2i 1", so i = 2 gives the line "2 4 1".
    for (int i = 1; i <= n; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + " 1\n";
    return text;
}

// Fixture for the command tests; Temp(name) gives paths inside its folder dir_.
class DataFileCommandsTest : public testing::DataFileFixture {
protected:
    // The string is passed on to DataFileFixture as its prefix.
    DataFileCommandsTest() : DataFileFixture("kx-commands-") {}

    void SetUp() override
    {
        DataFileFixture::SetUp();
        // Every test starts from two unsaved-or-saved points (1,2,3) and (4,5,6) in columns a, b,
        // c, titled "Current".
        SetDataSet("Current", {"a", "b", "c"}, {{1, 2, 3}, {4, 5, 6}});
    }
    void TearDown() override
    {
        // The run flags are globals that several tests set; resetting them here stops a failed
        // test from leaving later tests without unsaved-data prompts.
        MonteCarloRunning = false;
        MultiFitRunning = false;
        DataFileFixture::TearDown();
    }

    // Every data set here has an empty subtitle.
    static void SetDataSet(const std::string& title, const Names& names, const Rows& rows)
    {
        // Forwards to the base fixture with an empty subtitle.
        DataFileFixture::SetDataSet(title, "", names, rows);
    }
};

// Extension matching ignores case and also accepts a partial extension that starts the pattern's
// extension ("ts" for tsv, "d" for dta), but not a different one ("dat" for dta).
TEST_F(DataFileCommandsTest, FiltersAndExtensionMatching)
{
    EXPECT_EQ(OpenDataFileFilter(), OpenFilter);
    EXPECT_EQ(SaveDataFileFilter(), SaveFilter);
    EXPECT_EQ(JoinDataFileFilter(), "Kurvex (*.dta)|*.dta");

    EXPECT_TRUE(ExtensionMatchesFilter("Data.CSV", "Comma Separated Values (*.csv)|*.csv"));
    EXPECT_TRUE(ExtensionMatchesFilter("x.ts", "Tab Separated Values (*.tsv)|*.tsv"));
    EXPECT_TRUE(ExtensionMatchesFilter("x.d", "Kurvex (*.dta)|*.dta"));
    EXPECT_FALSE(ExtensionMatchesFilter("results.dat", "Kurvex (*.dta)|*.dta"));
    // A name without any extension matches nothing, not even the all-files pattern.
    EXPECT_FALSE(ExtensionMatchesFilter("noext", "All files(*.*)|*.*"));
    // The extension belongs to the file-name part only.
    EXPECT_EQ(DataFileExtension("/data.csv/plain"), "");
    EXPECT_FALSE(ExtensionMatchesFilter("/data.csv/plain", "Comma Separated Values (*.csv)|*.csv"));
}

// Anything not recognised as comma, tab or space text (.dta, .dat, .d, no extension, a dotted
// folder) is read as native; .txt and .ts go to the tab reader.
TEST_F(DataFileCommandsTest, OpenChoosesTheReaderByExtension)
{
    struct Case {
        std::string name;
        const char* text;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"plain.dta", NativeText, "Native"},   {"Data.CSV", CommaText, "Comma"}, {"x.sdf", SpaceText, "Space"},
        {"x.tdf", TabText, "Tab"},             {"x.TSV", TabText, "Tab"},        {"x.txt", TabText, "Tab"},
        {"x.ts", TabText, "Tab"},              {"x.d", NativeText, "Native"},    {"results.dat", NativeText, "Native"},
        {"noext", NativeText, "Native"},       {"dotted.dir/file", NativeText, "Native"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "dotted.dir/file" case needs its folder before the file can be written.
        fs::create_directories(fs::path(Temp(c.name)).parent_path());
        WriteBytes(Temp(c.name), c.text);
        // Unsaved data makes each open ask first; answering No goes on without saving, which
        // yields exactly one Verify per case.
        DataSaved = false;
        ui_.AnswerVerify(mrNo);
        EXPECT_TRUE(OpenDataFile(Temp(c.name)));
        EXPECT_EQ(DataTitle, c.title);
        EXPECT_EQ(DataRows(), (Rows{{1, 2, 3}}));
        EXPECT_TRUE(DataSaved);
        // OpenDataFile reads only; setting DataFileName is left to the caller, as the dialog test
        // shows.
        EXPECT_EQ(DataFileName, "");  // the caller's to set
    }
    EXPECT_EQ(Texts("Verify"), std::vector<std::string>(cases.size(), NotSaved));
    EXPECT_TRUE(Texts("Error").empty());
}

// The dialog takes its initial folder from DataFolder and its initial name from the file-name part
// of DataFileName, and stores the chosen path as given.
TEST_F(DataFileCommandsTest, OpenDialogKeepsTheNameAsChosen)
{
    DataFolder = "/some/folder";
    DataFileName = "/old/place/Previous.dta";
    WriteBytes(Temp("Data.CSV"), CommaText);
    ui_.AnswerOpenFile(Temp("Data.CSV"));
    ASSERT_TRUE(OpenDataFileDialog());
    const auto dialogs = ui_.CallsOf("OpenFile");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Request.Title, "File Open");
    EXPECT_EQ(dialogs[0].Request.Filter, OpenFilter);
    EXPECT_EQ(dialogs[0].Request.InitialFolder, "/some/folder");
    EXPECT_EQ(dialogs[0].Name, "Previous.dta");
    EXPECT_EQ(DataFileName, Temp("Data.CSV"));
    EXPECT_EQ(DataTitle, "Comma");
    EXPECT_TRUE(DataSaved);

    // A cancelled dialog returns false and leaves name, title and saved state as they were.
    ui_.CancelOpenFile();
    DataTitle = "Unchanged";
    EXPECT_FALSE(OpenDataFileDialog());
    EXPECT_EQ(DataFileName, Temp("Data.CSV"));
    EXPECT_EQ(DataTitle, "Unchanged");
    EXPECT_TRUE(DataSaved);
}

// Covers both native and comma input, and both the open command and the direct import with ','
// delimiter, '"' quote and '.' decimal point.
TEST_F(DataFileCommandsTest, AFailedOpenNeverLeavesPartialDataUnderThePreviousName)
{
    // Failing on a bad number after the data set was cleared: one message naming file and line, the failed
    // point not kept, the name gone, so the next Save asks for one.
    struct Case {
        std::string file;
        std::function<bool(const std::string&)> read;
        int line;
        std::string word;
    };
    const std::vector<Case> cases = {
        {"bad_number.dta", [](const std::string& f) { return OpenDataFile(f); }, 7, "five"},
        {"bad_number.csv", [](const std::string& f) { return OpenDataFile(f); }, 3, "x"},
        {"bad_number.csv", [](const std::string& f) { return ImportTextDataFile(f, ',', '"', '.'); }, 3, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ui_.ClearCalls();
        DataFileName = Temp("previous.dta");
        DataSaved = true;
        const std::string name = Fixture(c.file);
        // The read reports failure through a single Error message rather than an exception.
        EXPECT_FALSE(c.read(name));
        EXPECT_EQ(Texts("Error"), std::vector<std::string>{"Cannot read " + name + " at line " + std::to_string(c.line)
                                                           + ":\r\nStr2Float: " + c.word
                                                           + " is not a valid floating point string"});
        // Only the point before the bad line survives, so NPts is 1, not 0 or 2.
        EXPECT_EQ(GlobalVars.NPts, 1);
        EXPECT_EQ(DataRows(), (Rows{{1, 2, 3}}));
        // With the name cleared and the data unsaved, answering Yes to the Verify prompt leads to
        // Save As instead of a write under the previous name.
        EXPECT_EQ(DataFileName, "");
        EXPECT_FALSE(DataSaved);
        ui_.AnswerVerify(mrYes);
        ui_.CancelSaveFile();
        EXPECT_FALSE(ConfirmSaveCurrentData());
        EXPECT_EQ(ui_.CallsOf("SaveFile").size(), 1u);
        // previous.dta was never created, proving no partial data reached it.
        EXPECT_FALSE(fs::exists(Temp("previous.dta")));
    }

    // Failing before anything changed: the name stays; DataSaved follows the reader.
    ui_.ClearCalls();
    SetDataSet("Current", {"a", "b", "c"}, {{1, 2, 3}});
    DataFileName = Temp("previous.dta");
    DataSaved = true;
    // not_integer.dta fails on its first line, before the data set is touched, so the name and
    // title stay even though DataSaved ends false.
    EXPECT_FALSE(OpenDataFile(Fixture("not_integer.dta")));
    EXPECT_EQ(DataFileName, Temp("previous.dta"));
    EXPECT_FALSE(DataSaved);
    EXPECT_EQ(DataTitle, "Current");
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{"Cannot read " + Fixture("not_integer.dta") + " at line 1:\r\n"
                                                       "\"three\" is not the number of data columns that line 1 "
                                                       "must hold"});
    ui_.ClearCalls();

    // The dialog keeps the previous name when the read fails before any change.
    DataSaved = true;
    // A one-column file is rejected before any change, so the dialog keeps the previous name too.
    ui_.AnswerOpenFile(Fixture("one_column.dta"));
    EXPECT_FALSE(OpenDataFileDialog());
    EXPECT_EQ(DataFileName, Temp("previous.dta"));
    EXPECT_EQ(Texts("Error"),
              std::vector<std::string>{Fixture("one_column.dta") + " is of the wrong type! It has too few data columns!"});
}

TEST_F(DataFileCommandsTest, OpenAsksAboutUnsavedDataExceptDuringRuns)
{
    WriteBytes(Temp("next.dta"), NativeText);
    DataSaved = false;
    // Cancel on the Verify prompt stops the open: false, data and unsaved state unchanged.
    ui_.AnswerVerify(mrCancel);
    EXPECT_FALSE(OpenDataFile(Temp("next.dta")));
    EXPECT_EQ(DataTitle, "Current");
    EXPECT_FALSE(DataSaved);
    EXPECT_EQ(Texts("Verify"), std::vector<std::string>{NotSaved});

    // With either run flag set, unsaved data is replaced without any prompt.
    for (bool* flag : {&MonteCarloRunning, &MultiFitRunning}) {
        ui_.ClearCalls();
        *flag = true;
        DataSaved = false;
        DataTitle = "Current";
        EXPECT_TRUE(OpenDataFile(Temp("next.dta")));
        EXPECT_EQ(DataTitle, "Native");
        EXPECT_TRUE(Texts("Verify").empty());
        *flag = false;
    }

    // During a Monte Carlo run a missing file is False at once and DataSaved stays; otherwise it is the
    // reader's False.
    MonteCarloRunning = true;
    DataSaved = true;
    // A missing file during a Monte Carlo run returns false at once, so DataSaved keeps its value.
    EXPECT_FALSE(OpenDataFile(Temp("missing.dta")));
    EXPECT_TRUE(DataSaved);
    MonteCarloRunning = false;
    MultiFitRunning = true;
    // During a multi-fit the missing file reaches the reader, whose failure leaves DataSaved
    // false, still without a message.
    EXPECT_FALSE(OpenDataFile(Temp("missing.dta")));
    EXPECT_FALSE(DataSaved);
    EXPECT_TRUE(Texts("Verify").empty());
    EXPECT_TRUE(Texts("Error").empty());
}

TEST_F(DataFileCommandsTest, ConfirmSaveCurrentData)
{
    // Nothing to ask about.
    DataSaved = true;
    EXPECT_TRUE(ConfirmSaveCurrentData());
    DataSaved = false;
    // No points counts as nothing to lose, so unsaved data with NPts 0 returns true without a
    // prompt.
    GlobalVars.NPts = 0;
    EXPECT_TRUE(ConfirmSaveCurrentData());
    EXPECT_TRUE(ui_.Calls().empty());
    GlobalVars.NPts = 2;

    // Cancel refuses; No allows the caller to go on but the data stays unsaved.
    ui_.AnswerVerify(mrCancel);
    EXPECT_FALSE(ConfirmSaveCurrentData());
    ui_.AnswerVerify(mrNo);
    EXPECT_TRUE(ConfirmSaveCurrentData());
    EXPECT_FALSE(DataSaved);

    // Yes with a name without extension saves under that name with ".dta".
    DataFileName = Temp("unnamed");
    ui_.AnswerVerify(mrYes);
    EXPECT_TRUE(ConfirmSaveCurrentData());
    EXPECT_EQ(DataFileName, Temp("unnamed.dta"));
    EXPECT_TRUE(DataSaved);
    // The native writer ends lines with CR LF and starts with the column count.
    EXPECT_EQ(ReadBytes(Temp("unnamed.dta")).substr(0, 12), "3\r\nCurrent\r\n");

    // Yes without a name goes through Save As; cancelling it cancels.
    DataFileName.clear();
    DataSaved = false;
    ui_.AnswerVerify(mrYes);
    ui_.CancelSaveFile();
    EXPECT_FALSE(ConfirmSaveCurrentData());
    ui_.AnswerVerify(mrYes);
    ui_.AnswerSaveFile(Temp("Chosen.csv"));
    EXPECT_TRUE(ConfirmSaveCurrentData());
    EXPECT_EQ(DataFileName, Temp("Chosen.csv"));
    EXPECT_TRUE(DataSaved);
    EXPECT_EQ(ReadBytes(Temp("Chosen.csv")).substr(0, 11), "\"Current\"\r\n");
    // Five prompts: Cancel, No, Yes with a name, Yes into a cancelled Save As, and Yes into a
    // chosen name.
    EXPECT_EQ(Texts("Verify"), std::vector<std::string>(5, NotSaved));
    // Every queued answer must have been consumed, so no prompt was skipped.
    EXPECT_TRUE(ui_.ScriptUsedUp());
}

TEST_F(DataFileCommandsTest, SaveChoosesTheWriterByExtension)
{
    struct Case {
        std::string name;
        std::string written;  // the name after the save
        std::string start;    // the file's first bytes
    };
    const std::vector<Case> cases = {
        {"mydata", "mydata.dta", "3\r\nCurrent\r\na\r\n"},
        {"x.dta", "x.dta", "3\r\nCurrent\r\na\r\n"},
        {"Out.CSV", "Out.CSV", "\"Current\"\r\n\"a\",\"b\",\"c\"\r\n"},
        {"x.tdf", "x.tdf", "Current\r\na\tb\tc\r\n"},
        {"x.tsv", "x.tsv", "Current\r\na\tb\tc\r\n"},
        {"x.ts", "x.ts", "Current\r\na\tb\tc\r\n"},
        {"x.txt", "x.txt", "Current\r\na\tb\tc\r\n"},
        {"x.sdf", "x.sdf", "Current\r\na b c\r\n"},
        {"x.dat", "x.dat", "3\r\nCurrent\r\na\r\n"},
        {"x.d", "x.d", "3\r\nCurrent\r\na\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSaved = false;
        // SaveDataFile takes the name by reference and may change it, e.g. "mydata" becomes
        // "mydata.dta".
        std::string name = Temp(c.name);
        EXPECT_TRUE(SaveDataFile(name));
        EXPECT_EQ(name, Temp(c.written));
        EXPECT_TRUE(DataSaved);
        EXPECT_EQ(ReadBytes(name).substr(0, c.start.size()), c.start);
    }
}

// Save: no name goes through Save As; a made-up name asks before it replaces a file, until the data set was
// written under it, saved under a chosen name or opened from a file.
TEST_F(DataFileCommandsTest, SaveAsksForANameOrBeforeAMadeUpNameReplacesAFile)
{
    // With no name, Save goes through Save As; cancelling it returns false and leaves the data
    // unsaved.
    DataFileName.clear();
    DataSaved = false;
    ui_.CancelSaveFile();
    EXPECT_FALSE(SaveCurrentData());
    EXPECT_EQ(ui_.CallsOf("SaveFile").size(), 1u);
    EXPECT_FALSE(DataSaved);

    const std::string made = Temp("run.dta");
    // Writes "old" under the made-up name, runs MakeKnown, then makes the data unsaved again and
    // answers No to any overwrite question; Asked tells whether Save should still stop to ask.
    const auto expectAsked = [&](const std::function<void()>& MakeKnown, bool Asked) {
        WriteBytes(made, "old");
        UnconfirmedDataFileName = DataFileName = made;
        DataSaved = true;
        MakeKnown();
        DataFileName = made;
        DataSaved = false;
        ui_.ClearCalls();
        ui_.AnswerConfirm(mrNo);
        EXPECT_EQ(SaveCurrentData(), !Asked);
        EXPECT_EQ(Texts("Confirm").size(), Asked ? 1u : 0u);
        EXPECT_EQ(ReadBytes(made) == "old", Asked);
        EXPECT_EQ(DataSaved, !Asked);
    };
    // Nothing done in between: the made-up name still asks before replacing "old".
    expectAsked([] {}, true);
    EXPECT_EQ(Texts("Confirm"), std::vector<std::string>{"File " + made + " exists.\r\nOverwrite it?"});
    // Once the user allowed one overwrite, later saves under that name no longer ask.
    expectAsked([&] {
        ui_.AnswerConfirm(mrYes);
        ASSERT_TRUE(SaveCurrentData());
    }, false);
    // Choosing the name in Save As also counts as confirmed.
    expectAsked([&] {
        ui_.AnswerSaveFile(made);
        ASSERT_TRUE(SaveDataFileAsDialog());
    }, false);
    // Opening a file clears the made-up state as well.
    expectAsked([&] { ASSERT_TRUE(OpenDataFile(Fixture("decay.dta"))); }, false);
    // No file under the made-up name: nothing to ask.
    fs::remove(made);
    UnconfirmedDataFileName = DataFileName = made;
    ui_.ClearCalls();
    EXPECT_TRUE(SaveCurrentData());
    EXPECT_TRUE(Texts("Confirm").empty());
    // The global is cleared so later tests start without a made-up name.
    UnconfirmedDataFileName.clear();
}

TEST_F(DataFileCommandsTest, SaveAsAsksBeforeReplacingAndKeepsTheCase)
{
    DataFileName = Temp("Old.csv");
    // A chosen name without extension is stored and written with ".dta".
    ui_.AnswerSaveFile(Temp("MyData"));
    ASSERT_TRUE(SaveDataFileAsDialog());
    const auto dialogs = ui_.CallsOf("SaveFile");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Request.Title, "");
    EXPECT_EQ(dialogs[0].Request.Filter, SaveFilter);
    // The initial folder is the folder of DataFileName and the initial name its file-name part.
    EXPECT_EQ(dialogs[0].Request.InitialFolder, dir_.string());
    EXPECT_EQ(dialogs[0].Request.DefaultExtension, "dta");
    EXPECT_TRUE(dialogs[0].Request.ConfirmOverwrite);
    EXPECT_EQ(dialogs[0].Name, "Old.csv");
    EXPECT_EQ(DataFileName, Temp("MyData.dta"));
    EXPECT_EQ(ReadBytes(Temp("MyData.dta")).substr(0, 3), "3\r\n");

    // Without a name: the current folder and no initial name; Cancel changes nothing.
    DataFileName.clear();
    DataSaved = false;
    ui_.ClearCalls();
    ui_.CancelSaveFile();
    EXPECT_FALSE(SaveDataFileAsDialog());
    // With no current name, both the initial folder and name are empty.
    EXPECT_EQ(ui_.CallsOf("SaveFile").at(0).Request.InitialFolder, "");
    EXPECT_EQ(ui_.CallsOf("SaveFile").at(0).Name, "");
    EXPECT_EQ(DataFileName, "");
    EXPECT_FALSE(DataSaved);
}

TEST_F(DataFileCommandsTest, AFailedSaveKeepsThePreviousFileAndMarksTheDataUnsaved)
{
    WriteBytes(Temp("keep.dta"), "previous");
    std::string name = Temp("keep.dta");
    DataSaved = true;
    // Makes the atomic writer fail partway with ENOSPC; the previous content must survive and the
    // message must quote the name and the system text.
    AtomicFileWriter::FailWritesAfterForTesting(4);
    EXPECT_FALSE(SaveDataFile(name));
    EXPECT_FALSE(DataSaved);
    EXPECT_EQ(ReadBytes(name), "previous");
    EXPECT_EQ(Texts("Error"),
              std::vector<std::string>{"Cannot write file \"" + name + "\": " + std::strerror(ENOSPC)});
    // Writes must work again before the next step, since the setting is shared by every writer.
    AtomicFileWriter::FailWritesAfterForTesting(-1);

    // A folder in the way of the target makes SaveDataFile throw FileError rather than return
    // false.
    fs::create_directories(Temp("folder.dta"));
    name = Temp("folder.dta");
    EXPECT_THROW(SaveDataFile(name), FileError);
}

TEST_F(DataFileCommandsTest, JoinAppendsPointsAndKeepsTitleAndNames)
{
    DataFolder = "/join/here";
    DataFileName = "current.dta";
    DataSaved = true;
    // Set to 4 so the check below shows that a join resets it to 0.
    FitIterations = 4;
    ui_.AnswerOpenFile(Fixture("join_short_lines.dta"));
    ASSERT_TRUE(JoinDataFileDialog());
    const auto dialogs = ui_.CallsOf("OpenFile");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Request.Title, "File Join");
    EXPECT_EQ(dialogs[0].Request.Filter, "Kurvex (*.dta)|*.dta");
    EXPECT_EQ(dialogs[0].Request.InitialFolder, "/join/here");
    // The join dialog offers no initial name, unlike open and Save As.
    EXPECT_EQ(dialogs[0].Name, "");
    // Missing fields are 0; extra fields are ignored.
    EXPECT_EQ(DataRows(), (Rows{{1, 2, 3}, {4, 5, 6}, {100, 200, 0}, {300, 0, 0}, {400, 500, 600}}));
    EXPECT_EQ(DataTitle, "Current");
    EXPECT_EQ(ColumnNames(), (Names{"a", "b", "c"}));
    EXPECT_EQ(DataFileName, "current.dta");
    EXPECT_TRUE(DataSaved);
    EXPECT_EQ(FitIterations, 0);
    EXPECT_TRUE(Texts("Error").empty());
}

TEST_F(DataFileCommandsTest, JoinFailures)
{
    const Rows before = DataRows();
    // Unsaved data: Cancel stops before the dialog.
    DataSaved = false;
    ui_.AnswerVerify(mrCancel);
    // The Verify prompt comes first; cancelling it means the file dialog is never shown.
    EXPECT_FALSE(JoinDataFileDialog());
    EXPECT_TRUE(ui_.CallsOf("OpenFile").empty());
    DataSaved = true;

    ui_.CancelOpenFile();
    EXPECT_FALSE(JoinDataFileDialog());

    // A file whose column count differs from the data set is refused before anything is appended.
    ui_.AnswerOpenFile(Fixture("join_wrong_columns.dta"));
    EXPECT_FALSE(JoinDataFileDialog());
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{Fixture("join_wrong_columns.dta")
                                                       + " is of the wrong type! It has the wrong number of data columns!"});
    EXPECT_EQ(DataRows(), before);

    // A column count that is not an integer: the integer conversion's message, naming the text.
    ui_.AnswerOpenFile(Fixture("join_not_integer.dta"));
    try {
        JoinDataFileDialog();
        ADD_FAILURE() << "no conversion error";
    } catch (const IntegerConversionError& e) {
        EXPECT_STREQ(e.what(), "'x3' is not a valid integer value");
    }
    EXPECT_EQ(DataRows(), before);

    // A bad number ends the join with the file, line and text; the points before it stay, the failed one
    // is not appended.
    ui_.ClearCalls();
    ui_.AnswerOpenFile(Fixture("bad_number.dta"));
    EXPECT_FALSE(JoinDataFileDialog());
    // The point before the bad line was appended, so one row more than before.
    Rows joined = before;
    joined.push_back({1, 2, 3});
    EXPECT_EQ(DataRows(), joined);
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{"Cannot read " + Fixture("bad_number.dta")
                                                       + " at line 7:\r\nStr2Float: five is not a valid floating "
                                                         "point string"});
}

// A join that fails after appending points leaves a data set that is no file's: it loses the name and counts
// as unsaved, so that Save asks for a name instead of writing over the file; a join that fails before
// appending anything keeps both.
TEST_F(DataFileCommandsTest, AFailedJoinOrOpenNeverLeavesPartialDataUnderTheFilesName)
{
    const std::string original = Temp("original.dta");
    // Writes the current data natively so there is a file whose bytes must stay unchanged.
    ASSERT_TRUE(WriteNativeDataFile(original));
    const std::string bytes = ReadBytes(original);
    struct Case {
        const char* file;
        bool appends;
    };
    for (const Case& c : {Case{"bad_number.dta", true}, Case{"join_wrong_columns.dta", false}}) {
        SCOPED_TRACE(c.file);
        ui_.ClearCalls();
        SetDataSet("Current", {"a", "b", "c"}, {{1, 2, 3}, {4, 5, 6}});
        DataFileName = original;
        DataSaved = true;
        ui_.AnswerOpenFile(Fixture(c.file));
        EXPECT_FALSE(JoinDataFileDialog());
        // LastReadChangedData tells whether the failed read altered the data set, which decides
        // whether the name is kept.
        EXPECT_EQ(LastReadChangedData, c.appends);
        EXPECT_EQ(GlobalVars.NPts, c.appends ? 3 : 2);
        EXPECT_EQ(DataFileName, c.appends ? "" : original);
        EXPECT_EQ(DataSaved, !c.appends);
        if (c.appends) {
            // With the name gone, Save goes through Save As instead of writing over the file.
            ui_.CancelSaveFile();
            EXPECT_FALSE(SaveCurrentData());
            EXPECT_EQ(ui_.CallsOf("SaveFile").size(), 1u);
        }
        EXPECT_EQ(ReadBytes(original), bytes);
    }

    // An exception that ends a join or an open after it changed the data set: the name goes as well.
    WriteBytes(Temp("many.dta"), ManyPointsText(150));
    const std::vector<std::pair<const char*, std::function<void()>>> reads = {
        {"join",
         [&] {
             ui_.AnswerOpenFile(Temp("many.dta"));
             JoinDataFileDialog();
         }},
        {"open", [&] { OpenDataFile(Temp("many.dta")); }},
    };
    for (const auto& [what, read] : reads) {
        SCOPED_TRACE(what);
        ui_.ClearCalls();
        SetDataSet("Current", {"a", "b", "c"}, {{1, 2, 3}, {4, 5, 6}});
        DataFileName = original;
        DataSaved = true;
        ui_.ThrowOnNext("Status", "window gone");
        EXPECT_THROW(read(), std::runtime_error);
        EXPECT_TRUE(LastReadChangedData);
        EXPECT_EQ(DataFileName, "");
        EXPECT_FALSE(DataSaved);
    }
    EXPECT_EQ(ReadBytes(original), bytes);
}

TEST_F(DataFileCommandsTest, JoinRefusesFewerThanTwoColumnsWhateverTheDataSetHolds)
{
    struct Case {
        const char* file;
        Names names;
        Rows rows;
    };
    // A column count of 0 joined onto the empty data set of start-up matched NC and was read as points.
    const std::vector<Case> cases = {
        {"join_zero_columns.dta", {}, {}},
        {"one_column.dta", {"a"}, {{1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ui_.ClearCalls();
        // An empty title with the case's columns; the first case is the empty data set with no
        // columns.
        SetDataSet("", c.names, c.rows);
        ui_.AnswerOpenFile(Fixture(c.file));
        EXPECT_FALSE(JoinDataFileDialog());
        EXPECT_EQ(Texts("Error"),
                  std::vector<std::string>{Fixture(c.file) + " is of the wrong type! It has too few data columns!"});
        // A refused join changes neither the column count nor the points.
        EXPECT_EQ(GlobalVars.NC, static_cast<int32_t>(c.names.size()));
        EXPECT_EQ(DataRows(), c.rows);
    }
}

// A file larger than the tables is read in part: the analysis range comes into the points read. A join,
// whole or failed, brings it into the points it leaves as well.
TEST_F(DataFileCommandsTest, APartialReadOrAJoinBringsTheRangeIntoTheData)
{
    // Tables for one point while decay.dta holds two: the open reads part of it and returns false,
    // and the range 0..0 becomes 1..1.
    ASSERT_TRUE(RecreateDataTables(1, 32));  // decay.dta holds two points
    GlobalVars.FirstPt = 0;
    GlobalVars.LastPt = 0;
    EXPECT_FALSE(OpenDataFile(Fixture("decay.dta")));
    EXPECT_EQ(GlobalVars.NPts, 1);
    EXPECT_EQ(GlobalVars.FirstPt, 1);
    EXPECT_EQ(GlobalVars.LastPt, 1);

    ASSERT_TRUE(RecreateDataTables(100, 32));
    struct Case {
        const char* file;
        int32_t First, Last, NewFirst, NewLast;
    };
    // Joining decay.dta onto two points leaves four: a range reaching past 4 or starting past it
    // becomes 1..4, while 2..3 already fits and stays; bad_number.dta appends one point, so
    // 1..999999 becomes 1..3.
    const Case cases[] = {
        {"decay.dta", 1, 999999, 1, 4},     {"decay.dta", 20, 50, 1, 4}, {"decay.dta", 2, 3, 2, 3},
        {"bad_number.dta", 1, 999999, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.First) + ".." + std::to_string(c.Last));
        SetDataSet("Current", {"a", "b", "c"}, {{1, 2, 3}, {4, 5, 6}});
        DataSaved = true;
        GlobalVars.FirstPt = c.First;
        GlobalVars.LastPt = c.Last;
        ui_.AnswerOpenFile(Fixture(c.file));
        JoinDataFileDialog();
        EXPECT_EQ(GlobalVars.FirstPt, c.NewFirst);
        EXPECT_EQ(GlobalVars.LastPt, c.NewLast);
    }
}

// Every read processes messages after its lines with the user's keys and clicks held back and the read known
// to be running (the window refuses a posted command then), from before its first line to its end, also when
// it fails or an exception ends it; afterwards input is taken again.
TEST_F(DataFileCommandsTest, NoUserInputIsTakenWhileAFileIsRead)
{
    // 250 points in native and comma form, the same data either way.
    WriteBytes(Temp("many.dta"), ManyPointsText(250));
    std::string csv = "Many\nX,Y,SigmaY\n";
    for (int i = 1; i <= 250; ++i) csv += std::to_string(i) + ",1,1\n";
    WriteBytes(Temp("many.csv"), csv);
    struct Case {
        const char* what;
        std::function<bool()> read;
        bool throws;
    };
    const std::vector<Case> cases = {
        {"open", [&] { return OpenDataFile(Temp("many.dta")); }, false},
        {"open csv", [&] { return OpenDataFile(Temp("many.csv")); }, false},
        {"import", [&] { return ImportTextDataFile(Temp("many.csv"), ',', '"', '.'); }, false},
        {"join",
         [&] {
             ui_.AnswerOpenFile(Temp("many.dta"));
             return JoinDataFileDialog();
         },
         false},
        {"failing open", [&] { return OpenDataFile(Fixture("bad_number.dta")); }, false},
        {"throwing open",
         [&] {
             ui_.ThrowOnNext("Status", "window gone");
             return OpenDataFile(Temp("many.dta"));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDataSet("Current", {"a", "b", "c"}, {{1, 2, 3}});
        DataSaved = true;
        int outsideRead = 0;
        // Counts message processing done while no read is known to be running; it must stay 0.
        ui_.OnProcessMessages([&] { outsideRead += DataFileReadRunning() ? 0 : 1; });
        const int processed = ui_.ProcessMessagesCount();
        const int withInput = ui_.ProcessMessagesWithInputCount();
        if (c.throws)
            EXPECT_THROW(c.read(), std::runtime_error);
        else
            c.read();
        // Every read processes messages at least twice, yet none of those calls may take user
        // input.
        EXPECT_GE(ui_.ProcessMessagesCount() - processed, 2);
        EXPECT_EQ(ui_.ProcessMessagesWithInputCount(), withInput);
        EXPECT_EQ(outsideRead, 0);
        // The exclusion depth is back to 0 after each read, including the one ended by an
        // exception.
        EXPECT_EQ(ui_.UserInputExcludedDepth(), 0);
        EXPECT_FALSE(DataFileReadRunning());
    }
    // Removes the hook, which captures locals of this test.
    ui_.OnProcessMessages({});
}

TEST_F(DataFileCommandsTest, JoinStopsAtTheCapacity)
{
    // Room for ten points; eight plus decay.dta's two fill it exactly, so the join succeeds.
    ASSERT_TRUE(RecreateDataTables(10, 32));
    Rows rows;
    for (int i = 1; i <= 8; ++i) rows.push_back({Extended(i), 0, 1});
    SetDataSet("Current", {"a", "b", "c"}, rows);
    ui_.AnswerOpenFile(Fixture("decay.dta"));
    EXPECT_TRUE(JoinDataFileDialog());  // exactly full
    EXPECT_EQ(GlobalVars.NPts, 10);

    // With nine points only one of the two fits: NPts reaches 10, the join returns false and the
    // too-many-points message is shown.
    GlobalVars.NPts = 9;
    ui_.AnswerOpenFile(Fixture("decay.dta"));
    EXPECT_FALSE(JoinDataFileDialog());
    EXPECT_EQ(GlobalVars.NPts, 10);
    EXPECT_EQ(Texts("Error"),
              std::vector<std::string>{Fixture("decay.dta")
                                       + " has too many data points! Only part of the data was retrieved.\r\nUse the "
                                         "'Preferences' menu selection to\r\nincrease the maximum number of data points."});
}

}  // namespace
}  // namespace kx
