// The report generator offscreen with the real main window, its result, statistics and graph pages and the
// data page, over a data set fitted with Mdul001's function 1; the writer records every call with what the
// clipboard held and whether the status dialog was visible at that moment.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#ifdef KX_HAVE_XCB
#include <xcb/xcb.h>

#include "shell/tests/OtherClipboardOwner.h"
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/DataFileCommands.h"
#include "core/GridText.h"
#include "core/Preferences.h"
#include "core/ReportElements.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/FitDriver.h"
#include "fitting/ModuleHost.h"
#include "report/LoWriterReportWriter.h"
#include "report/ReportGenerator.h"
#include "report/ReportWriter.h"
#include "report/lowriter/LoWriterApi.h"
#include "report/tests/FakeOffice.h"
#include "report/tests/FittedWindowFixture.h"
#include "results/pages/GraphPages.h"
#include "results/pages/ResultPages.h"
#include "results/plot/XYPlot.h"
#include "shell/MessageBoxes.h"
#include "shell/PgGrid.h"
#include "shell/QtHostUi.h"
#include "shell/QvrStatusLine.h"
#include "shell/tests/FunctionOneSetup.h"
#include "shell/tests/MainFormTestSupport.h"
#include "shell/tests/QueuedInput.h"
#include "windows/PgData.h"

namespace kx::testing {
namespace {

// One writer call: "Open", "Heading", "Graph", "Left", "RightBold", "Right", "Close".
struct WriterCall {
    std::string Kind;
    std::string Text;  // the heading, or the clipboard's text for a table
    QImage Picture;    // the clipboard's picture for a graph
    bool DialogVisible = false;
};

struct WriterLog {
    std::vector<WriterCall> Calls;
    int Created = 0;
    // Runs before each call is recorded, with its index; may throw.
    std::function<void(size_t Index, const WriterCall& Call)> Before;

    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> kinds;
        for (const WriterCall& c : Calls) kinds.push_back(c.Kind == "Heading" ? "H:" + c.Text : c.Kind);
        return kinds;
    }
};

class RecordingWriter : public TReportWriter {
public:
    explicit RecordingWriter(WriterLog& Log) : FLog(Log) {}
    bool OpenDocument(bool Append) override { return Record("Open", Append ? "append" : "new"); }
    void AddHeading(const QString& Text) override { Record("Heading", Text.toStdString()); }
    void AddGraph() override { Record("Graph", {}); }
    void AddTableLeft() override { Record("Left", Clipboard()); }
    void AddTableRightBold() override { Record("RightBold", Clipboard()); }
    void AddTableRight() override { Record("Right", Clipboard()); }
    void Close() override { Record("Close", {}); }

private:
    static std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
    bool Record(const char* Kind, const std::string& Text)
    {
        WriterCall call{Kind, Text, {}, ReportStatusDlg != nullptr && ReportStatusDlg->isVisible()};
        if (call.Kind == "Graph") call.Picture = QGuiApplication::clipboard()->image();
        if (FLog.Before) FLog.Before(FLog.Calls.size(), call);
        FLog.Calls.push_back(std::move(call));
        return true;
    }
    WriterLog& FLog;
};

// The main window's host, with the status texts recorded.
class RecordingHost : public TReportHost {
public:
    void SendViewCommand(int32_t Id) override { MainFormReportHost().SendViewCommand(Id); }
    void PostViewCommand(int32_t Id) override { MainFormReportHost().PostViewCommand(Id); }
    TPgCtrlBaseChildForm* ViewPage(int32_t Id) override
    {
        TPgCtrlBaseChildForm* page = MainFormReportHost().ViewPage(Id);
        // A graph page that is not laid out yet.
        if (auto* graph = qobject_cast<TPgCustomGraph*>(page); graph != nullptr && ShrinkPlots)
            graph->XYPlot->resize(5, 5);
        return page;
    }
    void SetStatusText(const QString& Text) override
    {
        if (!Text.isEmpty()) StatusTexts.push_back(Text.toStdString());
        MainFormReportHost().SetStatusText(Text);
    }
    QSize PageSize() override { return MainFormReportHost().PageSize(); }
    void BringToFront() override
    {
        ++Fronts;
        MainFormReportHost().BringToFront();
    }
    std::vector<std::string> StatusTexts;
    int Fronts = 0;
    bool ShrinkPlots = false;
};

const auto& Names() { return DefaultRptElements().Names; }

bool HasInk(const QImage& Image)
{
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < Image.height(); y += 2)
        for (int x = 0; x < Image.width(); x += 2)
            if (Image.pixel(x, y) != white) return true;
    return false;
}

class ReportGenerator : public FittedWindowFixture {
protected:
    void SetUp() override
    {
        FittedWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        LibreOfficeWriterFactory() = [this] {
            ++Log.Created;
            return std::make_unique<RecordingWriter>(Log);
        };
        SetReportHost(&Host);
        ReportSleepMs = 0;
        RptKind = 2;
        RptAppendToExistingDoc = true;
        StatusDlgDisplayReporting = false;
        RptElements = DefaultRptElements();
        RptElements.Checked.fill(false);
        MainFormCommandHooks().GenerateReport = GenerateReport;
    }
    void TearDown() override
    {
        MainFormCommandHooks().GenerateReport = {};
        LibreOfficeWriterFactory() = {};
        SetReportHost(nullptr);
        ReportSleepMs = DefaultReportSleepMs;
        ReportOfficeSilenceLimit = std::chrono::milliseconds(5000);
        FittedWindowFixture::TearDown();
    }

    void Check(std::initializer_list<int> Kinds)
    {
        for (int k : Kinds) RptElements.Checked[size_t(k)] = true;
    }
    // The report has ended clean, and the window stays: no input of the user's stop is left to act.
    void ExpectEndedWithTheWindowKept()
    {
        EXPECT_FALSE(ReportRunning);
        EXPECT_FALSE(ReportInProgress());
        EXPECT_EQ(ReportStatusDlg, nullptr);
        EXPECT_EQ(ReportWriter, nullptr);
        DeliverWaitingInput();
        EXPECT_TRUE(Form->isVisible());
    }
    // The Writer writer over the stand-in plug-in, whose script is returned empty.
    static lowriter::FakePluginScript& UseFakePlugin()
    {
        LibreOfficeWriterFactory() = [] {
            return CreateLoWriterReportWriter(QStringLiteral(KX_FAKE_PLUGIN_DIR));
        };
        lowriter::FakePluginScript& office = FakePlugin();
        office = {};
        return office;
    }

