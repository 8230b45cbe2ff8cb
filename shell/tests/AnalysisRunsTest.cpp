// The Analyze command and its runs on the main window, with the Basic library loaded (function 1, a
// first-order exponential with one background term, nonlinear; function 11, a polynomial, linear), data-set
// and configuration files written into a temporary folder and the fit either the real one or a script.

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DataFileCommands.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "fitting/HostTable.h"
#include "fitting/ModuleHost.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "fitting/tests/FitTestSupport.h"
#include "shell/InterfaceUtils.h"
#include "shell/MessageBoxes.h"
#include "shell/QtHostUi.h"
#include "shell/QvrDlgStatus.h"
#include "shell/QvrStatusLine.h"
#include "shell/tests/FunctionOneSetup.h"
#include "shell/tests/MainFormTestSupport.h"
#include "shell/tests/QueuedInput.h"

namespace kx::testing {
namespace {

std::string ReadAll(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& Path, const std::string& Text)
{
    std::ofstream out(Path, std::ios::binary);
    out << Text;
}

// The lines of a file after its first Skip lines.
std::vector<std::string> LinesAfter(const std::string& Path, size_t Skip)
{
    std::vector<std::string> lines = ReadTextLines(Path);
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(Skip, lines.size())));
    return lines;
}

// Answers the boxes in turn with the given results and records them.
class AnsweredBoxes {
public:
    explicit AnsweredBoxes(std::vector<int32_t> Answers)
        : FAnswers(std::move(Answers)), FGuard(Responders().MsgBox, [this](const MsgBoxRequest& Request) {
              FRequests.push_back(Request);
              return FRequests.size() <= FAnswers.size() ? FAnswers[FRequests.size() - 1] : mrCancel;
          })
    {
    }
    const std::vector<MsgBoxRequest>& Requests() const { return FRequests; }

private:
    std::vector<int32_t> FAnswers;
    std::vector<MsgBoxRequest> FRequests;
    ResponderGuard<MsgBoxResponder> FGuard;
};

// Answers every real message box that comes up as the user does, through the window system (Answer queues
// a key or a click), and records its texts.
class UserAnswersBoxes {
public:
    explicit UserAnswersBoxes(std::function<void(KxMessageBox&)> Answer) : FRealBoxes(Responders().MsgBox, {})
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this, Answer = std::move(Answer)] {
            auto* box = qobject_cast<KxMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box == FAnswered) return;
            FAnswered = box;
            FTexts.push_back(box->text());
            Answer(*box);
        });
        FTimer.start();
    }
    const std::vector<QString>& Texts() const { return FTexts; }

private:
    ResponderGuard<MsgBoxResponder> FRealBoxes;
    QTimer FTimer;
    QPointer<KxMessageBox> FAnswered;
    std::vector<QString> FTexts;
};

class AnalysisRuns : public MainFormFixture {
protected:
    void SetUp() override
    {
        SetHostUi(&Host);
        StartupModuleHost();
        ModuleFolder = std::filesystem::path(KX_MDUL001).parent_path().string() + "/";
        LoadFtnModules();
        ASSERT_GE(FindFtnModule(1), 0);
        Folder = Dir.path().toStdString();
        UseFunction1();
        MonteCarlo_DataPathName = Folder;
        MonteCarlo_BaseDataFileName = "base";
        MonteCarlo_DataSetNum_First = 1;
        MonteCarlo_DataSetNum_Last = 3;
        MonteCarlo_ResultsDataSet_FileName = Folder + "/MC_Results.dta";
        MonteCarlo_ResultsDataSet_Title = "MC";
        MultiFit_Configs_FileName = Folder + "/Configs.fmc";
        MultiFit_ResultsDataSet_FileName = Folder + "/MF_Results.tdf";
        MultiFit_ResultsDataSet_Title = "MF";
        MFConfigNumberFirst = 1;
        MFConfigNumberLast = 50000;
        UseAllDataInFit = true;
        MainFormCommandHooks().GenerateReport = [this] { ++Reports; };
    }
    void TearDown() override
    {
        MainFormCommandHooks().GenerateReport = {};
        Form.reset();
        RunDeferredDeletes();
        UnloadFtnModules();
        ShutdownModuleHost();
        SetHostUi(nullptr);
    }

    // A data set of function 1 (10 exp(-0.5 X) + 1) with a small offset that differs per set; Y3, when given,
    // is the text of the third point's Y.
    void WriteDataSet(const std::string& Name, int32_t Seed, const char* Y3 = nullptr)
    {
        std::string text = "3\r\nT\r\nX\r\nY\r\nSigmaY\r\n";
        for (int i = 0; i < 20; ++i) {
            const double x = i * 0.5;
            const double y = 10 * std::exp(-0.5 * x) + 1 + 0.01 * std::sin(i * (Seed + 1));
            text += std::to_string(x) + " " + (i == 2 && Y3 != nullptr ? Y3 : std::to_string(y)) + " 1\r\n";
        }
        WriteAll(Folder + "/" + Name, text);
    }

    // The window with the real data reader and estimates and a fit that is the real one unless Script is
    // set; every fit is recorded.
    TKxMainForm& MakeRunWindow()
    {
        TMainFormHooks hooks = Hooks();
        hooks.OpenDataFile = [this](const QString& Name) {
            Events.push_back("Open " + Name.toStdString());
            return kx::OpenDataFile(Name.toStdString());
        };
        hooks.ConfirmSaveCurrentData = [this] {
            Events.push_back("ConfirmSave");
            return kx::ConfirmSaveCurrentData();
        };
        hooks.FtnAutoEstimates = kx::FtnAutoEstimates;
        hooks.RunFit = [this](TDynamic2DArray* X, TDynamic2DArray* Y, TDynamic2DArray* S, TVarExtValues P,
                              TVarExtValues PDev, bool Constrain, TExtValues PLL, TExtValues PUL, Extended& Chi,
                              Extended& Variance, Extended Q, int32_t& Iterations, TExtValues K, int32_t NTerms,
                              int32_t First, int32_t Last, int32_t NPts, int32_t Weighting, int32_t MaxIters,
                              int32_t Method, bool Show) {
            ++FitCalls;
            ShowFlags.push_back(Show);
            StartP.push_back(P[0]);
            if (Script) return Script(FitCalls);
            return kx::RunFit(X, Y, S, P, PDev, Constrain, PLL, PUL, Chi, Variance, Q, Iterations, K, NTerms, First,
                              Last, NPts, Weighting, MaxIters, Method, Show);
        };
        Form = std::make_unique<TKxMainForm>(hooks);
        Form->show();
        return *Form;
    }

    // A scripted fit that succeeds with P = 2.5, deviations 0.125, variance 6.25 and 9 iterations.
    static bool ScriptedSuccess()
    {
        kxl_global_vars& g = GlobalVars;
        for (int32_t i = 0; i < g.NTerms; ++i) {
            g.P[i] = 2.5L;
            g.PDev[i] = 0.125L;
        }
        FitVariance = 6.25L;
        FitIterations = 9;
        return true;
    }

    // The run has ended on every way out: no dialog, flags clear, status line empty, nothing locked.
    void ExpectEndedClean() const
    {
        EXPECT_EQ(RunStatusDlg.data(), nullptr);
        EXPECT_FALSE(MonteCarloRunning);
        EXPECT_FALSE(MultiFitRunning);
        EXPECT_FALSE(AnalyzeRunning);
        EXPECT_TRUE(Form->StatusLine->Caption().isEmpty());
        EXPECT_EQ(Form->StatusLine->Bar(1)->value(), 0);
        EXPECT_EQ(Form->StatusLine->Bar(2)->value(), 0);
        EXPECT_FALSE(CommandsLocked());
    }

    int OpenCount() const
    {
        return static_cast<int>(std::count_if(Events.begin(), Events.end(), [](const std::string& e) {
            return e.starts_with("Open ");
        }));
    }

