// The main window's life: FormCreate's steps, the run-flag rule, Exit and the close box, the application's
// exception handler and the fit-error message.

#include <QCloseEvent>
#include <QDir>
#include <QScreen>
#include <QFile>
#include <QTabWidget>
#include <QTimer>

#include <unistd.h>

#include <iostream>

#include <gtest/gtest.h>

#include "core/AtomicFile.h"
#include "core/DataFileCommands.h"
#include "core/FileError.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "shell/InterfaceUtils.h"
#include "shell/QtHostUi.h"
#include "shell/QvrDlgStatus.h"
#include "shell/QvrStatusLine.h"
#include "shell/SingleInstance.h"
#include "shell/StartupCommandLine.h"
#include "shell/tests/MainFormTestSupport.h"

namespace kx::testing {
namespace {

const QString NoLibrariesText =
    QStringLiteral("No valid function libraries loaded.\r\nYou may need to re-install the program ");

std::vector<std::string> Texts(const ScriptedMsgBoxes& Boxes)
{
    std::vector<std::string> texts;
    for (const MsgBoxRequest& request : Boxes.Requests()) texts.push_back(request.Text.toStdString());
    return texts;
}

// The boxes besides the one about the missing libraries (the test window loads none).
std::vector<MsgBoxRequest> OtherBoxes(const ScriptedMsgBoxes& Boxes)
{
    std::vector<MsgBoxRequest> others;
    for (const MsgBoxRequest& request : Boxes.Requests())
        if (request.Text != NoLibrariesText) others.push_back(request);
    return others;
}

// A settings group that records when it is read and written, and may set values when read.
TSettingsGroup RecordingGroup(std::vector<std::string>& Events, std::function<void()> OnRead = {})
{
    return TSettingsGroup{
        "test",
        [&Events, OnRead](const QString& Section) {
            Events.push_back("Read " + Section.toStdString());
            if (OnRead) OnRead();
        },
        [&Events](const QString& Section) { Events.push_back("Write " + Section.toStdString()); }};
}

using MainFormCreate = MainFormFixture;

TEST_F(MainFormCreate, WithoutLibrariesTheBoxIsShownAndTheWindowOpens)
{
    ScriptedMsgBoxes boxes;
    TKxMainForm& form = Make();
    form.FormCreate();
    EXPECT_EQ(Texts(boxes), (std::vector<std::string>{NoLibrariesText.toStdString()}));
    EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
    form.show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.SettingsSection, QString::number(InstanceNumber));
    EXPECT_FALSE(form.windowIcon().isNull());
}

TEST_F(MainFormCreate, SettingsAreReadBeforeTheStartupFileAndViewDataRunsAfterFormCreate)
{
    ScriptedMsgBoxes boxes;
    TKxMainForm& form = Make();
    // A file that exists: the menu update drops names whose files are gone.
    const QString recent = Dir.filePath(QStringLiteral("Recent.dta"));
    ASSERT_TRUE(QFile(recent).open(QIODevice::WriteOnly));
    form.SettingsGroups.push_back(RecordingGroup(Events, [&] { form.dfsMRUFileList1->AddItem(recent); }));
    form.FormCreate();
    EXPECT_EQ(Events, (std::vector<std::string>{"LoadModules", "Read " + form.SettingsSection.toStdString(),
                                                "Open " + recent.toStdString()}));
    EXPECT_EQ(DataFileName, recent.toStdString());
    // 2308 was posted, not run.
    EXPECT_EQ(form.PageControl1->count(), 0);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(form.PageControl1->count(), 1);
    EXPECT_EQ(qobject_cast<TFormSheet*>(form.PageControl1->widget(0))->Tag, 2308);
    EXPECT_EQ(form.dfsMRUFileList1->First(), recent);
}

TEST_F(MainFormCreate, CommandLineNamesTheStartupFile)
{
    struct Case {
        QStringList Arguments;
        bool MruOnStart;
        std::vector<std::string> Opened;
    };
    const Case cases[] = {
        {{"a.dta"}, true, {"Open a.dta"}},  // one parameter names the file
        {{"My", "Data.dta", "x"}, true, {"Open My Data.dta"}},
        {{"a.dta", "b.dta"}, true, {"Open a.dta"}},
        {{}, true, {"Open /data/Newest.dta"}},  // no parameter: the newest recent file
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments.join('|').toStdString());
        ScriptedMsgBoxes boxes;
        Arguments = c.Arguments;
        MruFileOpenOnStart = c.MruOnStart;
        OpenSucceeds = false;
        Events.clear();
        TKxMainForm& form = Make();
        form.SettingsGroups.push_back(TSettingsGroup{"mru",
                                                     [&form](const QString&) {
                                                         form.dfsMRUFileList1->AddItem("/data/Older.dta");
                                                         form.dfsMRUFileList1->AddItem("/data/Newest.dta");
                                                     },
                                                     {}});
        form.FormCreate();
        std::vector<std::string> opened;
        for (const std::string& e : Events)
            if (e.rfind("Open ", 0) == 0) opened.push_back(e);
        EXPECT_EQ(opened, c.Opened);
        EXPECT_TRUE(DataFileName.empty());  // no open succeeded
        Form.reset();
    }
}