    FakeOffice Office;
    WriterLog Log;
    RecordingHost Host;
};

TEST_F(ReportGenerator, AllSixteenElementsWriteTheirPagesAsTheTableSays)
{
    FittedWindow();
    // Info has no page of its own here: a grid page stands in for it.
    ViewPageClasses()[2176].Factory = PageFactory<TPgStandard>();
    RptElements.Checked.fill(true);
    GenerateReport();

    std::vector<std::string> expected{"Open"};
    std::vector<std::string> status;
    for (int j = 0; j < 16; ++j) {
        expected.push_back("H:" + Names()[size_t(j)]);
        status.push_back("Generating: " + Names()[size_t(j)]);
        const TRptWrite write = RptElementTable()[size_t(j)].Write;
        if (write == TRptWrite::Picture) expected.push_back("Graph");
        if (write == TRptWrite::TableRightBold) expected.push_back("RightBold");
        if (write == TRptWrite::TableLeft) expected.push_back("Left");
        if (write == TRptWrite::LeftThenRightBold) expected.insert(expected.end(), {"Left", "RightBold"});
        if (write == TRptWrite::LeftThenRight) expected.insert(expected.end(), {"Left", "Right"});
    }
    expected.push_back("Close");
    EXPECT_EQ(Log.Kinds(), expected);
    EXPECT_EQ(Host.StatusTexts, status);
    EXPECT_EQ(Log.Calls[0].Text, "append");

    // Pictures: the plot's size, not blank. Tables: the pages' grid texts.
    const auto after = [&](const std::string& Heading, int Skip) {
        for (size_t i = 0; i < Log.Calls.size(); ++i)
            if (Log.Calls[i].Kind == "Heading" && Log.Calls[i].Text == Heading) return Log.Calls[i + size_t(Skip)];
        return WriterCall{};
    };
    const std::pair<const char*, QPointer<TPgCtrlBaseChildForm>*> graphs[] = {
        {"Data Graph", &PgDataG}, {"Fit Graph", &PgFitG}, {"Residuals Graph", &PgResidG},
        {"Residuals Distribution Graph", &PgResidDistG}, {"Sensitivities Graph", &PgSenG}};
    for (const auto& [name, ref] : graphs) {
        auto* page = qobject_cast<TPgCustomGraph*>(ref->data());
        ASSERT_NE(page, nullptr) << name;
        const QImage picture = after(name, 1).Picture;
        EXPECT_EQ(picture.size(), page->XYPlot->size()) << name;
        EXPECT_GE(picture.width(), 10) << name;
        EXPECT_TRUE(HasInk(picture)) << name;
    }
    const std::pair<const char*, QPointer<TPgCtrlBaseChildForm>*> tables[] = {
        {"Fit", &PgFit}, {"Residuals", &PgResid}, {"Standard Stats", &PgStandard}, {"Kendall's Tau", &PgKendall}};
    for (const auto& [name, ref] : tables) {
        auto* page = qobject_cast<TPg2Grid*>(ref->data());
        ASSERT_NE(page, nullptr) << name;
        EXPECT_EQ(after(name, 1).Text, GridToText(*page->Grid1)) << name;
        EXPECT_EQ(after(name, 2).Text, GridToText(*page->Grid2)) << name;
        EXPECT_NE(after(name, 2).Text.find("\r\n"), std::string::npos) << name;
    }
    auto* data = qobject_cast<TPg1Grid*>(PgData.data());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(after("Data", 1).Text, GridToText(*data->Grid2));

    // The session is over.
    EXPECT_FALSE(ReportRunning);
    EXPECT_FALSE(ReportInProgress());
    EXPECT_EQ(ReportWriter, nullptr);
    EXPECT_TRUE(Form->StatusLine->Caption().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ReportGenerator, APlotWithoutItsSizeYetIsDrawnAtThePageSize)
{
    FittedWindow();
    Host.ShrinkPlots = true;
    Check({2});
    GenerateReport();
    ASSERT_EQ(Log.Calls.size(), 4u);
    const QImage picture = Log.Calls[2].Picture;
    EXPECT_EQ(picture.size(), Form->PageControl1->currentWidget()->size());
    EXPECT_TRUE(HasInk(picture));
}

TEST_F(ReportGenerator, ElementNamesDecideTheKindAndRepeatsAreWrittenTwice)
{
    FittedWindow();
    // An unknown name is Info (a placeholder page here: skipped without a heading); case matters.
    RptElements.Names = {"Fit", "fit", "Fit", "Residuals", "Nothing", "Info", "Data Graph", "Data Graph",
                         "Kendall's Tau", "x", "x", "x", "x", "x", "x", "x"};
    Check({0, 1, 2, 6});
    GenerateReport();
    const std::vector<std::string> expected{"Open", "H:Fit", "Left", "RightBold", "H:Fit", "Left", "RightBold",
                                            "H:Data Graph", "Graph", "Close"};
    EXPECT_EQ(Log.Kinds(), expected);
    const std::vector<std::string> status{"Generating: Fit", "Generating: Info", "Generating: Fit",
                                          "Generating: Data Graph"};
    EXPECT_EQ(Host.StatusTexts, status);
}

TEST_F(ReportGenerator, StatusDialogHidesForGraphsAndDataAndComesBackAfterAGraph)
{
    StatusDlgDisplayReporting = true;
    FittedWindow();
    RptElements.Names = {"Fit", "Data", "Residuals", "Fit Graph", "Kendall's Tau", "x", "x", "x",
                         "x", "x", "x", "x", "x", "x", "x", "x"};
    Check({0, 1, 2, 3, 4});
    bool runningSeen = false;
    Log.Before = [&](size_t, const WriterCall&) { runningSeen = runningSeen || ReportRunning; };
    GenerateReport();
    std::vector<std::string> visible;
    for (const WriterCall& c : Log.Calls)
        if (c.Kind != "Open" && c.Kind != "Close") visible.push_back(c.Kind + (c.DialogVisible ? "+" : "-"));
    const std::vector<std::string> expected{"Heading+", "Left+",  "RightBold+", "Heading-", "RightBold-",
                                            "Heading-", "Left-",  "RightBold-", "Heading+", "Graph+",
                                            "Heading+", "Left+",  "Right+"};
    EXPECT_EQ(visible, expected);
    EXPECT_TRUE(runningSeen);  // a run with its dialog too
    EXPECT_EQ(ReportStatusDlg, nullptr);
}

// The user's input, queued through the window system while the report runs.
enum class StopInput { CancelClick, CloseBox, ExitKey };

// One way to stop a report, with the status dialog or without it.
struct StopCase {
    const char* Name;
    bool Dialog;
    StopInput Input;
};

void QueueStop(StopInput Input, TKxMainForm& Form)
{
    switch (Input) {
        case StopInput::CancelClick:
            // No dialog, no click: the report then writes every element.
            if (QPushButton* cancel = ReportStatusDlg != nullptr ? ReportStatusDlg->btnCancel : nullptr)
                QueueClick(*cancel, cancel->rect().center());
            break;
        case StopInput::CloseBox: QueueClose(Form); break;
        case StopInput::ExitKey: QueueKey(Form, Qt::Key_F4, Qt::AltModifier); break;
    }
}

TEST_F(ReportGenerator, CancelExitOrCloseDuringAnElementStopsBeforeTheNext)
{
    const StopCase cases[] = {
        {"Cancel in the status dialog", true, StopInput::CancelClick},
        {"close box with the dialog", true, StopInput::CloseBox},
        {"Exit key with the dialog", true, StopInput::ExitKey},
        {"close box without a dialog", false, StopInput::CloseBox},
        {"Exit key without a dialog", false, StopInput::ExitKey},
    };
    FittedWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StatusDlgDisplayReporting = c.Dialog;
        Log.Calls.clear();
        Check({2, 3, 5});  // Fit Graph, Fit, Residuals
        Log.Before = [&](size_t, const WriterCall& Call) {
            if (Call.Kind == "Heading" && Call.Text == "Fit") QueueStop(c.Input, *Form);
        };
        GenerateReport();
        const std::vector<std::string> expected{"Open",  "H:Fit Graph", "Graph", "H:Fit",
                                                "Left", "RightBold",   "Close"};
        EXPECT_EQ(Log.Kinds(), expected);
        EXPECT_TRUE(ReportCancelled);
        EXPECT_FALSE(ReportRunning);
        EXPECT_EQ(ReportStatusDlg, nullptr);
        // Exit and the close box stopped the report only: none of them waits to act afterwards.
        DeliverWaitingInput();
        EXPECT_TRUE(Form->isVisible());
    }
}