    QtHostUi Host;
    std::string Folder;
    std::function<bool(int Call)> Script;
    int FitCalls = 0;
    int Reports = 0;
    std::vector<bool> ShowFlags;
    std::vector<Extended> StartP;
};

// ---- Monte Carlo ----

TEST_F(AnalysisRuns, MonteCarloFitsEverySetFromTheSameStartAndLoadsTheResults)
{
    WriteDataSet("base0000001.dta", 1);
    WriteDataSet("base0000002.dta", 2);
    WriteDataSet("base3.dta", 3);  // found by the width search
    MonteCarlo_ResultsDataSet_FileName = Folder + "/MC_Results.DTA";
    AnalysisType = 1;
    TKxMainForm& form = MakeRunWindow();
    std::vector<int> progress;
    form.StatusLine->Bar(2)->reset();
    QObject::connect(form.StatusLine->Bar(2), &QProgressBar::valueChanged, &form,
                     [&](int Value) { progress.push_back(Value); });
    ScriptedMsgBoxes boxes;
    EXPECT_TRUE(form.ExecuteCommand(2053));

    EXPECT_TRUE(boxes.Requests().empty());
    EXPECT_EQ(FitCalls, 3);
    EXPECT_EQ(ShowFlags, std::vector<bool>(3, false));
    EXPECT_EQ(StartP, std::vector<Extended>(3, 11));  // every set starts from the saved parameters
    const std::string results = Folder + "/MC_Results.dta";
    EXPECT_EQ(ReadTextLines(results, 1), std::vector<std::string>{"9"});  // 2 NTerms + 3
    const std::vector<std::string> rows = LinesAfter(results, 11);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(rows[i].starts_with(std::to_string(i + 1) + " ")) << rows[i];
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 66, 0}));
    // The results are the data set now, under the name as written.
    EXPECT_EQ(DataFileName, results);
    EXPECT_EQ(form.dfsMRUFileList1->First().toStdString(), results);
    EXPECT_EQ(GlobalVars.NPts, 3);
    EXPECT_TRUE(DataSaved);
    EXPECT_EQ(DataFolder, Folder + "/");
    EXPECT_NE(PgData.data(), nullptr);
    ExpectEndedClean();
}

TEST_F(AnalysisRuns, MonteCarloCancelOrExitFinishesTheCurrentSetThenStops)
{
    for (const bool exitCommand : {false, true}) {
        SCOPED_TRACE(exitCommand ? "Exit" : "Cancel");
        for (int n = 1; n <= 3; ++n) WriteDataSet("base000000" + std::to_string(n) + ".dta", n);
        std::filesystem::remove(MonteCarlo_ResultsDataSet_FileName);
        AnalysisType = 1;
        FitCalls = 0;
        Events.clear();
        TKxMainForm& form = MakeRunWindow();
        Script = [&](int Call) {
            if (Call == 2) {
                if (exitCommand)
                    QueueClose(form);  // the close box goes through Exit's rule
                else
                    QueueClick(*RunStatusDlg->btnCancel, RunStatusDlg->btnCancel->rect().center());
            }
            return ScriptedSuccess();
        };
        ScriptedMsgBoxes boxes;
        form.ExecuteCommand(2053);
        EXPECT_EQ(FitCalls, 2);
        EXPECT_EQ(LinesAfter(MonteCarlo_ResultsDataSet_FileName, 11).size(), 2u);  // the second set is saved
        EXPECT_EQ(DataFileName, MonteCarlo_ResultsDataSet_FileName);
        EXPECT_TRUE(boxes.Requests().empty());
        ExpectEndedClean();
        EXPECT_TRUE(form.isVisible());
        if (exitCommand) {
            // Exit stopped the run only (the one unsaved-data question is the run's own, before its first
            // set); the next one closes the window.
            EXPECT_EQ(std::count(Events.begin(), Events.end(), "ConfirmSave"), 1);
            EXPECT_EQ(Events.front(), "ConfirmSave");
            form.ExecuteCommand(2136);
            EXPECT_FALSE(form.isVisible());
        }
        Script = {};
        Form.reset();
        RunDeferredDeletes();
    }
}

// A report after a fit that fails once the user has cancelled the run (the word processor given up at that
// Cancel) is shown, and the run ends as the Cancel ends it, with its results loaded; a report that fails
// otherwise ends the run as any failure outside the fit does, without them.
TEST_F(AnalysisRuns, AReportThatFailsAfterTheRunsCancelEndsTheRunAsTheCancelDoes)
{
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "not cancelled");
        for (int n = 1; n <= 3; ++n) WriteDataSet("base000000" + std::to_string(n) + ".dta", n);
        std::filesystem::remove(MonteCarlo_ResultsDataSet_FileName);
        DataFileName.clear();
        AnalysisType = 1;
        GenerateReportAfterFit = true;
        FitCalls = 0;
        Reports = 0;
        TKxMainForm& form = MakeRunWindow();
        Script = [](int) { return ScriptedSuccess(); };
        MainFormCommandHooks().GenerateReport = [&] {
            if (++Reports < 2) return;
            if (cancelled) RunStatusDlg->Cancelled = true;
            throw std::runtime_error("The word processor did not answer and was given up.");
        };
        ScriptedMsgBoxes boxes;
        form.ExecuteCommand(2053);
        EXPECT_EQ(FitCalls, 2);
        EXPECT_EQ(Reports, 2);
        EXPECT_EQ(LinesAfter(MonteCarlo_ResultsDataSet_FileName, 11).size(), 2u);
        EXPECT_EQ(DataFileName == MonteCarlo_ResultsDataSet_FileName, cancelled);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
        EXPECT_EQ(boxes.Requests()[0].Text,
                  QStringLiteral("The word processor did not answer and was given up."));
        ExpectEndedClean();
        Script = {};
        Form.reset();
        RunDeferredDeletes();
    }
    GenerateReportAfterFit = false;
}