// The settings make the data folder the current one before the start-up file opens: a relative name on the
// command line still means the file in the folder the program was started in.
TEST_F(MainFormCreate, ARelativeStartupFileIsTakenFromTheStartFolder)
{
    ScriptedMsgBoxes boxes;
    const QString started = QDir::currentPath();
    RememberStartFolder(Dir.path());
    Arguments = {"rel.dta"};
    TKxMainForm& form = Make();
    form.SettingsGroups.push_back(RecordingGroup(Events, [] { QDir::setCurrent(QDir::tempPath()); }));
    form.FormCreate();
    RememberStartFolder({});
    QDir::setCurrent(started);
    const std::string expected = "Open " + QDir::cleanPath(Dir.filePath("rel.dta")).toStdString();
    EXPECT_EQ(Events.back(), expected);
    EXPECT_EQ(DataFileName, QDir::cleanPath(Dir.filePath("rel.dta")).toStdString());
}

// A start-up file that exists but cannot be read: its message once, the window runs with the empty data
// set, and closing it counts the copy out as usual.
TEST_F(MainFormCreate, AStartupFileThatCannotBeReadIsReportedOnceAndTheWindowRuns)
{
    const QString folder = Dir.filePath(QStringLiteral("folder.dta"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString locked = Dir.filePath(QStringLiteral("locked.dta"));
    {
        QFile f(locked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("3\nLocked\nX\nY\nSigmaY\n1 2 3\n");
    }
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    for (const QString& name : {folder, locked}) {
        SCOPED_TRACE(name.toStdString());
        if (name == locked && ::access(QFile::encodeName(locked).constData(), R_OK) == 0) {
            // A process that reads every file (root) cannot show this row; the folder row still runs.
            std::cout << "note: the unreadable start-up file row is left out: this process may read any file\n";
            continue;
        }
        ScriptedMsgBoxes boxes;
        Arguments = {name};
        InstanceNumber = 1;
        ChangeInstanceCount(IniFile, IniFileName, AllInstancesSection, +1);
        TMainFormHooks hooks = Hooks();
        hooks.OpenDataFile = DefaultMainFormHooks().OpenDataFile;
        hooks.CloseInstance = [] { CloseInstance(); };
        Form = std::make_unique<TKxMainForm>(hooks);
        TKxMainForm& form = *Form;
        form.FormCreate();
        const std::vector<MsgBoxRequest> shown = OtherBoxes(boxes);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Caption, QStringLiteral("Error"));
        EXPECT_TRUE(shown[0].Text.contains(name)) << shown[0].Text.toStdString();
        EXPECT_EQ(GlobalVars.NPts, 0);
        EXPECT_TRUE(DataFileName.empty());
        form.show();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.actFileExitExecute());
        EXPECT_EQ(ReadInstanceCount(IniFile, IniFileName, AllInstancesSection), 0);
        Form.reset();
        InstanceNumber = 0;
    }
}

// A settings file that cannot be written at start-up (counting the copy in, the window handle, the update
// check's day): every write fails alike, the failure is shown once and start-up goes on, the copy counted in.
TEST_F(MainFormCreate, FailedSettingsWritesAreShownOnceAndStartUpGoesOn)
{
    struct Case {
        const char* Name;
        bool Register;       // the copy counts itself in first
        bool FolderIsAFile;  // else the disk fills at once
    };
    const QString plainFile = Dir.filePath(QStringLiteral("cfg"));
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (const Case& c : {Case{"disk full after the count", false, false}, Case{"disk full", true, false},
                          Case{"settings folder is a file", true, true}}) {
        SCOPED_TRACE(c.Name);
        ScriptedMsgBoxes boxes;
        ResetInstanceControl();
        SetInstanceLockName(QStringLiteral("missing/QVRS_Test"));  // no lock: nothing outside Dir is touched
        UpdateCheckAuto = true;
        UpdateCheckFrequency = 30;
        UpdateCheckLast = 0;
        IniFile.reset();
        if (c.FolderIsAFile)
            IniFileName = QDir(plainFile).filePath(QStringLiteral("kurvex.ini")).toStdString();
        else
            AtomicFileWriter::FailWritesAfterForTesting(0);
        if (c.Register) RegisterInstance();
        TKxMainForm& form = Make();
        form.FormCreate();
        AtomicFileWriter::FailWritesAfterForTesting(-1);
        const std::vector<MsgBoxRequest> shown = OtherBoxes(boxes);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Caption, QStringLiteral("Error"));
        EXPECT_TRUE(shown[0].Text.contains(QStringLiteral("kurvex.ini"))) << shown[0].Text.toStdString();
        // The update check's command, posted at start-up, fails alike when it runs: not shown again.
        HandleApplicationException(std::make_exception_ptr(FileError(shown[0].Text.toStdString())));
        EXPECT_EQ(OtherBoxes(boxes).size(), 1u);
        EXPECT_TRUE(FirstInstance);
        if (c.Register) {
            EXPECT_EQ(InstanceNumber, 1);
        }
        EXPECT_NE(UpdateCheckLast, 0);
        form.show();
        EXPECT_TRUE(form.isVisible());
        Form.reset();
    }
    ResetInstanceControl();
    SetInstanceLockName(QString());
}