// A starting office: the user's Cancel, Exit or close box during the wait gives the report up with a
// message; nothing is written.
TEST_F(ReportGenerator, TheWaitForAStartingOfficeCanBeGivenUpFromTheWindow)
{
    static std::atomic<int> polls;
    const StopCase cases[] = {
        {"Cancel in the status dialog", true, StopInput::CancelClick},
        {"close box with the dialog", true, StopInput::CloseBox},
        {"Exit key without a dialog", false, StopInput::ExitKey},
    };
    FittedWindow();
    Check({3, 5});
    lowriter::FakePluginScript& office = UseFakePlugin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StatusDlgDisplayReporting = c.Dialog;
        polls = 0;
        office = {};
        // An office that would answer after some 20 s, polled on the connection's own thread.
        office.WaitPolls = 20000;
        office.WaitPollMs = 1;
        office.OnWait = [](int Poll) { polls = Poll; };
        // The user stops the report once the wait is under way, while the window processes its events.
        bool queued = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (polls >= 3 && !std::exchange(queued, true)) QueueStop(c.Input, *Form);
        });
        timer.start();
        ScriptedMsgBoxes boxes;
        GenerateReport();
        timer.stop();
        EXPECT_TRUE(queued);
        EXPECT_LT(polls, office.WaitPolls);
        EXPECT_EQ(office.Calls, (std::vector<std::string>{"Connect", "GivenUp"}));
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Information"));
        EXPECT_EQ(boxes.Requests()[0].Text.toStdString(), rscReportGivenUp);
        ExpectEndedWithTheWindowKept();
    }
    // A close that waits from before the report: the office is not asked at all.
    office = {};
    office.WaitPolls = 50;
    QueueClose(*Form);
    {
        ScriptedMsgBoxes boxes;
        GenerateReport();
        EXPECT_TRUE(office.Calls.empty());
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Text.toStdString(), rscReportGivenUp);
    }
    // Unless given up, the wait ends when the office answers and the report is written.
    office = {};
    office.WaitPolls = 5;
    ScriptedMsgBoxes boxes;
    GenerateReport();
    EXPECT_TRUE(boxes.Requests().empty());
    EXPECT_EQ(std::count(office.Calls.begin(), office.Calls.end(), "Heading"), 2);
}

// An office that stops answering in one of its calls, on the thread that makes it: the call returns when the
// program gives the office up (the real plug-in's call then fails at once), or at a limit that a give-up
// never comes near; meanwhile the office's process uses no CPU time, only a tick now and then, or all of a
// core as it spins. Alternatively a slow office: silent in one long operation of its own until the user's
// stop, a little longer, then, while it goes on for well over the silence limit, returning its calls all
// along, or returning none while its process works.
struct StuckOffice {
    enum Phase { Before, InCall, Returned };
    enum class Keeps { Nothing, Ticking, Spinning, Answering, Working };
    static inline std::string At;
    static inline Keeps Progress = Keeps::Nothing;
    static inline std::atomic<int> Now{Before};
    static inline std::atomic<bool> GivenUp{false};
    // How many give-ups the stuck call needs to end: a call that goes on waiting after the first (it reaches
    // for the office anew) needs another.
    static inline int GiveUpsNeeded = 1;
    static inline std::atomic<int> GiveUps{0};
    static inline std::atomic<bool> StopQueued{false};
    static inline std::atomic<bool> TimedOut{false};
    static inline std::atomic<unsigned long> Returns{0};
    static inline std::atomic<long long> CpuMs{1000};
    // When set, a silent office that ends its call by itself after this long.
    static inline std::chrono::milliseconds SilentFor{0};