// The results are written under the ".dta" form of the set name: that file is the one asked about, also when
// the name was set with another extension.
TEST_F(AnalysisRuns, MonteCarloResultsFileQuestions)
{
    const std::string name = Folder + "/MC_Results.dta";
    const QString append = QString::fromStdString("Append results to: " + name + "?");
    const QString overwrite = QString::fromStdString("Overwrite results file: " + name + "?");
    const QString columns = QString::fromStdString("Number of data colums in the results file is different\r\nfrom the "
                                                   "number of columns that will be in the results.\r\nOverwrite the "
                                                   "results file: " + name + "?");
    struct Box {
        const char* Caption;
        QString Text;
        TMsgDlgButtons Buttons;
        int32_t Default;
    };
    const Box verifyAppend{"Verify", append, mbYes | mbNo | mbCancel, mrYes};
    const Box confirmOverwrite{"Confirm", overwrite, mbYes | mbNo, mrNo};
    const Box confirmColumns{"Confirm", columns, mbYes | mbNo, mrNo};
    struct Case {
        const char* Existing;
        std::vector<int32_t> Answers;
        std::vector<Box> Boxes;
        bool Result;
        bool Replaced;
    };
    const Case cases[] = {
        {"9\r\nold\r\n", {mrYes}, {verifyAppend}, true, false},
        {"9\r\nold\r\n", {mrNo, mrNo}, {verifyAppend, confirmOverwrite}, false, false},
        {"9\r\nold\r\n", {mrNo, mrYes}, {verifyAppend, confirmOverwrite}, true, true},
        {"9\r\nold\r\n", {mrCancel}, {verifyAppend}, false, false},
        {"5\r\nold\r\n", {mrNo}, {confirmColumns}, false, false},
        {"", {mrYes}, {confirmColumns}, true, true},   // an empty file has no column count
        {"x\r\n", {mrNo}, {confirmColumns}, false, false},
        {nullptr, {}, {}, true, true},                  // no file: created without a question
    };
    TKxMainForm& form = MakeRunWindow();
    for (const std::string& given : {name, Folder + "/MC_Results.txt"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(given + ": " + (c.Existing == nullptr ? "none" : c.Existing));
            MonteCarlo_ResultsDataSet_FileName = given;
            std::filesystem::remove(name);
            if (c.Existing != nullptr) WriteAll(name, c.Existing);
            AnsweredBoxes boxes(c.Answers);
            EXPECT_EQ(form.PrepareMCResultsFile(), c.Result);
            EXPECT_EQ(MonteCarlo_ResultsDataSet_FileName, name);
            ASSERT_EQ(boxes.Requests().size(), c.Boxes.size());
            for (size_t i = 0; i < c.Boxes.size(); ++i) {
                EXPECT_EQ(boxes.Requests()[i].Caption, QString::fromLatin1(c.Boxes[i].Caption));
                EXPECT_EQ(boxes.Requests()[i].Text, c.Boxes[i].Text);
                EXPECT_EQ(boxes.Requests()[i].Buttons, c.Boxes[i].Buttons);
                EXPECT_EQ(boxes.Requests()[i].DefaultResult, c.Boxes[i].Default);
            }
            if (c.Replaced)
                EXPECT_TRUE(ReadAll(name).starts_with("9\r\nMC\r\nFile#\r\n"));
            else
                EXPECT_EQ(ReadAll(name), c.Existing);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(Folder + "/MC_Results.txt"));
}

// The results go to a .dta file whatever extension the name was given: an existing .dta file is asked about
// like any other, and the run takes the .dta name.
TEST_F(AnalysisRuns, MonteCarloResultsNamedOtherThanDtaAskBeforeReplacingTheDtaFile)
{
    const std::string dta = Folder + "/MC_Results.dta";
    WriteAll(dta, "9\r\nold\r\n");
    MonteCarlo_ResultsDataSet_FileName = Folder + "/MC_Results.txt";
    TKxMainForm& form = MakeRunWindow();
    AnsweredBoxes boxes({mrCancel});
    EXPECT_FALSE(form.PrepareMCResultsFile());
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Text, QString::fromStdString("Append results to: " + dta + "?"));
    EXPECT_EQ(ReadAll(dta), "9\r\nold\r\n");
    EXPECT_EQ(MonteCarlo_ResultsDataSet_FileName, dta);
    EXPECT_FALSE(std::filesystem::exists(Folder + "/MC_Results.txt"));
}

TEST_F(AnalysisRuns, MonteCarloAsksOnceAboutUnsavedDataBeforeItsFirstSet)
{
    WriteDataSet("base0000001.dta", 1);
    WriteDataSet("base0000002.dta", 2);
    WriteDataSet("mine.dta", 7);
    MonteCarlo_DataSetNum_Last = 2;
    AnalysisType = 1;
    const std::string mine = Folder + "/mine.dta";
    const QString question = QStringLiteral("Current data not saved!\r\nSave it?");
    for (const int32_t answer : {mrCancel, mrNo}) {
        SCOPED_TRACE(answer);
        std::filesystem::remove(MonteCarlo_ResultsDataSet_FileName);
        DataSaved = true;  // the edit of the previous pass is dropped without a question
        ASSERT_TRUE(kx::OpenDataFile(mine));
        DataFileName = mine;
        SetY(3, 99);  // an edit not saved
        DataSaved = false;
        Events.clear();
        FitCalls = 0;
        TKxMainForm& form = MakeRunWindow();
        AnsweredBoxes boxes({answer});
        form.ExecuteCommand(2053);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Text, question);
        ASSERT_FALSE(Events.empty());
        EXPECT_EQ(Events.front(), "ConfirmSave");
        if (answer == mrCancel) {
            EXPECT_EQ(OpenCount(), 0);
            EXPECT_EQ(FitCalls, 0);
            EXPECT_FALSE(std::filesystem::exists(MonteCarlo_ResultsDataSet_FileName));
            EXPECT_EQ(DataFileName, mine);
            EXPECT_FALSE(DataSaved);
            EXPECT_EQ(GetY(3), 99);
        } else {
            EXPECT_EQ(FitCalls, 2);
            EXPECT_EQ(LinesAfter(MonteCarlo_ResultsDataSet_FileName, 11).size(), 2u);
            EXPECT_EQ(DataFileName, MonteCarlo_ResultsDataSet_FileName);
        }
        ExpectEndedClean();
        Form.reset();
        RunDeferredDeletes();
    }
}

// The unsaved-data question comes after the results-file questions and before the results file is written:
// a run that does not start (Cancel there, or Yes and a save that fails or whose dialog is cancelled) leaves
// the file byte for byte as it was and creates none; a run that starts writes the header first.
TEST_F(AnalysisRuns, MonteCarloResultsFileIsWrittenOnlyWhenTheRunStarts)
{
    for (int n = 1; n <= 3; ++n) WriteDataSet("base000000" + std::to_string(n) + ".dta", n);
    WriteDataSet("mine.dta", 7);
    const std::string mine = Folder + "/mine.dta";
    const std::string name = MonteCarlo_ResultsDataSet_FileName;
    std::string twentyRows = "9\r\nMC\r\n";
    for (int i = 1; i <= 20; ++i) twentyRows += std::to_string(i) + " 10 0.5 1 0.1 0.01 0.1 0.01 7\r\n";
    const std::string otherColumns = "3\r\nMine\r\nX\r\nY\r\nSigmaY\r\n1 2 1\r\n";
    struct File {
        const char* Name;
        const std::string* Existing;   // nullptr: no file
        std::vector<int32_t> Answers;  // to the results-file questions
    };
    const File files[] = {
        {"20 rows, overwrite", &twentyRows, {mrNo, mrYes}},
        {"other column count, overwrite", &otherColumns, {mrYes}},
        {"no file", nullptr, {}},
    };
    enum class Save { Cancel, Fails, DialogCancelled, No };
    const std::pair<Save, const char*> saves[] = {{Save::Cancel, "Cancel"},
                                                  {Save::Fails, "Yes, the save fails"},
                                                  {Save::DialogCancelled, "Yes, the save dialog cancelled"},
                                                  {Save::No, "No"}};
    AnalysisType = 1;
    Script = [](int) { return ScriptedSuccess(); };
    const ResponderGuard<FileDialogResponder> saveDialog(Responders().FileDialog,
                                                         [](FileDialogCall&) { return false; });
    for (const File& f : files) {
        for (const auto& [save, saveName] : saves) {
            SCOPED_TRACE(std::string(f.Name) + "; " + saveName);
            std::filesystem::remove(name);
            if (f.Existing != nullptr) WriteAll(name, *f.Existing);
            DataSaved = true;
            ASSERT_TRUE(kx::OpenDataFile(mine));
            // The name decides how Yes saves: into a folder that is gone, or through the save dialog.
            DataFileName = mine;
            if (save == Save::Fails) DataFileName = Folder + "/gone/mine.dta";
            if (save == Save::DialogCancelled) DataFileName.clear();
            SetY(3, 99);  // an edit not saved
            DataSaved = false;
            FitCalls = 0;
            std::vector<int32_t> answers = f.Answers;
            answers.push_back(save == Save::Cancel ? mrCancel : save == Save::No ? mrNo : mrYes);
            TKxMainForm& form = MakeRunWindow();
            AnsweredBoxes boxes(answers);
            form.ExecuteCommand(2053);
            ASSERT_GT(boxes.Requests().size(), f.Answers.size());
            EXPECT_EQ(boxes.Requests()[f.Answers.size()].Text,
                      QStringLiteral("Current data not saved!\r\nSave it?"));
            if (save == Save::No) {
                EXPECT_EQ(FitCalls, 3);
                EXPECT_TRUE(ReadAll(name).starts_with("9\r\nMC\r\nFile#\r\n"));
                EXPECT_EQ(LinesAfter(name, 11).size(), 3u);
            } else {
                EXPECT_EQ(FitCalls, 0);
                if (f.Existing != nullptr)
                    EXPECT_EQ(ReadAll(name), *f.Existing);
                else
                    EXPECT_FALSE(std::filesystem::exists(name));
                EXPECT_FALSE(DataSaved);
                EXPECT_EQ(GetY(3), 99);
            }
            ExpectEndedClean();
            Form.reset();
            RunDeferredDeletes();
        }
    }
    Script = {};
}

