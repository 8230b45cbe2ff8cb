// The File commands of the main window on the real data-file services, with temporary files and scripted
// dialogs; the stage messages they send are recorded by the pages.

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DataFileCommands.h"
#include "core/HostUi.h"
#include "core/WindowMessages.h"
#include "fitting/ModuleHost.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMessages.h"
#include "shell/QtHostUi.h"
#include "shell/tests/MainFormTestSupport.h"

namespace kx::testing {
namespace {

class MainFormFileCommands : public MainFormFixture {
protected:
    MainFormFileCommands() { SetHostUi(&Ui); }
    ~MainFormFileCommands() override
    {
        Form.reset();
        MainFormCommandHooks() = {};
        SetHostUi(nullptr);
    }

    // The window with the program's own data-file reader behind the recent-file click.
    TKxMainForm& MakeReal()
    {
        TMainFormHooks hooks = Hooks();
        hooks.OpenDataFile = [](const QString& Name) { return OpenDataFile(Name.toStdString()); };
        hooks.ConfirmSaveCurrentData = [] { return ConfirmSaveCurrentData(); };
        Form = std::make_unique<TKxMainForm>(hooks);
        return *Form;
    }

    // A native data file of Points rows in a folder of the temporary directory.
    QString WriteData(const QString& Name, int Points)
    {
        const QString path = Dir.filePath(Name);
        QDir().mkpath(QFileInfo(path).path());
        std::string text = "3\nTitle\nX\nY\nSigmaY\n";
        for (int i = 1; i <= Points; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + " 1\n";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    // The stage messages (2231, 2232, 2149, 2150) the pages received, "<tag>:<msg>/<w>/<l>".
    static std::vector<std::string> Stages()
    {
        std::vector<std::string> out;
        for (const std::string& entry : MsgPage::Log())
            for (const char* msg : {":2231/", ":2232/", ":2149/", ":2150/"})
                if (entry.find(msg) != std::string::npos) out.push_back(entry);
        MsgPage::Log().clear();
        return out;
    }

    QtHostUi Ui;
};

TEST_F(MainFormFileCommands, OpenKeepsTheNameBringsTheRangeIntoTheDataAndMarksThePages)
{
    TKxMainForm& form = MakeReal();
    const QString file = WriteData("Data/Run1.DTA", 10);
    struct Case {
        int32_t First, Last, NewFirst, NewLast;
    };
    for (const Case& c : {Case{5, 50, 5, 10}, Case{20, 50, 1, 10}, Case{2, 8, 2, 8}, Case{0, 0, 1, 10}}) {
        SCOPED_TRACE(c.First);
        GlobalVars.FirstPt = c.First;
        GlobalVars.LastPt = c.Last;
        ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall& Call) {
            EXPECT_EQ(Call.Title, "File Open");
            Call.FileName = file;
            return true;
        });
        ASSERT_TRUE(form.ExecuteCommand(2142));
        EXPECT_EQ(GlobalVars.NPts, 10);
        EXPECT_EQ(GlobalVars.FirstPt, c.NewFirst);
        EXPECT_EQ(GlobalVars.LastPt, c.NewLast);
    }
    EXPECT_EQ(QString::fromStdString(DataFileName), file);
    EXPECT_TRUE(form.windowTitle().endsWith("-" + file + " [10]")) << form.windowTitle().toStdString();
    EXPECT_EQ(DataFolder, Dir.filePath("Data").toStdString() + "/");
    EXPECT_EQ(form.dfsMRUFileList1->Items(), QStringList{file});
    EXPECT_TRUE(DataSaved);
    EXPECT_TRUE(form.Action(2308)->isEnabled());
    EXPECT_TRUE(form.Action(2140)->isEnabled());  // the menu was updated
    // The data page was opened by the first Open and marked by the later ones.
    EXPECT_EQ(Stages(), (std::vector<std::string>{"2308:2231/0/1", "2308:2231/0/1", "2308:2231/0/1"}));