    static void Reset(const char* Call, Keeps KeepsOn)
    {
        At = Call;
        Progress = KeepsOn;
        Now = Before;
        GivenUp = StopQueued = TimedOut = false;
        GiveUps = 0;
        SilentFor = {};
    }
    static void Script(lowriter::FakePluginScript& Office)
    {
        Office.OnCall = OnCall;
        Office.CallsReturned = [] { return Returns.load(); };
        Office.OnGiveUp = [] { GivenUp = ++GiveUps >= GiveUpsNeeded; };
        Office.CpuMilliseconds = [] { return CpuMs.load(); };
    }
    static void OnCall(const char* Call)
    {
        if (At != Call || Now != Before) return;
        Now = InCall;
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const long long cpuAtStart = CpuMs;
        const auto limit = start + std::chrono::seconds(20);
        Clock::time_point stopSeen = Clock::time_point::max();
        while (!GivenUp) {
            const auto now = Clock::now();
            if (now > limit) {
                TimedOut = true;
                break;
            }
            if (SilentFor.count() > 0 && now > start + SilentFor) break;
            // A working office keeps one core busy, an idle one a hundredth of it.
            const long long elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
            if (Progress == Keeps::Working || Progress == Keeps::Spinning) CpuMs = cpuAtStart + elapsed;
            if (Progress == Keeps::Ticking) CpuMs = cpuAtStart + elapsed / 100;
            if ((Progress == Keeps::Answering || Progress == Keeps::Working) && StopQueued) {
                if (stopSeen == Clock::time_point::max()) stopSeen = now;
                if (now > stopSeen + std::chrono::milliseconds(2500)) break;
                const bool answering = Progress == Keeps::Answering;
                if (answering && now > stopSeen + std::chrono::milliseconds(200)) ++Returns;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Now = Returned;
    }
};

// Writes the report and, once the office is in its stuck call, stops it as Stop does; answers the text of
// the writer's failure that ended the report (empty when none did).
std::string ReportStoppedInTheStuckCall(const std::function<void()>& Stop)
{
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (StuckOffice::Now == StuckOffice::InCall && !StuckOffice::StopQueued.exchange(true)) Stop();
    });
    timer.start();
    try {
        GenerateReport();
    } catch (const TReportWriteError& e) {
        return e.what();
    }
    return {};
}

// The user stops the report while the office is stuck in a call: once no office call has returned for the
// silence limit, the office is given up, the call's thread ends, and the report ends with a text that says
// so; the program stays and takes the user's Exit as ever. A connection to an office that never answers is
// given up alike, with the message of a wait given up.
TEST_F(ReportGenerator, AnOfficeThatStopsAnsweringIsGivenUpAtTheUsersStop)
{
    struct HangCase {
        StopCase Stop;
        const char* At;
        int GiveUpsNeeded;
        StuckOffice::Keeps Office = StuckOffice::Keeps::Nothing;
    };
    const HangCase cases[] = {
        {{"Cancel during a table", true, StopInput::CancelClick}, "Table", 1},
        {{"Exit key without a dialog during a table", false, StopInput::ExitKey}, "Table", 1},
        {{"close box during the connection", true, StopInput::CloseBox}, "Connect", 1},
        {{"Cancel during the connection", true, StopInput::CancelClick}, "Connect", 1},
        {{"Cancel during a connection that reaches for the office again", true, StopInput::CancelClick},
         "Connect", 2},
        {{"Exit key during the closing call", true, StopInput::ExitKey}, "Show", 1},
        {{"Cancel with an office that ticks now and then", true, StopInput::CancelClick}, "Table", 1,
         StuckOffice::Keeps::Ticking},
        {{"Cancel with an office that spins in its call", true, StopInput::CancelClick}, "Table", 1,
         StuckOffice::Keeps::Spinning},
    };
    ReportOfficeSilenceLimit = std::chrono::milliseconds(300);
    FittedWindow();
    Check({3, 5});  // Fit, Residuals
    lowriter::FakePluginScript& office = UseFakePlugin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stop.Name);
        StatusDlgDisplayReporting = c.Stop.Dialog;
        office = {};
        StuckOffice::Reset(c.At, c.Office);
        StuckOffice::GiveUpsNeeded = c.GiveUpsNeeded;
        StuckOffice::Script(office);
        ScriptedMsgBoxes boxes;
        const std::string failure = ReportStoppedInTheStuckCall([&] { QueueStop(c.Stop.Input, *Form); });
        EXPECT_FALSE(StuckOffice::TimedOut);
        EXPECT_TRUE(StuckOffice::GivenUp);
        EXPECT_EQ(StuckOffice::GiveUps, c.GiveUpsNeeded);
        // The call's thread has ended before the report did.
        EXPECT_EQ(StuckOffice::Now, StuckOffice::Returned);
        if (std::string_view(c.At) == "Table") {
            EXPECT_EQ(failure, lowriter::kOfficeNotAnswering);
            EXPECT_TRUE(boxes.Requests().empty());
            EXPECT_EQ(std::count(office.Calls.begin(), office.Calls.end(), "Table"), 1);
        } else if (std::string_view(c.At) == "Show") {
            // The report was written; the office given up in its close is reported with the text that says so.
            EXPECT_EQ(failure, lowriter::kOfficeNotAnsweringAtClose);
            EXPECT_TRUE(boxes.Requests().empty());
            EXPECT_EQ(std::count(office.Calls.begin(), office.Calls.end(), "Table"), 4);
        } else {
            EXPECT_EQ(failure, "");
            EXPECT_EQ(office.Calls, (std::vector<std::string>{"Connect", "Disconnect"}));
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests()[0].Text.toStdString(), rscReportGivenUp);
        }
        EXPECT_EQ(office.Calls.back(), "Disconnect");
        ExpectEndedWithTheWindowKept();
    }
    StuckOffice::GiveUpsNeeded = 1;
    // The next report reaches the office anew.
    office = {};
    GenerateReport();
    EXPECT_EQ(std::count(office.Calls.begin(), office.Calls.end(), "Table"), 4);
    // And Exit ends the program.
    QueueKey(*Form, Qt::Key_F4, Qt::AltModifier);
    DeliverWaitingInput();
    EXPECT_FALSE(Form->isVisible());
}