// A range without one existing set says so once and keeps the data set; a single set present is fitted and
// loaded without a word about the missing ones.
TEST_F(AnalysisRuns, MonteCarloThatFindsNoDataSetSaysSoAndKeepsTheData)
{
    WriteDataSet("mine.dta", 7);
    const std::string mine = Folder + "/mine.dta";
    AnalysisType = 1;
    for (const bool secondPresent : {false, true}) {
        SCOPED_TRACE(secondPresent ? "set 2 present" : "no set");
        std::filesystem::remove(MonteCarlo_ResultsDataSet_FileName);
        if (secondPresent) WriteDataSet("base0000002.dta", 2);
        ASSERT_TRUE(kx::OpenDataFile(mine));
        DataFileName = mine;
        const Extended y3 = GetY(3);
        FitCalls = 0;
        TKxMainForm& form = MakeRunWindow();
        ScriptedMsgBoxes boxes;
        form.ExecuteCommand(2053);
        if (secondPresent) {
            EXPECT_TRUE(boxes.Requests().empty());
            EXPECT_EQ(FitCalls, 1);
            EXPECT_EQ(LinesAfter(MonteCarlo_ResultsDataSet_FileName, 11).size(), 1u);
            EXPECT_EQ(DataFileName, MonteCarlo_ResultsDataSet_FileName);
        } else {
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
            EXPECT_TRUE(boxes.Requests()[0].Text.contains(QString::fromStdString(Folder + "/base0000001.dta")))
                << boxes.Requests()[0].Text.toStdString();
            EXPECT_EQ(FitCalls, 0);
            EXPECT_EQ(DataFileName, mine);
            EXPECT_EQ(GlobalVars.NPts, 20);
            EXPECT_EQ(GetY(3), y3);
        }
        ExpectEndedClean();
        Form.reset();
        RunDeferredDeletes();
    }
}

TEST_F(AnalysisRuns, MonteCarloDataSetThatCannotBeReadEndsTheRunCleanly)
{
    WriteDataSet("base0000001.dta", 1);
    std::filesystem::create_directory(Folder + "/base0000002.dta");
    WriteDataSet("base0000003.dta", 3);
    AnalysisType = 1;
    TKxMainForm& form = MakeRunWindow();
    ScriptedMsgBoxes boxes;
    form.ExecuteCommand(2053);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
    EXPECT_TRUE(boxes.Requests()[0].Text.contains(QStringLiteral("base0000002.dta"))) << boxes.Requests()[0].Text.toStdString();
    EXPECT_EQ(FitCalls, 1);
    EXPECT_EQ(LinesAfter(MonteCarlo_ResultsDataSet_FileName, 11).size(), 1u);
    EXPECT_NE(DataFileName, MonteCarlo_ResultsDataSet_FileName);  // no results loaded
    ExpectEndedClean();
}

// A run that ends by an error loads no results: the data set is the last set read and is named after it, so
// that a Save after an edit writes that set's file and never the file that was open before the run.
TEST_F(AnalysisRuns, MonteCarloEndedByAnErrorNamesTheDataSetAfterTheLastSetRead)
{
    for (int n = 1; n <= 3; ++n) WriteDataSet("base000000" + std::to_string(n) + ".dta", n);
    WriteDataSet("mine.dta", 7);
    const std::string mine = Folder + "/mine.dta";
    const std::string set2 = Folder + "/base0000002.dta";
    ASSERT_TRUE(kx::OpenDataFile(mine));
    DataFileName = mine;
    SetY(1, 5);  // an edit that tells the file from the sets
    ASSERT_TRUE(SaveCurrentData());
    const std::string mineBefore = ReadAll(mine);
    AnalysisType = 1;
    TKxMainForm& form = MakeRunWindow();
    Script = [&](int Call) {
        // The results file cannot be written from the second set on.
        if (Call == 2) {
            std::filesystem::remove(MonteCarlo_ResultsDataSet_FileName);
            std::filesystem::create_directory(MonteCarlo_ResultsDataSet_FileName);
        }
        return ScriptedSuccess();
    };
    ScriptedMsgBoxes boxes;
    form.ExecuteCommand(2053);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(FitCalls, 2);
    ExpectEndedClean();
    EXPECT_EQ(DataFileName, set2);
    EXPECT_TRUE(DataSaved);
    EXPECT_TRUE(form.windowTitle().contains(QString::fromStdString(set2))) << form.windowTitle().toStdString();

    SetY(1, 42);
    DataSaved = false;
    ASSERT_TRUE(SaveCurrentData());
    EXPECT_EQ(ReadAll(mine), mineBefore);
    ASSERT_TRUE(kx::OpenDataFile(set2));
    EXPECT_EQ(GetY(1), 42);
    EXPECT_EQ(GlobalVars.NPts, 20);
}

TEST_F(AnalysisRuns, AnExceptionWhileARunProcessesMessagesDropsOnlyThatFitsRow)
{
    for (int n = 1; n <= 3; ++n) WriteDataSet("base000000" + std::to_string(n) + ".dta", n);
    AnalysisType = 1;
    TKxMainForm& form = MakeRunWindow();
    Script = [&](int Call) {
        // A page fails while the run lets messages run after the second fit.
        if (Call == 2)
            QTimer::singleShot(0, &form, [] {
                try {
                    throw std::runtime_error("Page failed");
                } catch (...) {
                    HandleApplicationException(std::current_exception());
                }
            });
        return ScriptedSuccess();
    };
    ScriptedMsgBoxes boxes;
    form.ExecuteCommand(2053);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Page failed"));
    EXPECT_EQ(FitCalls, 3);
    EXPECT_EQ(OpenCount(), 4);  // three sets and the results, each once
    const std::vector<std::string> rows = LinesAfter(MonteCarlo_ResultsDataSet_FileName, 11);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].starts_with("1 "));
    EXPECT_TRUE(rows[1].starts_with("3 "));
    EXPECT_FALSE(FitAbortRequested);
    ExpectEndedClean();
}

// ---- single fit and the guard ----

TEST_F(AnalysisRuns, SingleFitResultAndTheReportAfterIt)
{
    struct Case {
        const char* Name;
        int Outcome;  // 1 succeeds, 0 fails, -1 throws
        bool Before;
        bool Report;
        bool After;
        int Reports;
    };
    const Case cases[] = {
        {"succeeds", 1, false, true, true, 1},
        {"fails", 0, true, true, false, 0},
        {"throws", -1, true, false, false, 0},  // the earlier success is not carried over
        {"throws after a failure", -1, false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TKxMainForm& form = MakeRunWindow();
        AnalysisType = 0;
        FitSucceeded = c.Before;
        GenerateReportAfterFit = c.Report;
        Reports = 0;
        FitCalls = 0;
        ShowFlags.clear();
        Script = [&](int) {
            if (c.Outcome < 0) {
                FitRunning = true;
                throw LibraryError("scripted");
            }
            return c.Outcome == 1 && ScriptedSuccess();
        };
        ScriptedMsgBoxes boxes;
        form.ExecuteCommand(2053);
        EXPECT_EQ(FitSucceeded, c.After);
        EXPECT_EQ(Reports, c.Reports);
        EXPECT_EQ(ShowFlags, std::vector<bool>{StatusDlgDisplayFitting});
        EXPECT_FALSE(FitRunning);  // cleaned up after the exception
        ASSERT_EQ(boxes.Requests().size(), c.Outcome < 0 ? 1u : 0u);
        if (c.Outcome < 0) {
            EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("scripted"));
        }
        EXPECT_EQ(form.PageControl1->tabText(form.PageControl1->currentIndex()), QStringLiteral("Fit"));
        EXPECT_FALSE(AnalyzeRunning);
        Form.reset();
        RunDeferredDeletes();
    }
}