TEST_F(MainFormCreate, StoredTableSizesAreMadeBeforeTheFileAndAFailureFallsBackToTheDefaults)
{
    ScriptedMsgBoxes boxes;
    TKxMainForm& form = Make();
    FailingPts = 5000;
    form.SettingsGroups.push_back(RecordingGroup(Events, [] {
        GlobalVars.MaxPts = 5000;
        GlobalVars.MaxNC = 12;
    }));
    Arguments = {"d.dta"};
    form.FormCreate();
    EXPECT_EQ(std::vector<std::string>(Events.begin() + 2, Events.end()),
              (std::vector<std::string>{"Recreate 5000 12", "Recreate 1024 32", "Open d.dta"}));
    EXPECT_EQ(GlobalVars.MaxPts, 1024);
    EXPECT_EQ(GlobalVars.MaxNC, 32);
    EXPECT_NE(GlobalVars.XData, nullptr);
    // The box names the sizes that failed: points and independent variables.
    ASSERT_EQ(boxes.Requests().size(), 2u);
    EXPECT_EQ(
        boxes.Requests()[1].Text,
        QStringLiteral("Insufficient memory! Data arrays too large.\r\nUse \"Preferences, General, Max. data "
                       "points\" and \"Preferences, General, Max. data columns\"\r\nto set their values to "
                       "something less than 5000 and 10."));
}

TEST_F(MainFormCreate, StoredTableSizesAreClampedAndMade)
{
    ScriptedMsgBoxes boxes;
    TKxMainForm& form = Make();
    form.SettingsGroups.push_back(RecordingGroup(Events, [] {
        GlobalVars.MaxPts = 3;
        GlobalVars.MaxNC = 500;
    }));
    form.FormCreate();
    EXPECT_EQ(Events[2], "Recreate 9 128");
    EXPECT_EQ(GlobalVars.MaxPts, 9);
    EXPECT_EQ(GlobalVars.MaxNIV, 126);
    EXPECT_EQ(boxes.Requests().size(), 1u);  // only the library box
}