// An office that works for long on one call is never given up, whether it keeps returning its own calls or
// returns none while its process works (a paste or the conversion of a big table is one call): the stop
// comes after the element, however long the call lasts, and the silence of one long office operation before
// the stop does not count against it.
TEST_F(ReportGenerator, ASlowOfficeThatKeepsAnsweringOrWorkingIsNotGivenUp)
{
    ReportOfficeSilenceLimit = std::chrono::milliseconds(1000);
    StatusDlgDisplayReporting = true;
    FittedWindow();
    Check({3, 5});  // Fit, Residuals
    lowriter::FakePluginScript& office = UseFakePlugin();
    for (const auto keeps : {StuckOffice::Keeps::Answering, StuckOffice::Keeps::Working}) {
        SCOPED_TRACE(keeps == StuckOffice::Keeps::Answering ? "answering" : "working");
        office = {};
        StuckOffice::Reset("Table", keeps);
        StuckOffice::Script(office);
        QTimer timer;
        timer.setInterval(5);
        QElapsedTimer inCall;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (StuckOffice::Now != StuckOffice::InCall || StuckOffice::StopQueued) return;
            if (!inCall.isValid()) inCall.start();
            // The user stops the report once the office has been silent for longer than the limit.
            if (inCall.elapsed() > 1500 && !StuckOffice::StopQueued.exchange(true))
                QueueStop(StopInput::CancelClick, *Form);
        });
        timer.start();
        GenerateReport();
        timer.stop();
        EXPECT_FALSE(StuckOffice::TimedOut);
        EXPECT_FALSE(StuckOffice::GivenUp);
        EXPECT_TRUE(ReportCancelled);
        const std::vector<std::string> calls{"Connect", "Connect", "UseCurrent", "UseNew",  "Heading",
                                             "Table",   "Table",   "Show",       "Release", "Disconnect"};
        EXPECT_EQ(office.Calls, calls);
    }
}

// Writes the report as the window's command does: what GenerateReport lets out reaches the program's handler
// of the event loop, which shows it in the "Error" box.
void ReportAsTheCommandRunsIt()
{
    try {
        GenerateReport();
    } catch (...) {
        HandleApplicationException(std::current_exception());
    }
}

// The closing call after the last element, with no stop of the user's: an office that works in it for longer
// than the silence limit is waited for; one that neither returns a call nor works is given up after the
// limit, with a box that says the report had been written.
TEST_F(ReportGenerator, TheCloseWaitsForAWorkingOfficeAndGivesUpAStoppedOne)
{
    StatusDlgDisplayReporting = true;
    FittedWindow();
    Check({3});  // Fit
    lowriter::FakePluginScript& office = UseFakePlugin();
    for (const bool working : {true, false}) {
        SCOPED_TRACE(working ? "working" : "stopped");
        // The working office's time is sampled now and then: a wide limit keeps a busy test machine from
        // passing it over.
        ReportOfficeSilenceLimit = std::chrono::milliseconds(working ? 1000 : 300);
        office = {};
        StuckOffice::Reset("Show", working ? StuckOffice::Keeps::Working : StuckOffice::Keeps::Nothing);
        if (working) StuckOffice::SilentFor = 3 * ReportOfficeSilenceLimit;
        StuckOffice::Script(office);
        ScriptedMsgBoxes boxes;
        ReportAsTheCommandRunsIt();
        EXPECT_FALSE(StuckOffice::TimedOut);
        EXPECT_EQ(StuckOffice::GivenUp, !working);
        EXPECT_EQ(StuckOffice::Now, StuckOffice::Returned);
        std::vector<std::string> calls{"Connect", "Connect", "UseCurrent", "UseNew",  "Heading",
                                       "Table",   "Table",   "Show",       "Release", "Disconnect"};
        if (!working) calls.push_back("Disconnect");  // what was left of the connection given up
        EXPECT_EQ(office.Calls, calls);
        if (working) {
            EXPECT_TRUE(boxes.Requests().empty());
        } else {
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests()[0].Caption, QString::fromLatin1(rscerrerror));
            EXPECT_EQ(boxes.Requests()[0].Text.toStdString(), lowriter::kOfficeNotAnsweringAtClose);
        }
        ExpectEndedWithTheWindowKept();
    }
}

// An office that dies under the report, with the office's exception let out of the plug-in at each step in
// turn: the connection, the document, each writer, each step of the close; or out of every call of the
// entries the program polls while a call runs, the give-up included. The report ends with one "Error" box
// that says the connection was lost, the session is closed, the program goes on, and the next report is
// written.
TEST_F(ReportGenerator, AnOfficeThatDiesAtAnyStepEndsTheReportWithOneErrorBox)
{
    ReportOfficeSilenceLimit = std::chrono::milliseconds(300);
    StatusDlgDisplayReporting = true;
    FittedWindow();
    Check({0, 3});  // Data Graph, Fit
    lowriter::FakePluginScript& office = UseFakePlugin();
    // No new document: the user is asked, and the current one is taken after all.
    const auto script = [&office] {
        office = {};
        office.NewDocumentOk = false;
        office.RetryOk = true;
    };
    const auto errorBoxes = [](const ScriptedMsgBoxes& Boxes) {
        std::vector<std::string> texts;
        for (const MsgBoxRequest& box : Boxes.Requests())
            if (box.Caption == QString::fromLatin1(rscerrerror)) texts.push_back(box.Text.toStdString());
        return texts;
    };
    script();
    {
        ScriptedMsgBoxes boxes;
        ReportAsTheCommandRunsIt();
    }
    const std::vector<std::string> steps = office.Calls;
    const std::vector<std::string> whole{"Connect", "Connect", "UseCurrent", "UseNew", "Retry",
                                         "Heading", "Graph",   "Heading",    "Table",  "Table",
                                         "Show",    "Release", "Disconnect"};
    ASSERT_EQ(steps, whole);
    const std::vector<std::string> closing{"Show", "Release", "Disconnect"};
    for (size_t step = 1; step <= steps.size(); ++step) {
        SCOPED_TRACE("dies in " + steps[step - 1] + " (step " + std::to_string(step) + ")");
        script();
        office.ThrowAt = int(step);
        ScriptedMsgBoxes boxes;
        ReportAsTheCommandRunsIt();
        // Lost in the close, the report had been written, and the box says so.
        const bool inClose = step > steps.size() - closing.size();
        EXPECT_EQ(errorBoxes(boxes),
                  std::vector<std::string>{inClose ? lowriter::kOfficeLostAtClose : lowriter::kOfficeLost});
        // Nothing is written after the step; whatever was connected is disconnected.
        ASSERT_GE(office.Calls.size(), step);
        for (size_t i = step; i < office.Calls.size(); ++i)
            EXPECT_NE(std::find(closing.begin(), closing.end(), office.Calls[i]), closing.end()) << office.Calls[i];
        if (step > 1) {
            EXPECT_EQ(office.Calls.back(), "Disconnect");
        }
        ExpectEndedWithTheWindowKept();
    }
    // The entries the program polls throw all along: the report is written as ever, and an office stuck in a
    // call is still given up at the user's stop.
    script();
    office.BookkeepingThrows = true;
    {
        ScriptedMsgBoxes boxes;
        ReportAsTheCommandRunsIt();
        EXPECT_EQ(boxes.Requests().size(), 1u);  // the question of the new document only
        EXPECT_EQ(office.Calls, whole);
    }
    script();
    office.BookkeepingThrows = true;
    StuckOffice::Reset("Table", StuckOffice::Keeps::Nothing);
    StuckOffice::Script(office);
    {
        ScriptedMsgBoxes boxes;
        const std::string failure =
            ReportStoppedInTheStuckCall([&] { QueueStop(StopInput::CancelClick, *Form); });
        EXPECT_FALSE(StuckOffice::TimedOut);
        EXPECT_TRUE(StuckOffice::GivenUp);
        EXPECT_EQ(failure, lowriter::kOfficeNotAnswering);
        EXPECT_EQ(office.Calls.back(), "Disconnect");
    }
    ExpectEndedWithTheWindowKept();
    script();
    ScriptedMsgBoxes boxes;
    ReportAsTheCommandRunsIt();
    EXPECT_TRUE(errorBoxes(boxes).empty());
    EXPECT_EQ(office.Calls, whole);
}