// Data that the fit engine cannot take, a NaN or a Y whose square overflows, end the real fit by a
// floating-point fault. One box says so; the fit has failed also after an earlier success, so no report
// follows, and it leaves no results: the fit page shows no variance, iterations or deviations of the earlier
// fit beside the parameters of this one.
TEST_F(AnalysisRuns, AFitThatFailsOnItsDataSaysSoOnceAndLeavesNoResults)
{
    struct Case {
        const char* Name;
        Extended Y3;
        const char* Error;
    };
    const Case cases[] = {
        {"NaN", std::numeric_limits<Extended>::quiet_NaN(), "Invalid floating point operation"},
        {"1E4901", 1e4901L, "Floating point overflow"},
    };
    WriteDataSet("one.dta", 1);
    AnalysisType = 0;
    GenerateReportAfterFit = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        UseFunction1();
        ASSERT_TRUE(kx::OpenDataFile(Folder + "/one.dta"));
        Reports = 0;
        TKxMainForm& form = MakeRunWindow();
        ScriptedMsgBoxes boxes;
        form.ExecuteCommand(2053);
        ASSERT_TRUE(FitSucceeded);
        ASSERT_GT(FitVariance, 0);
        ASSERT_EQ(Reports, 1);
        SetY(3, c.Y3);  // as the grid takes it
        form.ExecuteCommand(2053);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
        EXPECT_EQ(boxes.Requests()[0].Text.toStdString(), c.Error);
        EXPECT_FALSE(FitSucceeded);
        EXPECT_EQ(Reports, 1);
        EXPECT_EQ(FitVariance, 0);
        EXPECT_EQ(ChiSquare, 0);
        EXPECT_EQ(FitIterations, 0);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(GlobalVars.PDev[j], 0) << j;
        EXPECT_FALSE(FitRunning);
        EXPECT_FALSE(AnalyzeRunning);
        Form.reset();
        RunDeferredDeletes();
    }
    GenerateReportAfterFit = false;
}

// The same inside a Monte Carlo run, the value read from the second set's file: the run ends at that set as
// after any fit exception, with the error said once, the first set's row kept and no results loaded.
TEST_F(AnalysisRuns, AMonteCarloSetThatTheFitCannotTakeEndsTheRunWithItsError)
{
    struct Case {
        const char* Y3;
        const char* Error;
    };
    const Case cases[] = {{"nan", "Invalid floating point operation"}, {"1E4901", "Floating point overflow"}};
    AnalysisType = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Y3);
        WriteDataSet("base0000001.dta", 1);
        WriteDataSet("base0000002.dta", 2, c.Y3);
        WriteDataSet("base0000003.dta", 3);
        std::filesystem::remove(MonteCarlo_ResultsDataSet_FileName);
        FitCalls = 0;
        TKxMainForm& form = MakeRunWindow();
        ScriptedMsgBoxes boxes;
        form.ExecuteCommand(2053);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
        EXPECT_EQ(boxes.Requests()[0].Text.toStdString(), c.Error);
        EXPECT_EQ(FitCalls, 2);
        EXPECT_FALSE(FitSucceeded);  // the first set's success is not carried over
        EXPECT_EQ(FitVariance, 0);
        EXPECT_EQ(LinesAfter(MonteCarlo_ResultsDataSet_FileName, 11).size(), 1u);
        EXPECT_EQ(DataFileName, Folder + "/base0000002.dta");
        ExpectEndedClean();
        Form.reset();
        RunDeferredDeletes();
    }
}

// A library error reaches the user as the fit-error notice, which the window gets from its queue, and as the
// exception that ends the fit. It is shown once whichever comes first: the notice delivered by the fit's
// clean-up, inside the exception's box or after it, and the notices of a model error that the model call
// has shown before raising it.
TEST_F(AnalysisRuns, ALibraryErrorThatEndsAFitIsShownOnceWhicheverWayComesFirst)
{
    AddTestModule();
    WriteDataSet("one.dta", 1);
    const std::string text = "Function 500: domain error";
    enum class Way { NoticeInCleanUp, NoticeInBox, NoticeAfterBox, ModelCall };
    struct Case {
        const char* Name;
        Way How;
    };
    const Case cases[] = {{"notice in the clean-up", Way::NoticeInCleanUp},
                          {"notice inside the box", Way::NoticeInBox},
                          {"notice after the box", Way::NoticeAfterBox},
                          {"model call", Way::ModelCall}};
    AnalysisType = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        UseFunction1();
        ASSERT_TRUE(kx::OpenDataFile(Folder + "/one.dta"));
        SetWstr(GlobalVars.LibErrorMsg, text);
        FitSucceeded = true;
        // The clean-up lets the queued notice run while the event loop may run; a clock that stands still
        // after one pass keeps it queued.
        if (c.How == Way::NoticeInCleanUp)
            Host.SetClock(
                [now = int64_t{1} << 40]() mutable { return now += QtHostUi::ProcessMessagesInterval; });
        else
            Host.SetClock([] { return int64_t{1} << 40; });
        Ui().ProcessMessages();
        TKxMainForm& form = MakeRunWindow();
        if (c.How == Way::ModelCall) {
            // A module that turns the host's error into its library error, as the ABI has it.
            GlobalVars.FtnNum = TestFtnFirst;
            TestModels::model = [](int32_t, const Extended*, Extended*) {
                HostTable().RaiseLibraryError();
                GlobalVars.HostError = 0;
                GlobalVars.LibError = 1;
                return Extended(0);
            };
        } else {
            Script = [](int) -> bool { RaiseLibraryError(); };
        }
        std::vector<std::string> shown;
        const ResponderGuard<MsgBoxResponder> boxes(Responders().MsgBox, [&](const MsgBoxRequest& Request) {
            shown.push_back(Request.Text.toStdString());
            if (c.How == Way::NoticeInBox) shell::AppProcessMessages();  // as the box's own loop runs
            return mrOk;
        });
        form.ExecuteCommand(2053);
        shell::AppProcessMessages();
        EXPECT_EQ(shown, std::vector<std::string>{text});
        EXPECT_FALSE(FitSucceeded);
        EXPECT_FALSE(FitRunning);
        TestModels::model = nullptr;
        Script = {};
        Form.reset();
        RunDeferredDeletes();
    }
    Host.SetClock({});
}

// Exit while a single fit runs (the real fit of a model whose 50th evaluation chooses Exit) or while Analyze
// refreshes the pages after a fit (a scripted one) stops the fit only; the next Exit asks about the data and
// closes the window.
TEST_F(AnalysisRuns, ExitDuringASingleFitKeepsTheWindowUntilAnalyzeHasReturned)
{
    AddTestModule();
    WriteDataSet("one.dta", 1);
    AnalysisType = 0;
    for (const bool realFit : {true, false}) {
        SCOPED_TRACE(realFit ? "fit" : "after the fit");
        UseFunction1();
        DataSaved = true;
        ASSERT_TRUE(kx::OpenDataFile(Folder + "/one.dta"));
        DataSaved = false;
        Events.clear();
        TKxMainForm& form = MakeRunWindow();
        int exits = 0;
        const auto exitOnce = [&] {
            if (exits++ == 0) form.ExecuteCommand(2136);
        };
        if (realFit) {
            GlobalVars.FtnNum = TestFtnFirst;
            TestModels::evaluations = 0;
            TestModels::model = [&](int32_t, const Extended* X, Extended* P) {
                if (TestModels::evaluations == 50) exitOnce();
                return P[0] * std::exp(-P[1] * X[0]) + P[2];
            };
        } else {
            Script = [&](int) {
                exitOnce();
                return ScriptedSuccess();
            };
        }
        ScriptedMsgBoxes boxes(mrNo);
        form.ExecuteCommand(2053);
        TestModels::model = nullptr;
        Script = {};
        EXPECT_EQ(exits, 1);
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(FitRunning);
        EXPECT_EQ(FitSucceeded, !realFit);  // the real fit stopped at its next poll
        if (realFit) {
            EXPECT_LT(TestModels::evaluations, 200);
        }
        EXPECT_EQ(std::count(Events.begin(), Events.end(), "ConfirmSave"), 0);
        EXPECT_TRUE(boxes.Requests().empty());
        form.ExecuteCommand(2136);
        EXPECT_EQ(boxes.Requests().size(), 1u);  // the unsaved-data question, answered No
        EXPECT_FALSE(form.isVisible());
        Form.reset();
        RunDeferredDeletes();
    }
}