TEST_F(MainFormCreate, UpdateCheckRunsWhenDue)
{
    const TDateTime now = 46000.25;
    SetCurrentDateTimeClock([now] { return now; });
    for (double age : {30.0, 29.5}) {
        SCOPED_TRACE(age);
        ScriptedMsgBoxes boxes;
        UpdateCheckAuto = true;
        UpdateCheckFrequency = 30;
        UpdateCheckLast = now - age;
        TKxMainForm& form = Make();
        form.FormCreate();
        EXPECT_EQ(UpdateCheckLast, age >= 30 ? now : now - age);
        Form.reset();
    }
}

TEST_F(MainFormCreate, TabPositionAndStatusLineFollowTheSettings)
{
    ScriptedMsgBoxes boxes;
    TabsAtTop = false;
    DisplayStatusLine = false;
    TKxMainForm& form = Make();
    form.StatusLine->SetCaption(QStringLiteral("old"));
    form.FormCreate();
    EXPECT_EQ(form.PageControl1->tabPosition(), QTabWidget::South);
    EXPECT_TRUE(form.StatusLine->isHidden());
    EXPECT_TRUE(form.StatusLine->Caption().isEmpty());
    EXPECT_EQ(form.windowTitle(),
              MainFormCaption(AppTitle.isEmpty() ? QStringLiteral("Kurvex") : AppTitle, InstanceNumber, "", 0));
}

// A first start has no stored bounds: the window opens centred on the screen; a stored position wins.
TEST_F(MainFormCreate, WithoutStoredBoundsTheWindowOpensCentred)
{
    ScriptedMsgBoxes boxes;
    {
        TKxMainForm& form = Make();
        form.FormCreate();
        form.show();
        const QPoint off = form.frameGeometry().center() - form.screen()->availableGeometry().center();
        EXPECT_LE(off.manhattanLength(), 4) << off.x() << "," << off.y();
        Form.reset();
    }
    EnsureIniFile(IniFile, IniFileName);
    for (const char* key : {"Left", "Top"}) IniFile->WriteInteger(std::to_string(InstanceNumber), key, 0);
    TKxMainForm& form = Make();
    form.FormCreate();
    form.show();
    EXPECT_LE(form.geometry().topLeft().manhattanLength(), 4) << form.geometry().x() << "," << form.geometry().y();
}

TEST_F(MainFormCreate, PagesCleanUpBeforeTheLibrariesAreUnloaded)
{
    int pagesAtUnload = -1;
    TMainFormHooks hooks = Hooks();
    hooks.UnloadModules = [&] { pagesAtUnload = Form->PageControl1->count(); };
    Form = std::make_unique<TKxMainForm>(hooks);
    TKxMainForm& form = *Form;
    form.ExecuteCommand(2308);
    form.ExecuteCommand(2310);
    ASSERT_EQ(form.PageControl1->count(), 2);
    form.FormDestroy();
    EXPECT_EQ(pagesAtUnload, 0);
}

// ---- run flags, Exit and the close box ----

using MainFormExit = MainFormFixture;

TEST_F(MainFormExit, WhileARunIsUnderWayOnlyExitAndTheViewCommandsRun)
{
    TKxMainForm& form = Make();
    form.ExecuteCommand(2308);
    GlobalVars.NPts = 5;  // Data graph is offered
    // A plain fit locks the commands as the runs do.
    for (bool* flag : {&MonteCarloRunning, &MultiFitRunning, &DataSortRunning, &ReportRunning, &FitRunning}) {
        *flag = true;
        form.UpdateMenu();
        EXPECT_FALSE(form.ExecuteCommand(2096));
        EXPECT_FALSE(form.ExecuteCommand(2131));
        EXPECT_FALSE(form.Action(2131)->isEnabled());
        EXPECT_FALSE(form.Action(2096)->isEnabled());
        EXPECT_TRUE(form.Action(2136)->isEnabled());
        EXPECT_TRUE(form.Action(2310)->isEnabled());
        EXPECT_TRUE(form.ExecuteCommand(2310));
        // 2187 refuses a disabled command.
        EXPECT_EQ(SendKxMsg(&form, QVRM_CLICKCOMMAND, 2130, 0), 0);
        EXPECT_EQ(form.PageControl1->count(), 2);
        *flag = false;
    }
    GlobalVars.GeneratingDataSet = 1;
    EXPECT_FALSE(form.ExecuteCommand(2147));
    GlobalVars.GeneratingDataSet = 0;
    form.UpdateMenu();
    EXPECT_TRUE(form.Action(2131)->isEnabled());
}