    // A cancelled dialog changes nothing.
    ResponderGuard cancel(Responders().FileDialog, [](FileDialogCall&) { return false; });
    form.ExecuteCommand(2142);
    EXPECT_EQ(QString::fromStdString(DataFileName), file);
    EXPECT_TRUE(Stages().empty());
}

TEST_F(MainFormFileCommands, RecentFileClickOpensAndClampsTheRangeAsOpenDoes)
{
    TKxMainForm& form = MakeReal();
    const QString file = WriteData("b.dta", 10);
    GlobalVars.FirstPt = 20;
    GlobalVars.LastPt = 50;
    form.RecentFileClick(file);
    EXPECT_EQ(GlobalVars.FirstPt, 1);
    EXPECT_EQ(GlobalVars.LastPt, 10);
    EXPECT_EQ(QString::fromStdString(DataFileName), file);
    EXPECT_EQ(form.dfsMRUFileList1->Items(), QStringList{file});
    EXPECT_EQ(Stages(), std::vector<std::string>{});  // the data page opens after the marking
    EXPECT_NE(PageIndexByTag(form.PageControl1, QVRM_VIEWDATA), -1);

    // A file that cannot be read leaves everything as it was.
    {
        ScriptedMsgBoxes boxes(mrOk);
        form.RecentFileClick(Dir.filePath("gone.dta"));
    }
    EXPECT_EQ(QString::fromStdString(DataFileName), file);
    EXPECT_EQ(GlobalVars.NPts, 10);

    // One that fails after the data set was cleared: the window shows the point it left as a new data set,
    // without the name.
    const QString bad = Dir.filePath("bad.dta");
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write("3\nBad\nX\nY\nSigmaY\n1 2 3\n4 five 6\n");
    badFile.close();
    Stages();
    DataSaved = true;
    {
        ScriptedMsgBoxes boxes(mrOk);
        form.RecentFileClick(bad);
        EXPECT_EQ(boxes.Requests().size(), 1u);
    }
    EXPECT_EQ(GlobalVars.NPts, 1);
    EXPECT_EQ(DataFileName, "");
    EXPECT_FALSE(DataSaved);
    EXPECT_TRUE(form.windowTitle().endsWith(" [1]")) << form.windowTitle().toStdString();
    EXPECT_FALSE(form.windowTitle().contains("b.dta"));
    EXPECT_EQ(Stages(), std::vector<std::string>{"2308:2231/0/1"});
    EXPECT_EQ(form.dfsMRUFileList1->Items(), QStringList{file});
}

// The start-up open of a first start (no stored range) brings the range into the data as Open does.
TEST_F(MainFormFileCommands, TheStartupOpenBringsTheRangeIntoTheData)
{
    ScriptedMsgBoxes boxes;  // the test window loads no function library
    Arguments = {WriteData("start.dta", 10)};
    TKxMainForm& form = MakeReal();
    GlobalVars.FirstPt = 0;
    GlobalVars.LastPt = 0;
    form.FormCreate();
    EXPECT_EQ(GlobalVars.NPts, 10);
    EXPECT_EQ(GlobalVars.FirstPt, 1);
    EXPECT_EQ(GlobalVars.LastPt, 10);
}

// Posts New, Open and a probe of the input state to the window once a read has reached its 100th point.
class CommandsDuringARead : public QObject {
public:
    explicit CommandsDuringARead(QWidget* MainForm) : FMainForm(MainForm)
    {
        MainForm->installEventFilter(this);
    }
    bool Posted = false;
    int InputTaken = -1;  // 1 when keys and clicks would have been taken while the read ran

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        const KxMsgEvent* msg = KxMsgEvent::From(Event);
        if (msg != nullptr && msg->Msg == QVRM_SETSTATUSTEXT && msg->Text == "Reading data point: 100" &&
            !Posted) {
            Posted = true;
            PostKxMsg(FMainForm, QVRM_CLICKCOMMAND, 2141, 0);
            PostKxMsg(FMainForm, QVRM_CLICKCOMMAND, 2142, 0);
            QMetaObject::invokeMethod(
                this, [this] { InputTaken = shell::UserInputExcludedNow() ? 0 : 1; }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* FMainForm;
};

// While File > Open reads a file of many points, neither a key nor a click nor a command posted to the window
// runs inside the read: afterwards the data set is the file's, and New and a second Open never ran.
TEST_F(MainFormFileCommands, NothingRunsInsideARead)
{
    TKxMainForm& form = MakeReal();
    // Every pass of the read's message processing runs.
    Ui.SetClock([now = int64_t{0}]() mutable { return now += QtHostUi::ProcessMessagesInterval; });
    constexpr int Points = 300;
    const QString file = WriteData("many.dta", Points);
    int titles = 0;
    MainFormCommandHooks().ShowDataTitlesDlg = [&](const QString&, bool) {
        ++titles;
        return true;
    };
    form.UpdateMenu();
    ASSERT_TRUE(form.Action(2141)->isEnabled());
    int dialogs = 0;
    ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall& Call) {
        Call.FileName = file;
        return ++dialogs == 1;
    });
    DataSaved = true;
    CommandsDuringARead during(&form);
    ASSERT_TRUE(form.ExecuteCommand(2142));
    ASSERT_TRUE(during.Posted);
    EXPECT_EQ(during.InputTaken, 0);
    EXPECT_EQ(titles, 0);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(GlobalVars.NPts, Points);
    for (int32_t i = 1; i <= Points; ++i) {
        ASSERT_EQ(GetX(i, 1), i);
        ASSERT_EQ(GetY(i), 2 * i);
    }
    EXPECT_EQ(QString::fromStdString(DataFileName), file);
    EXPECT_FALSE(shell::UserInputExcludedNow());
    // After the read the commands run again.
    form.ExecuteCommand(2141);
    EXPECT_EQ(titles, 1);
}

// A recent file that is gone, clicked in File > Reopen as the menu does (from the event loop, its error box
// running an event loop of its own): the box comes once, the list drops the file, and the data set, its name
// and the clicked entry's menu survive the click.
TEST_F(MainFormFileCommands, ARecentFileThatIsGoneIsReportedAndTheListFollows)
{
    TKxMainForm& form = MakeReal();
    const QString gone = WriteData("a.dta", 5);
    const QString kept = WriteData("b.dta", 7);
    form.RecentFileClick(gone);
    form.RecentFileClick(kept);
    ASSERT_EQ(form.dfsMRUFileList1->Items(), (QStringList{kept, gone}));
    ASSERT_TRUE(QFile::remove(gone));
    QAction* entry = nullptr;
    for (QAction* action : form.dfsMRUFileList1->EntryActions())
        if (action->data().toString() == gone) entry = action;
    ASSERT_NE(entry, nullptr);

    int boxes = 0;
    QPointer<QAction> clicked = entry;
    bool clickedAlive = false;
    ResponderGuard box(Responders().MsgBox, [&](const MsgBoxRequest& Request) {
        ++boxes;
        EXPECT_TRUE(Request.Text.contains(gone)) << Request.Text.toStdString();
        // A modal box runs the event loop until it is answered; a page's menu notice handled meanwhile drops
        // the entry from the list while its click is still on the stack.
        PostKxMsgAndProcess(&form, QVRM_UPDATEMENU, 0, 0);
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        clickedAlive = !clicked.isNull();
        return mrOk;
    });
    QEventLoop main;
    QTimer::singleShot(0, &main, [&] {
        entry->activate(QAction::Trigger);
        main.quit();
    });
    main.exec();
    QCoreApplication::processEvents();
    RunDeferredDeletes();
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(clickedAlive);
    EXPECT_FALSE(clicked.isNull());  // kept until a menu of the list is next shown
    QMenu* file = form.Menu(TMainMenu::File);
    file->popup(QPoint());
    EXPECT_TRUE(clicked.isNull());
    file->hide();
    EXPECT_EQ(GlobalVars.NPts, 7);
    EXPECT_EQ(QString::fromStdString(DataFileName), kept);
    EXPECT_EQ(form.dfsMRUFileList1->Items(), QStringList{kept});
}

// A close of the window (the close box, Exit) that arrives while a command is still on the stack, here with
// its Open dialog up, leaves the window in place; once the command has ended, the close runs with Exit's rule.
TEST_F(MainFormFileCommands, ACloseDuringACommandWaitsForItsEnd)
{
    TKxMainForm& form = MakeReal();
    form.show();
    const QString file = WriteData("c.dta", 4);
    DataSaved = true;
    bool closedInside = true;
    ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall& Call) {
        EXPECT_FALSE(form.close());
        form.ExecuteCommand(2136);  // Exit
        closedInside = !form.isVisible();
        Call.FileName = file;
        return true;
    });
    ASSERT_TRUE(form.ExecuteCommand(2142));
    EXPECT_FALSE(closedInside);
    EXPECT_EQ(GlobalVars.NPts, 4);
    EXPECT_TRUE(form.isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(MainFormFileCommands, NewImportAndPreferencesNeedTheirDialogs)
{
    TKxMainForm& form = MakeReal();
    form.UpdateMenu();
    for (int32_t id : {2141, 2139}) {
        EXPECT_FALSE(form.Action(id)->isEnabled()) << id;
        EXPECT_FALSE(form.ExecuteCommand(id)) << id;
    }
    EXPECT_FALSE(form.Action(2199)->isEnabled());

    std::vector<QString> titles;
    bool titlesOk = false;
    MainFormCommandHooks().ShowDataTitlesDlg = [&](const QString& Title, bool NewDataSet) {
        EXPECT_TRUE(NewDataSet);
        titles.push_back(Title);
        return titlesOk;
    };
    form.UpdateMenu();
    EXPECT_TRUE(form.Action(2141)->isEnabled());
    // Cancelled in the titles dialog: the data set and its name stay.
    DataFileName = "/d/old.dta";
    GlobalVars.NPts = 0;
    form.ExecuteCommand(2141);
    EXPECT_EQ(DataFileName, "/d/old.dta");
    EXPECT_EQ(titles, std::vector<QString>{"New Data"});
    titlesOk = true;
    form.ExecuteCommand(2141);
    EXPECT_EQ(DataFileName, "");
    EXPECT_EQ(GlobalVars.NPts, 1);
    EXPECT_EQ(GetSigmaY(1), 1.0L);
    EXPECT_FALSE(DataSaved);
    EXPECT_EQ(form.windowTitle().right(4), " [1]");
    ASSERT_NE(PageIndexByTag(form.PageControl1, QVRM_VIEWDATA), -1);

    int32_t importAnswer = 2;
    MainFormCommandHooks().ShowImportTextDlg = [&] {
        DataFileName = "/d/v1.2/x";
        return importAnswer;
    };
    form.UpdateMenu();
    EXPECT_TRUE(form.Action(2139)->isEnabled());
    DataSaved = true;
    form.ExecuteCommand(2139);
    EXPECT_TRUE(DataSaved);
    Stages();
    importAnswer = 1;
    form.ExecuteCommand(2139);
    EXPECT_EQ(DataFileName, "/d/v1.2/x.dta");
    EXPECT_FALSE(DataSaved);
    EXPECT_EQ(Stages(), std::vector<std::string>{"2308:2232/0/1"});
}

// Analyze > Setup runs the windows library's dialog; only a set-up applied with OK marks the pages for
// recalculation.
TEST_F(MainFormFileCommands, SetupNeedsItsDialogAndAnAppliedSetUpMarksThePages)
{
    TKxMainForm& form = MakeReal();
    form.RecentFileClick(WriteData("s.dta", 4));
    form.UpdateMenu();
    EXPECT_FALSE(form.Action(2055)->isEnabled());
    bool answer = false;
    int runs = 0;
    MainFormCommandHooks().ShowAnalyzeSetupDlg = [&] {
        ++runs;
        return answer;
    };
    form.UpdateMenu();
    EXPECT_TRUE(form.Action(2055)->isEnabled());
    const auto recalcs = [] {
        int n = 0;
        for (const std::string& entry : MsgPage::Log()) n += entry.find(":2233/0/1") != std::string::npos;
        MsgPage::Log().clear();
        return n;
    };
    recalcs();
    ASSERT_TRUE(form.ExecuteCommand(2055));
    EXPECT_EQ(recalcs(), 0);
    answer = true;
    form.ExecuteCommand(2055);
    EXPECT_EQ(recalcs(), 1);
    EXPECT_EQ(runs, 2);
}

// Generate report: the report dialog, and the report only after its OK; without a report generator the
// command stays disabled.
TEST_F(MainFormFileCommands, GenerateReportRunsTheDialogThenTheReport)
{
    TKxMainForm& form = MakeReal();
    form.RecentFileClick(WriteData("r.dta", 4));
    const bool libreOffice = LibreOfficeInstalled;
    LibreOfficeInstalled = true;
    std::vector<std::string> calls;
    bool answer = false;
    MainFormCommandHooks().ShowGenReportDlg = [&] {
        calls.push_back("dialog");
        return answer;
    };
    form.UpdateMenu();
    EXPECT_FALSE(form.Action(2107)->isEnabled());
    EXPECT_FALSE(form.ExecuteCommand(2107));
    MainFormCommandHooks().GenerateReport = [&] { calls.push_back("report"); };
    form.UpdateMenu();
    EXPECT_TRUE(form.Action(2107)->isEnabled());
    EXPECT_TRUE(form.ExecuteCommand(2107));
    answer = true;
    EXPECT_TRUE(form.ExecuteCommand(2107));
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog", "dialog", "report"}));
    LibreOfficeInstalled = libreOffice;
}

// Edit > data Modify runs the windows library's dialog (the data page enables it); once the dialog is done
// every page is marked for recalculation.
TEST_F(MainFormFileCommands, ModifyNeedsItsDialogAndMarksThePagesAfterwards)
{
    TKxMainForm& form = MakeReal();
    form.RecentFileClick(WriteData("m.dta", 4));
    EXPECT_FALSE(form.ExecuteCommand(2099));
    int runs = 0;
    MainFormCommandHooks().ShowDataModifyDlg = [&] { ++runs; };
    MsgPage::Log().clear();
    ASSERT_TRUE(form.ExecuteCommand(2099));
    EXPECT_EQ(runs, 1);
    int recalcs = 0;
    for (const std::string& entry : MsgPage::Log()) recalcs += entry.find(":2233/0/1") != std::string::npos;
    EXPECT_EQ(recalcs, 1);
}

// Analyze > One point needs its dialog and follows Analyze's state.
TEST_F(MainFormFileCommands, OnePointNeedsItsDialog)
{
    TKxMainForm& form = MakeReal();
    form.RecentFileClick(WriteData("s.dta", 4));
    form.UpdateMenu();
    EXPECT_FALSE(form.Action(2054)->isEnabled());
    int runs = 0;
    MainFormCommandHooks().ShowOnePointDlg = [&] { ++runs; };
    form.UpdateMenu();
    EXPECT_EQ(form.Action(2054)->isEnabled(), form.Action(2053)->isEnabled());
    EXPECT_TRUE(form.ExecuteCommand(2054));
    EXPECT_EQ(runs, 1);
}

TEST_F(MainFormFileCommands, JoinTakesTheFolderOfTheDataFileAndSaveGoesToThePage)
{
    TKxMainForm& form = MakeReal();
    const QString first = WriteData("one/a.dta", 3);
    const QString second = WriteData("two/b.dta", 2);
    form.RecentFileClick(first);
    Stages();
    ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall& Call) {
        EXPECT_EQ(Call.Title, "File Join");
        Call.FileName = second;
        return true;
    });
    ASSERT_TRUE(form.ExecuteCommand(2140));
    EXPECT_EQ(GlobalVars.NPts, 5);
    EXPECT_FALSE(DataSaved);
    EXPECT_EQ(DataFolder, Dir.filePath("one").toStdString() + "/");
    EXPECT_EQ(Stages(), std::vector<std::string>{"2308:2231/0/1"});
    EXPECT_TRUE(form.Action(2149)->isEnabled());

    form.ExecuteCommand(2149);
    EXPECT_EQ(Stages(), std::vector<std::string>{"2308:2149/0/0"});
    // Save as adds the name whether or not the page saved.
    DataFileName = "/nowhere/c.dta";
    form.ExecuteCommand(2150);
    EXPECT_EQ(Stages(), std::vector<std::string>{"2308:2150/0/0"});
    EXPECT_EQ(form.dfsMRUFileList1->First(), "/nowhere/c.dta");
    EXPECT_TRUE(form.windowTitle().contains("-/nowhere/c.dta ["));

    // Without a page Save sends nothing.
    form.ExecuteCommand(2130);
    RunDeferredDeletes();
    form.ExecuteCommand(2149);
    EXPECT_TRUE(Stages().empty());
}

}  // namespace
}  // namespace kx::testing