// Cancel of the fit's status dialog, clicked while the real fit runs (its 50th model evaluation), stops the
// fit at its next poll.
TEST_F(AnalysisRuns, CancelClickedInTheFitsStatusDialogStopsTheFit)
{
    AddTestModule();
    WriteDataSet("one.dta", 1);
    ASSERT_TRUE(kx::OpenDataFile(Folder + "/one.dta"));
    AnalysisType = 0;
    StatusDlgDisplayFitting = true;
    // Every message-processing call of the fit runs the event loop: a clock far ahead of the real one that
    // the fixture's set-up may have run by, moving on by the interval at every call.
    Host.SetClock([now = int64_t{1} << 40]() mutable { return now += QtHostUi::ProcessMessagesInterval; });
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "Cancel clicked" : "no click");
        TKxMainForm& form = MakeRunWindow();
        GlobalVars.FtnNum = TestFtnFirst;
        TestModels::evaluations = 0;
        bool dialogSeen = false;
        TestModels::model = [&](int32_t, const Extended* X, Extended* P) {
            if (TestModels::evaluations == 50) {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* dialog = qobject_cast<TqvrDlgStatus*>(w);
                    if (dialog == nullptr || !dialog->isVisible()) continue;
                    dialogSeen = true;
                    if (click) QueueClick(*dialog->btnCancel, dialog->btnCancel->rect().center());
                }
            }
            return P[0] * std::exp(-P[1] * X[0]) + P[2];
        };
        ScriptedMsgBoxes boxes;
        form.ExecuteCommand(2053);
        TestModels::model = nullptr;
        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(FitSucceeded, !click);
        if (click) {
            EXPECT_LT(TestModels::evaluations, 200);
        }
        EXPECT_FALSE(FitRunning);
        Form.reset();
        RunDeferredDeletes();
    }
    StatusDlgDisplayFitting = false;
}

TEST_F(AnalysisRuns, ASecondAnalyzeIsRefusedWhileOneIsUnderWay)
{
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        for (int n = 1; n <= 3; ++n) WriteDataSet("base000000" + std::to_string(n) + ".dta", n);
        std::filesystem::remove(MonteCarlo_ResultsDataSet_FileName);
        AnalysisType = type;
        FitCalls = 0;
        TKxMainForm& form = MakeRunWindow();
        bool refusedDirectly = false;
        Script = [&](int Call) {
            if (Call == 1) {
                // Delivered while the page refresh after the fit (or the run) lets messages run.
                PostKxMsg(&form, QVRM_CLICKCOMMAND, 2053, 0);
                refusedDirectly = !form.ExecuteCommand(2053);
            }
            return ScriptedSuccess();
        };
        ScriptedMsgBoxes boxes;
        form.ExecuteCommand(2053);
        shell::AppProcessMessages();
        EXPECT_TRUE(refusedDirectly);
        EXPECT_EQ(FitCalls, type == 0 ? 1 : 3);
        EXPECT_TRUE(boxes.Requests().empty());
        EXPECT_FALSE(CommandsLocked());
        Script = {};
        Form.reset();
        RunDeferredDeletes();
    }
}

// ---- multi-fit ----

// Configuration lines of function 1 (MF maxima: 2 options, 1 constant, 4 parameters) numbered First..Last.
std::string Function1Configs(int First, int Last)
{
    std::string text;
    for (int n = First; n <= Last; ++n)
        text += std::to_string(n) + "\t2\t2\t1\t1\t4\t3\t1\t1\t1\t1\t0\t1\t10\t0.5\t1\t0\r\n";
    return text;
}

TEST_F(AnalysisRuns, MultiFitRunsWriteOneRowPerConfigurationAndResumeAfterTheLastRead)
{
    const std::string nonlinearRow = "\t2.5\t9\t2\t2\t1\t0\t1\t1\t1\t4\t3\t2.5\t0.125\t2.5\t0.125\t2.5\t0.125\t0\t0";
    struct Case {
        const char* Name;
        int32_t Ftn;
        const char* Results;
        std::string Configs;
        int First, Last;
        int CancelAt;  // fit call that presses Cancel; 0 none
        std::vector<std::string> Rows;
        int FirstAfter;
    };
    const Case cases[] = {
        {"range", 1, "MF_Results.tdf", Function1Configs(1, 5), 2, 4, 0,
         {"2" + nonlinearRow, "3" + nonlinearRow, "4" + nonlinearRow}, 2},
        {"cancel", 1, "MF_Results.tdf", Function1Configs(1, 5), 2, 5, 2, {"2" + nonlinearRow, "3" + nonlinearRow}, 4},
        {"blank last line", 1, "MF_Results.tdf", Function1Configs(1, 2) + "\r\n", 1, 9, 0,
         {"1" + nonlinearRow, "2" + nonlinearRow}, 3},
        // Function 11 with exponents 0 and 1, linear: no iterations column, values joined by blanks. The first
        // line splits at TABs only, the others at blanks too.
        {"linear", 11, "MF_Results.sdf", "1\t2\t2\t0\t0\t2\t2\t1\t1\t11\t0\t1\t1\t3\r\n2 2 2 0 0 2 2 1 1 11 0 1  1\t3\r\n", 1, 2, 0,
         {"1 2.5 2 2 0 1 0 0 2 2 2.5 0.125 2.5 0.125", "2 2.5 2 2 0 1 0 0 2 2 2.5 0.125 2.5 0.125"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MultiFit_ResultsDataSet_FileName = Folder + "/" + c.Results;
        std::filesystem::remove(MultiFit_ResultsDataSet_FileName);
        WriteAll(MultiFit_Configs_FileName, c.Configs);
        WriteDataSet("data.dta", 1);
        ASSERT_TRUE(kx::OpenDataFile(Folder + "/data.dta"));
        UseFunction1();
        GlobalVars.FtnNum = c.Ftn;
        MFConfigNumberFirst = c.First;
        MFConfigNumberLast = c.Last;
        AnalysisType = 2;
        FitCalls = 0;
        TKxMainForm& form = MakeRunWindow();
        Script = [&](int Call) {
            if (Call == c.CancelAt)
                QueueClick(*RunStatusDlg->btnCancel, RunStatusDlg->btnCancel->rect().center());
            return ScriptedSuccess();
        };
        ScriptedMsgBoxes boxes;
        form.ExecuteCommand(2053);
        for (const MsgBoxRequest& box : boxes.Requests()) ADD_FAILURE() << box.Text.toStdString();
        EXPECT_EQ(LinesAfter(MultiFit_ResultsDataSet_FileName, 2), c.Rows);
        EXPECT_EQ(MFConfigNumberFirst, c.FirstAfter);
        EXPECT_EQ(DataFileName, MultiFit_ResultsDataSet_FileName);
        ExpectEndedClean();
        Script = {};
        Form.reset();
        RunDeferredDeletes();
    }
}

// The fields of a results line: at TABs for ".tdf", at blanks for ".sdf" (runs count once).
std::vector<std::string> ResultFields(const std::string& Line, bool Tabs)
{
    std::vector<std::string> fields;
    for (const std::string_view f : MFConfigFields(Line, !Tabs)) fields.emplace_back(f);
    return fields;
}

class MultiFitRuns : public AnalysisRuns {
protected:
    // One multi-fit run of configurations First..Last with scripted fits; the boxes answered in turn.
    std::vector<MsgBoxRequest> RunMultiFit(int First, int Last, std::vector<int32_t> Answers = {})
    {
        WriteDataSet("data.dta", 1);
        EXPECT_TRUE(kx::OpenDataFile(Folder + "/data.dta"));
        MFConfigNumberFirst = First;
        MFConfigNumberLast = Last;
        AnalysisType = 2;
        TKxMainForm& form = MakeRunWindow();
        Script = [](int) { return ScriptedSuccess(); };
        AnsweredBoxes boxes(std::move(Answers));
        form.ExecuteCommand(2053);
        Script = {};
        ExpectEndedClean();
        Form.reset();
        RunDeferredDeletes();
        return boxes.Requests();
    }
};

TEST_F(MultiFitRuns, ASpaceSeparatedResultsFileIsAppendedTo)
{
    MultiFit_ResultsDataSet_FileName = Folder + "/res.sdf";
    WriteAll(MultiFit_Configs_FileName, Function1Configs(1, 2));
    EXPECT_TRUE(RunMultiFit(1, 2).empty());
    const std::vector<std::string> before = ReadTextLines(MultiFit_ResultsDataSet_FileName);
    ASSERT_EQ(before.size(), 4u);
    const std::vector<MsgBoxRequest> boxes = RunMultiFit(1, 2, {mrYes});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.toStdString(), "Append results to: " + MultiFit_ResultsDataSet_FileName + "?");
    const std::vector<std::string> after = ReadTextLines(MultiFit_ResultsDataSet_FileName);
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 4), before);
    for (size_t i = 2; i < 6; ++i)
        EXPECT_EQ(ResultFields(after[i], false).size(), ResultFields(before[2], false).size()) << after[i];
}