TEST_F(MainFormExit, ExitWithARunFlagClearsTheFlagsAndKeepsTheWindowOpen)
{
    TKxMainForm& form = Make();
    form.show();
    TqvrDlgStatus dialog;
    dialog.Cancelled = true;
    RunStatusDlg = &dialog;
    MonteCarloRunning = true;
    ReportRunning = true;
    GlobalVars.GeneratingMFConfigs = 1;
    EXPECT_TRUE(form.ExecuteCommand(2136));
    EXPECT_FALSE(AnyRunFlagSet());
    EXPECT_FALSE(dialog.Cancelled);
    EXPECT_TRUE(form.isVisible());
    // The close box the same way.
    DataSortRunning = true;
    EXPECT_FALSE(form.close());
    EXPECT_FALSE(DataSortRunning);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(std::find(Events.begin(), Events.end(), "ConfirmSave") == Events.end());
    RunStatusDlg = nullptr;
}

TEST_F(MainFormExit, CancelKeepsTheWindowOpenOtherwiseTheSettingsAreWrittenInOrder)
{
    TKxMainForm& form = Make();
    form.SettingsSection = QStringLiteral("1");
    form.SettingsGroups.push_back(RecordingGroup(Events));
    form.show();
    ConfirmAnswer = false;
    EXPECT_FALSE(form.close());  // close box
    EXPECT_FALSE(form.actFileExitExecute());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Events, (std::vector<std::string>{"ConfirmSave", "ConfirmSave"}));

    // The copy's section is erased before the groups write it; the instance closes last.
    EnsureIniFile(IniFile, IniFileName);
    IniFile->WriteString("1", "Stale", "x");
    ConfirmAnswer = true;
    Events.clear();
    UpdateCheckLast = 45000.5;
    EXPECT_TRUE(form.actFileExitExecute());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Events, (std::vector<std::string>{"ConfirmSave", "Write 1", "CloseInstance"}));
    EXPECT_EQ(IniFile->ReadString("1", "Stale", "gone"), "gone");
    EXPECT_EQ(IniFile->ReadString(AllInstancesSection, "UpdateCheckLast", ""), "45000");
    // Deleting the window unloads the modules once.
    Form.reset();
    EXPECT_EQ(std::count(Events.begin(), Events.end(), "UnloadModules"), 1);
}