// The Cancel of a Monte Carlo or multi-fit run that writes a report after each fit, while the office is stuck
// in that report: the office is given up as at the report's own stop, so that the run can end.
TEST_F(ReportGenerator, ARunsCancelGivesUpAnOfficeThatStoppedAnswering)
{
    ReportOfficeSilenceLimit = std::chrono::milliseconds(300);
    StatusDlgDisplayReporting = true;
    FittedWindow();
    Check({3, 5});  // Fit, Residuals
    lowriter::FakePluginScript& office = UseFakePlugin();
    for (bool* running : {&MonteCarloRunning, &MultiFitRunning}) {
        SCOPED_TRACE(running == &MonteCarloRunning ? "Monte Carlo" : "multi-fit");
        office = {};
        StuckOffice::Reset("Table", StuckOffice::Keeps::Nothing);
        StuckOffice::Script(office);
        *running = true;
        RunStatusDlg = ShowStatusDlg(QStringLiteral("Fitting Monte Carlo data sets..."));
        ScriptedMsgBoxes boxes;
        const std::string failure = ReportStoppedInTheStuckCall(
            [] { QueueClick(*RunStatusDlg->btnCancel, RunStatusDlg->btnCancel->rect().center()); });
        EXPECT_FALSE(StuckOffice::TimedOut);
        EXPECT_TRUE(StuckOffice::GivenUp);
        EXPECT_EQ(StuckOffice::Now, StuckOffice::Returned);
        EXPECT_EQ(failure, lowriter::kOfficeNotAnswering);
        EXPECT_TRUE(RunStatusDlg->Cancelled);
        EXPECT_TRUE(boxes.Requests().empty());
        EXPECT_EQ(office.Calls.back(), "Disconnect");
        *running = false;
        TqvrDlgStatus* dlg = RunStatusDlg;
        RunStatusDlg = nullptr;
        FreeStatusDlg(dlg);
        ExpectEndedWithTheWindowKept();
    }
}

TEST_F(ReportGenerator, AWriterExceptionEndsTheReportCleanAndReachesTheCaller)
{
    StatusDlgDisplayReporting = true;
    FittedWindow();
    Check({3, 5});
    bool thrown = false;
    Log.Before = [&thrown](size_t Index, const WriterCall&) {
        if (Index == 2 && !std::exchange(thrown, true)) throw std::runtime_error("writer failed");
    };
    EXPECT_THROW(GenerateReport(), std::runtime_error);
    ASSERT_EQ(Log.Calls.size(), 3u);  // Open, the heading, and Close after the failed call
    EXPECT_EQ(Log.Calls.back().Kind, "Close");
    EXPECT_TRUE(Form->StatusLine->Caption().isEmpty());
    EXPECT_EQ(ReportStatusDlg, nullptr);
    EXPECT_FALSE(ReportRunning);
    EXPECT_FALSE(ReportInProgress());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ReportWriter, nullptr);
}

// Closing the writer shows the word processor's window with the report: nothing raises the main window over
// it afterwards, also when the report ends by a writer's failure.
TEST_F(ReportGenerator, TheMainWindowComesToTheFrontBeforeTheWriterCloses)
{
    FittedWindow();
    Check({3});
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed writer" : "whole report");
        Log = {};
        Host.Fronts = 0;
        int frontsAtClose = -1;
        Log.Before = [&](size_t, const WriterCall& Call) {
            if (Call.Kind == "Close") frontsAtClose = Host.Fronts;
            if (fail && Call.Kind == "Left") throw std::runtime_error("writer failed");
        };
        if (fail) {
            EXPECT_THROW(GenerateReport(), std::runtime_error);
        } else {
            GenerateReport();
        }
        EXPECT_EQ(Log.Calls.back().Kind, "Close");
        EXPECT_GT(frontsAtClose, 0);
        EXPECT_EQ(Host.Fronts, frontsAtClose);
    }
}