// The function of the configuration file decides the iterations column of header and rows alike, whatever
// function the set-up holds: every column sits under its own name.
TEST_F(MultiFitRuns, HeaderAndRowsFollowTheConfigurationFilesFunction)
{
    // Three FVS columns of which two are used, so that MF_NFVS (3) differs from NFVS (2).
    const std::string linearConfigs = "1\t3\t2\t0\t0\t2\t2\t1\t1\t11\t0\t1\t0\t1\t3\r\n"
                                      "2\t3\t2\t0\t0\t2\t2\t1\t1\t11\t0\t1\t0\t1\t3\r\n";
    const std::string nonlinearConfigs = "1\t3\t2\t1\t1\t4\t3\t1\t1\t1\t1\t0\t0\t1\t10\t0.5\t1\t0\r\n"
                                         "2\t3\t2\t1\t1\t4\t3\t1\t1\t1\t1\t0\t0\t1\t10\t0.5\t1\t0\r\n";
    struct Case {
        const char* Name;
        int32_t SetupFtn;
        const std::string& Configs;
        bool Iterations;
    };
    const Case cases[] = {{"linear configurations", 1, linearConfigs, false},
                          {"nonlinear configurations", 11, nonlinearConfigs, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        UseFunction1();
        GlobalVars.FtnNum = c.SetupFtn;
        CurFtnIsLinear = GetFtnIsLinear(c.SetupFtn);
        std::filesystem::remove(MultiFit_ResultsDataSet_FileName);
        WriteAll(MultiFit_Configs_FileName, c.Configs);
        EXPECT_TRUE(RunMultiFit(1, 2).empty());
        const std::vector<std::string> lines = ReadTextLines(MultiFit_ResultsDataSet_FileName);
        ASSERT_EQ(lines.size(), 4u);
        const std::vector<std::string> header = ResultFields(lines[1], true);
        for (size_t i = 2; i < 4; ++i) {
            const std::vector<std::string> row = ResultFields(lines[i], true);
            ASSERT_EQ(row.size(), header.size()) << lines[i];
            EXPECT_EQ(row[0], std::to_string(i - 1));
            const auto nfvs = std::find(header.begin(), header.end(), "MF_NFVS") - header.begin();
            EXPECT_EQ(nfvs, c.Iterations ? 3 : 2);
            EXPECT_EQ(row[static_cast<size_t>(nfvs)], "3");
            EXPECT_EQ(row[static_cast<size_t>(nfvs) + 1], "2");
            if (c.Iterations) {
                EXPECT_EQ(row[2], "9");
            }
        }
        EXPECT_EQ(std::count(header.begin(), header.end(), "Iterations"), c.Iterations ? 1 : 0);
        EXPECT_EQ(DataFileName, MultiFit_ResultsDataSet_FileName);
    }
}

TEST_F(AnalysisRuns, MultiFitWithOneConfigurationWritesNoResultsFile)
{
    WriteAll(MultiFit_Configs_FileName, Function1Configs(1, 3));
    WriteDataSet("data.dta", 1);
    ASSERT_TRUE(kx::OpenDataFile(Folder + "/data.dta"));
    MFConfigNumberFirst = 2;
    MFConfigNumberLast = 2;
    AnalysisType = 2;
    TKxMainForm& form = MakeRunWindow();
    Script = [](int) { return ScriptedSuccess(); };
    ScriptedMsgBoxes boxes;
    form.ExecuteCommand(2053);
    EXPECT_EQ(FitCalls, 1);
    EXPECT_FALSE(std::filesystem::exists(MultiFit_ResultsDataSet_FileName));
    EXPECT_TRUE(boxes.Requests().empty());
    EXPECT_EQ(GlobalVars.NTerms, 3);  // the configuration was loaded and fitted
    ExpectEndedClean();
}

TEST_F(AnalysisRuns, MultiFitConfigurationFaultsShowOneBoxAndEndTheRunCleanly)
{
    const std::string good = Function1Configs(1, 2);
    struct Case {
        const char* Name;
        std::string Line3;
        const char* Field;
        int FirstAfter;
    };
    const Case cases[] = {
        {"count 500", "3\t2\t2\t1\t1\t500\t3\t1\t1\t1\t1\t0\t1\t10\t0.5\t1\t0", "MF_NTerms: 500", 4},
        {"letter in K", "3\t2\t2\t1\t1\t4\t3\t1\t1\t1\t1\t0\t1x\t10\t0.5\t1\t0", "K1: Str2Float", 4},
        {"too few fields", "3\t2\t2\t1\t1\t4\t3\t1\t1\t1\t1\t0\t1\t10\t0.5", "P3: missing", 4},
        {"number", "x3\t2\t2\t1\t1\t4\t3\t1\t1\t1\t1\t0\t1\t10\t0.5\t1\t0", "number:", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(MultiFit_ResultsDataSet_FileName);
        WriteAll(MultiFit_Configs_FileName, good + c.Line3 + "\r\n" + Function1Configs(4, 4));
        WriteDataSet("data.dta", 1);
        ASSERT_TRUE(kx::OpenDataFile(Folder + "/data.dta"));
        UseFunction1();
        MFConfigNumberFirst = 1;
        MFConfigNumberLast = 4;
        AnalysisType = 2;
        FitCalls = 0;
        TKxMainForm& form = MakeRunWindow();
        Script = [](int) { return ScriptedSuccess(); };
        ScriptedMsgBoxes boxes;
        form.ExecuteCommand(2053);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        const std::string text = boxes.Requests()[0].Text.toStdString();
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
        EXPECT_NE(text.find(MultiFit_Configs_FileName + ", line 3: " + c.Field), std::string::npos) << text;
        EXPECT_EQ(FitCalls, 2);
        EXPECT_EQ(LinesAfter(MultiFit_ResultsDataSet_FileName, 2).size(), 2u);
        EXPECT_EQ(MFConfigNumberFirst, c.FirstAfter);
        EXPECT_NE(DataFileName, MultiFit_ResultsDataSet_FileName);
        ExpectEndedClean();
        Script = {};
        Form.reset();
        RunDeferredDeletes();
    }
}

TEST_F(AnalysisRuns, MultiFitResultsFileQuestions)
{
    TKxMainForm& form = MakeRunWindow();
    const std::string configs = MultiFit_Configs_FileName;
    {
        ScriptedMsgBoxes boxes;
        EXPECT_FALSE(form.PrepareMFResultsFile());
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
        EXPECT_EQ(boxes.Requests()[0].Text.toStdString(),
                  "The Multi-Fit configuration file " + configs + " does not exist.");
    }
    {
        WriteAll(configs, "1\t2\t2\t1\t1\t500\t3\t1\t1\t1\r\n");
        ScriptedMsgBoxes boxes;
        EXPECT_FALSE(form.PrepareMFResultsFile());
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Text.toStdString(),
                  "Configuration file " + configs + ", line 1: MF_NTerms: 500 lies outside 0 to 126");
    }
    WriteAll(configs, Function1Configs(1, 3));
    {
        // Any other extension becomes ".tdf"; a new file is written without a question.
        MultiFit_ResultsDataSet_FileName = Folder + "/r.txt";
        EXPECT_TRUE(form.PrepareMFResultsFile());
        EXPECT_EQ(MultiFit_ResultsDataSet_FileName, Folder + "/r.tdf");
        EXPECT_TRUE(std::filesystem::exists(Folder + "/r.tdf"));
    }
    const std::string header = ReadAll(MultiFit_ResultsDataSet_FileName);
    const std::string& name = MultiFit_ResultsDataSet_FileName;
    const QString append = QString::fromStdString("Append results to: " + name + "?");
    const QString overwrite = QString::fromStdString("Overwrite results file: " + name + "?");
    const QString columns = QString::fromStdString("Number of data colums in the results file is different\r\nfrom the "
                                                   "number of columns that will be in the results.\r\nOverwrite the "
                                                   "results file: " + name + "?");
    struct Case {
        std::string Existing;
        std::vector<int32_t> Answers;
        std::vector<QString> Texts;
        std::vector<int32_t> Defaults;  // a question that replaces the file defaults to No
        bool Result;
        bool Replaced;
    };
    const std::string old = header + "1\t2\r\n";
    const Case cases[] = {
        {old, {mrYes}, {append}, {mrYes}, true, false},
        {old, {mrNo, mrNo}, {append, overwrite}, {mrYes, mrNo}, false, false},
        {old, {mrNo, mrYes}, {append, overwrite}, {mrYes, mrNo}, true, true},
        {"T\r\nA\tB\r\n", {mrNo}, {columns}, {mrNo}, false, false},
        {"T\r\nA\tB\r\n", {mrYes}, {columns}, {mrNo}, true, true},
    };
    for (const Case& c : cases) {
        WriteAll(name, c.Existing);
        AnsweredBoxes boxes(c.Answers);
        EXPECT_EQ(form.PrepareMFResultsFile(), c.Result);
        ASSERT_EQ(boxes.Requests().size(), c.Texts.size());
        for (size_t i = 0; i < c.Texts.size(); ++i) {
            EXPECT_EQ(boxes.Requests()[i].Caption, QStringLiteral("Confirm"));
            EXPECT_EQ(boxes.Requests()[i].Text, c.Texts[i]);
            EXPECT_EQ(boxes.Requests()[i].Buttons, mbYes | mbNo);
            EXPECT_EQ(boxes.Requests()[i].DefaultResult, c.Defaults[i]);
        }
        EXPECT_EQ(ReadAll(name), c.Replaced ? header : c.Existing);
    }
    // One configuration wanted: no results file is prepared.
    std::filesystem::remove(name);
    MFConfigNumberFirst = MFConfigNumberLast = 3;
    EXPECT_TRUE(form.PrepareMFResultsFile());
    EXPECT_FALSE(std::filesystem::exists(name));
}

// A file in the place of the results that is no results file of this run (another column count; here the
// user's own data set under the results name) is asked about by name, and the question is answered as the
// user answers it: Enter, its default, keeps the file byte for byte; a click on Yes replaces it.
TEST_F(AnalysisRuns, AFileOfAnotherColumnCountIsKeptOnEnterAndReplacedOnYes)
{
    TKxMainForm& form = MakeRunWindow();
    WriteAll(MultiFit_Configs_FileName, Function1Configs(1, 3));
    const std::string userData = "3\r\nMine\r\nX\r\nY\r\nSigmaY\r\n1 2 1\r\n";
    struct Run {
        const char* Name;
        std::string File;
        std::function<bool()> Prepare;
    };
    const Run runs[] = {
        {"Monte Carlo", Folder + "/res.dta",
         [&] {
             MonteCarlo_ResultsDataSet_FileName = Folder + "/res.txt";
             return form.PrepareMCResultsFile();
         }},
        {"multi-fit", Folder + "/res.tdf",
         [&] {
             MultiFit_ResultsDataSet_FileName = Folder + "/res.tdf";
             return form.PrepareMFResultsFile();
         }},
    };
    for (const Run& run : runs) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(run.Name) + (yes ? ": Yes clicked" : ": Enter"));
            WriteAll(run.File, userData);
            const UserAnswersBoxes user([yes](KxMessageBox& Box) {
                if (yes)
                    QueueClick(*Box.ButtonOf(mrYes), Box.ButtonOf(mrYes)->rect().center());
                else
                    QueueKey(Box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            });
            EXPECT_EQ(run.Prepare(), yes);
            ASSERT_EQ(user.Texts().size(), 1u);
            EXPECT_TRUE(user.Texts()[0].endsWith(QString::fromStdString("Overwrite the results file: " + run.File + "?")))
                << user.Texts()[0].toStdString();
            if (yes)
                EXPECT_NE(ReadAll(run.File), userData);
            else
                EXPECT_EQ(ReadAll(run.File), userData);
        }
    }
}