// Answering "Yes" to the unsaved-data question when the save fails, as an exception (the file's folder is
// gone) or as False (the disk fills while writing): after the error box, once, the close box leaves the
// window open with the data set as it was and still unsaved.
TEST_F(MainFormExit, AFailedSaveKeepsTheWindowAndTheUnsavedData)
{
    struct HostScope {
        HostScope() { SetHostUi(&Host); }
        ~HostScope() { SetHostUi(nullptr); }
        QtHostUi Host;
    } host;
    const QString folder = Dir.filePath(QStringLiteral("data"));
    const std::string file = QDir(folder).filePath(QStringLiteral("run.dta")).toStdString();
    struct Case {
        const char* Name;
        bool FolderGone;
    };
    for (const Case& c : {Case{"folder gone", true}, Case{"disk full", false}}) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(QDir().mkpath(folder));
        {
            QFile f(QString::fromStdString(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("3\nTitle\nX\nY\nSigmaY\n1 2 1\n2 4 1\n3 6 1\n");
        }
        TMainFormHooks hooks = Hooks();
        hooks.ConfirmSaveCurrentData = DefaultMainFormHooks().ConfirmSaveCurrentData;
        Form = std::make_unique<TKxMainForm>(hooks);
        TKxMainForm& form = *Form;
        form.show();
        DataSaved = true;
        ASSERT_TRUE(OpenDataFile(file));
        DataFileName = file;
        SetY(2, 40);  // the edit
        DataSaved = false;
        if (c.FolderGone)
            ASSERT_TRUE(QDir(folder).removeRecursively());
        else
            AtomicFileWriter::FailWritesAfterForTesting(0);
        ScriptedMsgBoxes boxes(mrYes);
        const bool closed = form.close();
        AtomicFileWriter::FailWritesAfterForTesting(-1);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(form.isVisible());
        const std::vector<std::string> texts = Texts(boxes);
        ASSERT_EQ(texts.size(), 2u);  // the question, then the error box
        EXPECT_EQ(texts[0], std::string(rscerrcurrentdatanotsaved));
        EXPECT_EQ(boxes.Requests()[1].Caption, QStringLiteral("Error"));
        EXPECT_NE(texts[1].find(c.FolderGone ? "Cannot create file" : "No space left on device"), std::string::npos)
            << texts[1];
        EXPECT_FALSE(DataSaved);
        EXPECT_EQ(DataFileName, file);
        EXPECT_EQ(GlobalVars.NPts, 3);
        EXPECT_EQ(GetY(2), 40);
        Form.reset();
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }
}

// ---- exceptions ----

using MainFormExceptions = MainFormFixture;

void SetLibError(const char* Text)
{
    GlobalVars.LibError = 1;
    SetWstr(GlobalVars.LibErrorMsg, Text);
}

TEST_F(MainFormExceptions, WithoutARunTheExceptionsOwnTextIsShownOnce)
{
    TKxMainForm& form = Make();
    form.ExecuteCommand(2308);
    ScriptedMsgBoxes boxes;
    HandleApplicationException(std::make_exception_ptr(std::runtime_error("Column out of range")));
    EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Column out of range"}));
    EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(form.PageControl1->count(), 1);
    boxes.Clear();
    HandleApplicationException(std::make_exception_ptr(42));
    EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Unknown exception"}));
}

TEST_F(MainFormExceptions, ALibraryErrorOutsideARunShowsItsTextAndClosesTheActivePage)
{
    TKxMainForm& form = Make();
    form.ExecuteCommand(2308);
    form.ExecuteCommand(2334);
    ScriptedMsgBoxes boxes;
    SetLibError("Mdul001: bad parameter");
    HandleApplicationException(std::make_exception_ptr(std::runtime_error("other")));
    EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Mdul001: bad parameter"}));
    EXPECT_EQ(GlobalVars.LibError, 0);
    ASSERT_EQ(form.PageControl1->count(), 1);
    EXPECT_EQ(qobject_cast<TFormSheet*>(form.PageControl1->widget(0))->Tag, 2308);
}

// A fit on the stack that processes events between its steps, as the fit engine does, and stops on its
// abort request through its own clean-up; a page throws while it runs.
TEST_F(MainFormExceptions, DuringAFitTheGraphPagesGoAndTheFitIsAskedToStop)
{
    struct Case {
        const char* Name;
        bool* Flag;
        kxl_bool* RecordFlag;
    };
    const Case cases[] = {{"fit", &FitRunning, nullptr},
                          {"monte carlo", &MonteCarloRunning, nullptr},
                          {"multi-fit", &MultiFitRunning, nullptr},
                          {"mc data sets", nullptr, &GlobalVars.GeneratingMCDataSets}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TKxMainForm& form = Make();
        for (int id : {2308, 2316, 2315, 2329}) form.ExecuteCommand(id);
        QPointer<TPgCtrlBaseChildForm> fitGraph = PgFitG.data();
        TqvrDlgStatus dialog;
        RunStatusDlg = &dialog;
        ScriptedMsgBoxes boxes;
        SetLibError("Function 7: overflow");

        if (c.Flag != nullptr) *c.Flag = true;
        if (c.RecordFlag != nullptr) *c.RecordFlag = 1;
        FitRunning = true;
        FitAbortRequested = false;
        bool fitRunningInHandler = false;
        int steps = 0;
        QTimer::singleShot(0, &form, [&] {
            try {
                throw LibraryError("Function 7: overflow");
            } catch (...) {
                HandleApplicationException(std::current_exception());
            }
            fitRunningInHandler = FitRunning;
        });
        while (!FitAbortRequested && steps < 1000) {
            ++steps;
            shell::AppProcessMessages();
        }
        FitCleanup();  // the fit's own clean-up
        ASSERT_TRUE(FitAbortRequested);
        EXPECT_TRUE(fitRunningInHandler);  // no clean-up from inside the handler
        EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Function 7: overflow"}));
        EXPECT_EQ(GlobalVars.LibError, 0);
        std::vector<int> tags;
        for (int i = 0; i < form.PageControl1->count(); ++i)
            tags.push_back(qobject_cast<TFormSheet*>(form.PageControl1->widget(i))->Tag);
        EXPECT_EQ(tags, (std::vector<int>{2308, 2315}));
        RunDeferredDeletes();
        EXPECT_EQ(fitGraph.data(), nullptr);
        EXPECT_EQ(dialog.Cancelled, c.RecordFlag != nullptr);
        // The fit-error notice of the same library error does not show it again.
        SendKxMsg(&form, QVRM_FITERROR, 0, 0, QStringLiteral("Function 7: overflow"));
        EXPECT_EQ(boxes.Requests().size(), 1u);
        RunStatusDlg = nullptr;
        ClearRunFlags();
        GlobalVars.GeneratingMCDataSets = 0;
        Form.reset();
        RunDeferredDeletes();
    }
}

// A library error reaches the window twice, as its fit-error notice and as the exception that the handler
// gets: one box, whichever comes first.
TEST_F(MainFormExceptions, ALibraryErrorAndItsNoticeShowOneBoxInEitherOrder)
{
    TKxMainForm& form = Make();
    ScriptedMsgBoxes boxes;
    const std::string text = "Function 7: overflow";
    const auto exception = [&] { HandleApplicationException(std::make_exception_ptr(LibraryError(text))); };
    const auto notice = [&] { SendKxMsg(&form, QVRM_FITERROR, 0, 0, QString::fromStdString(text)); };
    for (const bool noticeFirst : {false, true}) {
        SCOPED_TRACE(noticeFirst ? "notice first" : "exception first");
        boxes.Clear();
        if (noticeFirst) {
            notice();
            exception();
        } else {
            exception();
            notice();
        }
        EXPECT_EQ(Texts(boxes), std::vector<std::string>{text});
    }
}

TEST_F(MainFormExceptions, FitErrorCleansUpOnlyWhenNoFitIsRunning)
{
    TKxMainForm& form = Make();
    ScriptedMsgBoxes boxes;
    FitRunning = true;
    FitWeights = new TDynamic2DArray;
    SetLibError("Function 3: domain error");
    SendKxMsg(&form, QVRM_FITERROR, 0, 0);
    EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Function 3: domain error"}));
    EXPECT_TRUE(FitAbortRequested);
    EXPECT_NE(FitWeights, nullptr);
    EXPECT_EQ(GlobalVars.LibError, 0);

    FitRunning = false;
    FitAbortRequested = false;
    SendKxMsg(&form, QVRM_FITERROR, 0, 0, QStringLiteral("Function 3: again"));
    EXPECT_EQ(boxes.Requests().back().Text, QStringLiteral("Function 3: again"));
    EXPECT_EQ(FitWeights, nullptr);
    EXPECT_FALSE(FitAbortRequested);
}

}  // namespace
}  // namespace kx::testing

namespace kx::testing {
namespace {

// The modules' notices reach the window: the status text at once, progress and the fit error queued.
TEST_F(MainFormExceptions, HostNoticesReachTheWindow)
{
    QtHostUi host;
    SetHostUi(&host);
    {
        TKxMainForm& form = Make();
        ScriptedMsgBoxes boxes;
        Ui().StatusLineText("Loading");
        EXPECT_EQ(form.StatusLine->Caption(), QStringLiteral("Loading"));
        Ui().StatusLineText("");
        EXPECT_TRUE(form.StatusLine->Caption().isEmpty());
        Ui().StatusProgress(2, 30);
        FitRunning = true;
        Ui().PostFitErrorNotice("Function 9: failed");
        EXPECT_TRUE(boxes.Requests().empty());
        shell::AppProcessMessages();
        shell::AppProcessMessages();
        EXPECT_EQ(form.StatusLine->PB2->value(), 30);
        EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Function 9: failed"}));
        EXPECT_TRUE(FitAbortRequested);
        Form.reset();
    }
    SetHostUi(nullptr);
}

}  // namespace
}  // namespace kx::testing