// However a report ends, the commands that its run locked come back without further input, with a graph
// page in front too: the report command and Analyze work again at once.
TEST_F(ReportGenerator, TheCommandsComeBackHoweverTheReportEnds)
{
    FittedWindow();
    TMainFormCommandHooks& hooks = MainFormCommandHooks();
    const TMainFormCommandHooks saved = hooks;
    hooks.ShowGenReportDlg = [] { return true; };
    hooks.ShowAnalyzeSetupDlg = [] { return false; };
    hooks.ShowOnePointDlg = [] {};
    const bool installed = std::exchange(LibreOfficeInstalled, true);
    enum class End { Whole, Refused, Stopped, ClosedAtTheEnd };
    const std::pair<const char*, End> cases[] = {
        {"its end", End::Whole},
        {"the connection refused", End::Refused},
        {"a stop", End::Stopped},
        {"a close carried out at the end", End::ClosedAtTheEnd},
    };
    const int32_t commands[] = {2053, 2055, 2054, 2107};
    Check({3});
    for (const auto& [name, how] : cases) {
        SCOPED_TRACE(name);
        Form->ExecuteCommand(2316);  // the fit graph in front
        Form->UpdateMenu();
        for (int32_t id : commands) EXPECT_TRUE(Form->Action(id)->isEnabled()) << "before, " << id;
        Log = {};
        StatusDlgDisplayReporting = how == End::Stopped;
        Log.Before = [&, how = how](size_t, const WriterCall& Call) {
            // The main window's activation updates the commands while the report still runs.
            if (Call.Kind == (how == End::ClosedAtTheEnd ? "Close" : "Open")) Form->UpdateMenu();
            if (how == End::Refused && Call.Kind == "Open") throw std::runtime_error("no connection");
            if (how == End::Stopped && Call.Kind == "Heading") QueueStop(StopInput::CancelClick, *Form);
        };
        Form->ExecuteCommand(2107);
        EXPECT_FALSE(ReportRunning);
        for (int pass = 0; pass < 20; ++pass) QCoreApplication::processEvents();
        for (int32_t id : commands) EXPECT_TRUE(Form->Action(id)->isEnabled()) << id;
    }
    hooks = saved;
    LibreOfficeInstalled = installed;
}

TEST_F(ReportGenerator, ASecondReportDuringOneChangesNothing)
{
    FittedWindow();
    Check({3});
    Log.Before = [](size_t Index, const WriterCall&) {
        if (Index == 1) GenerateReport();
    };
    GenerateReport();
    EXPECT_EQ(Log.Created, 1);
    const std::vector<std::string> expected{"Open", "H:Fit", "Left", "RightBold", "Close"};
    EXPECT_EQ(Log.Kinds(), expected);
}

TEST_F(ReportGenerator, MissingOrPlaceholderPagesAreSkippedWithoutAHeading)
{
    FittedWindow(false);
    GlobalVars.FtnNum = 0;  // no function: the result pages' view commands are disabled
    Form->FormUpdateMenu();
    Check({1, 3, 15});  // Data, Fit (command disabled), Info (placeholder page)
    GenerateReport();
    const std::vector<std::string> expected{"Open", "H:Data", "RightBold", "Close"};
    EXPECT_EQ(Log.Kinds(), expected);
    EXPECT_EQ(PgFit, nullptr);
}

TEST_F(ReportGenerator, APageClosedWhileItsElementIsWrittenEndsThatElementOnly)
{
    FittedWindow();
    Check({3, 5});  // Fit, Residuals
    Log.Before = [](size_t, const WriterCall& Call) {
        if (Call.Kind == "Heading" && Call.Text == "Fit") PgFit->Sheet()->Release();
    };
    GenerateReport();
    const std::vector<std::string> expected{"Open", "H:Fit", "H:Residuals", "Left", "RightBold", "Close"};
    EXPECT_EQ(Log.Kinds(), expected);
    // Freed by the event loop once the report's handler has returned, as nothing is freed under a handler.
    for (int pass = 0; pass < 100 && PgFit != nullptr; ++pass) QCoreApplication::processEvents();
    EXPECT_EQ(PgFit, nullptr);
}

TEST_F(ReportGenerator, RefusalsShowTheirMessagesOutsideRunsOnly)
{
    FittedWindow(false);
    int wordWriters = 0;
    WordWriterFactory() = [&wordWriters] {
        ++wordWriters;
        return std::unique_ptr<TReportWriter>();
    };
    struct Case {
        int32_t Kind;
        bool AnyChecked;
        bool EmptyOfficeDir;
        bool Registered;
        const char* Message;  // nullptr: no box
    };
    const Case cases[] = {
        {2, false, false, true, rscReportNoContents}, {1, true, false, true, rscReportNoWord},
        {2, true, true, true, rscReportNoLibreOffice}, {2, true, false, false, rscReportNoLibreOffice},
        {0, true, false, true, nullptr},               {3, true, false, true, nullptr},
    };
    for (const bool run : {false, true}) {
        MonteCarloRunning = run;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.Kind) + (run ? " during a run" : ""));
            RptKind = c.Kind;
            RptElements.Checked.fill(false);
            if (c.AnyChecked) Check({3});
            QTemporaryDir empty;
            if (c.EmptyOfficeDir) qputenv(LibreOfficeDirVariable, empty.path().toUtf8());
            TReportWriterFactory saved = LibreOfficeWriterFactory();
            if (!c.Registered) LibreOfficeWriterFactory() = {};
            ScriptedMsgBoxes boxes;
            GenerateReport();
            LibreOfficeWriterFactory() = saved;
            qputenv(LibreOfficeDirVariable, Office.ProgramDir().toUtf8());
            if (c.Message != nullptr && !run) {
                ASSERT_EQ(boxes.Requests().size(), 1u);
                EXPECT_EQ(boxes.Requests()[0].Text.toStdString(), c.Message);
                EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Information"));
            } else {
                EXPECT_TRUE(boxes.Requests().empty());
            }
        }
    }
    MonteCarloRunning = false;
    WordWriterFactory() = {};
    EXPECT_EQ(wordWriters, 0);
    // During a run with nothing checked the document is opened and nothing written.
    EXPECT_EQ(Log.Kinds(), (std::vector<std::string>{"Open", "Close"}));
    EXPECT_FALSE(ReportRunning);
}

TEST_F(ReportGenerator, ReportAfterFitOnlyWhenTheFitSucceeds)
{
    GenerateReportAfterFit = true;
    Check({3});
    for (const bool ok : {true, false}) {
        Log.Calls.clear();
        Form.reset();
        RunDeferredDeletes();
        FittedWindow(false, ok);
        EXPECT_EQ(Form->DoOneAnalysis(), ok);
        EXPECT_EQ(Log.Calls.size(), ok ? 5u : 0u) << ok;
    }
    GenerateReportAfterFit = false;
}