// Analyze of a run whose results file has no name, or whose name is only a folder: one box says which field
// is missing, before anything is written or read, and the data set stays as it was.
TEST_F(AnalysisRuns, ARunWithoutAResultsFileNameIsRefusedBeforeItStarts)
{
    WriteAll(MultiFit_Configs_FileName, Function1Configs(1, 3));
    WriteDataSet("base0000001.dta", 1);
    WriteDataSet("data.dta", 2);
    struct Case {
        int32_t Type;
        std::string* Name;
        const char* Text;
    };
    const Case cases[] = {
        {1, &MonteCarlo_ResultsDataSet_FileName,
         "Results file: choose the file that the Monte Carlo results are written to (Analysis Set-Up, Monte Carlo "
         "tab)."},
        {2, &MultiFit_ResultsDataSet_FileName,
         "Results file: choose the file that the Multi-Fit results are written to (Analysis Set-Up, Multi-Fit "
         "tab)."},
    };
    const std::string runs = Folder + "/runs/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(runs)));
    const auto entries = [](const std::string& Path) {
        return QDir(QString::fromStdString(Path)).entryList(QDir::AllEntries | QDir::Hidden);
    };
    TKxMainForm& form = MakeRunWindow();
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Folder)));
    for (const Case& c : cases) {
        for (const std::string& name :
             {std::string(), runs, runs + ".", Folder + "/runs/..", runs + ".csv"}) {
            SCOPED_TRACE(c.Type);
            SCOPED_TRACE(name);
            ASSERT_TRUE(kx::OpenDataFile(Folder + "/data.dta"));
            DataFileName = Folder + "/data.dta";
            const Extended y1 = GetDataValue(1, 2);
            AnalysisType = c.Type;
            *c.Name = name;
            const QStringList files = entries(Folder);
            const QStringList inRuns = entries(runs);
            ScriptedMsgBoxes boxes;
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            QueueKey(form, Qt::Key_N, Qt::AltModifier);
            DeliverWaitingInput();
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
            EXPECT_EQ(boxes.Requests()[0].Text.toStdString(), c.Text);
            EXPECT_EQ(FitCalls, 0);
            EXPECT_EQ(*c.Name, name);
            EXPECT_EQ(DataFileName, Folder + "/data.dta");
            EXPECT_EQ(GetDataValue(1, 2), y1);
            EXPECT_EQ(entries(Folder), files);
            EXPECT_EQ(entries(runs), inRuns);
            ExpectEndedClean();
        }
    }
    QDir::setCurrent(cwd);
}

}  // namespace
}  // namespace kx::testing