// The office at work on one of the report's calls, on the thread that makes it: it goes on until the test's
// side of the window lets it end, or until a limit that a window processing its events never comes near.
struct OfficeAtWork {
    enum Phase { Before, InCall, Released };
    static inline std::atomic<int> Now{Before};
    static inline std::atomic<bool> TimedOut{false};

    static void WorkOnFirstTable(const char* Call)
    {
        if (std::string_view(Call) != "Table" || Now != Before) return;
        Now = InCall;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Now == InCall)
            if (std::chrono::steady_clock::now() > limit) {
                TimedOut = true;
                return;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
    }
};

// One office call that lasts: the window keeps processing its events all along, and a Cancel click queued
// meanwhile shows "CANCELLING..." before the call returns. The report still stops after the element.
TEST_F(ReportGenerator, TheWindowAnswersWhileTheOfficeWorksOnACall)
{
    StatusDlgDisplayReporting = true;
    FittedWindow();
    Check({3, 5});  // Fit, Residuals
    lowriter::FakePluginScript& office = UseFakePlugin();
    office.OnCall = OfficeAtWork::WorkOnFirstTable;
    OfficeAtWork::Now = OfficeAtWork::Before;
    OfficeAtWork::TimedOut = false;

    // Runs whenever the window processes its events.
    bool clicked = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&clicked] {
        if (OfficeAtWork::Now != OfficeAtWork::InCall || ReportStatusDlg == nullptr) return;
        if (!std::exchange(clicked, true))
            QueueClick(*ReportStatusDlg->btnCancel, ReportStatusDlg->btnCancel->rect().center());
        else if (ReportStatusDlg->Memo1->toPlainText() == QStringLiteral("CANCELLING..."))
            OfficeAtWork::Now = OfficeAtWork::Released;
    });
    timer.start();
    GenerateReport();
    timer.stop();

    EXPECT_FALSE(OfficeAtWork::TimedOut);
    EXPECT_EQ(OfficeAtWork::Now, OfficeAtWork::Released);
    EXPECT_TRUE(ReportCancelled);
    const std::vector<std::string> calls{"Connect", "Connect", "UseCurrent", "UseNew",  "Heading",
                                         "Table",   "Table",   "Show",       "Release", "Disconnect"};
    EXPECT_EQ(office.Calls, calls);
    EXPECT_FALSE(ReportInProgress());
    EXPECT_EQ(ReportStatusDlg, nullptr);
}

#ifdef KX_HAVE_XCB
// What the clipboard's owner offers, asked from a connection to the display of its own as another program
// asks for it: the names of the targets, "refused", or "no answer" when none came within the limit.
std::string ClipboardTargetsAskedFromOutside(std::chrono::milliseconds Limit)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return "no display";
    }
    const auto atom = [c](const char* Name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(Name)), Name), nullptr);
        const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t(XCB_NONE);
        std::free(reply);
        return a;
    };
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t property = atom("KX_ASKED_TARGETS");
    xcb_convert_selection(c, window, atom("CLIPBOARD"), atom("TARGETS"), property, XCB_CURRENT_TIME);
    xcb_flush(c);

    std::string answer = "no answer";
    const auto limit = std::chrono::steady_clock::now() + Limit;
    while (std::chrono::steady_clock::now() < limit && xcb_connection_has_error(c) == 0) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (event == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const bool notify = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
        const bool refused =
            notify && reinterpret_cast<xcb_selection_notify_event_t*>(event)->property == XCB_NONE;
        std::free(event);
        if (!notify) continue;
        answer = "refused";
        if (refused) break;
        xcb_get_property_reply_t* targets = xcb_get_property_reply(
            c, xcb_get_property(c, 1, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (targets != nullptr) {
            answer.clear();
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(targets));
            for (int i = 0; i < xcb_get_property_value_length(targets) / 4; ++i) {
                xcb_get_atom_name_reply_t* name =
                    xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
                if (name != nullptr)
                    answer += std::string(xcb_get_atom_name_name(name),
                                          size_t(xcb_get_atom_name_name_length(name))) +
                              " ";
                std::free(name);
            }
            std::free(targets);
        }
        break;
    }
    xcb_disconnect(c);
    return answer;
}

// A real office asks the clipboard's owner for its formats whenever the clipboard changes, in the middle of
// the report's call, and waits for the answer: the program answers while the call runs.
TEST_F(ReportGenerator, TheClipboardAnswersTheOfficeInTheMiddleOfItsCall)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X display";
    static std::vector<std::string> answers;
    answers.clear();
    FittedWindow();
    Check({3});  // Fit: both grids go on the clipboard before their tables
    lowriter::FakePluginScript& office = UseFakePlugin();
    office.OnCall = [](const char* Call) {
        if (std::string_view(Call) == "Table")
            answers.push_back(ClipboardTargetsAskedFromOutside(std::chrono::seconds(10)));
    };
    GenerateReport();
    ASSERT_EQ(answers.size(), 2u);
    for (const std::string& answer : answers)
        EXPECT_NE(answer.find("UTF8_STRING"), std::string::npos) << answer;
}

// An office that takes the clipboard at its first call and never answers for it.
struct ClipboardTakingOffice {
    static inline std::optional<OtherClipboardOwner> Clipboard;
    static void TakeClipboard(const char*)
    {
        if (!Clipboard) Clipboard.emplace(OtherClipboardOwner::NeverAnswers);
    }
};

// The Data element makes the data page current, whose command update then holds the window no longer than
// any other step: it does not ask the clipboard's owner from the window's connection (the toolkit's own
// read waits 5 s for the answer). The run keeps the program's probe from asking at all.
TEST_F(ReportGenerator, AClipboardOwnerThatNeverAnswersDoesNotHoldTheDataElement)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X display";
    FittedWindow();
    Check({1});  // Data
    UseFakePlugin().OnCall = ClipboardTakingOffice::TakeClipboard;
    GenerateReport();
    ASSERT_TRUE(ClipboardTakingOffice::Clipboard.has_value());
    EXPECT_FALSE(ClipboardTakingOffice::Clipboard->AskedByToolkit());
    ClipboardTakingOffice::Clipboard.reset();
}
#endif

}  // namespace
}  // namespace kx::testing
