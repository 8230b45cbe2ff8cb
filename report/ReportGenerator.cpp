#include "report/ReportGenerator.h"

#include <QApplication>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <exception>

#include "core/AnalysisState.h"
#include "core/GridText.h"
#include "core/Preferences.h"
#include "core/ReportElements.h"
#include "core/WindowMessages.h"
#include "report/ReportWriter.h"
#include "report/WordProcessorProbes.h"
#include "results/pages/GraphPages.h"
#include "results/plot/XYPlot.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainForm.h"
#include "shell/KxMainFormState.h"
#include "shell/KxMessages.h"
#include "shell/MessageBoxes.h"
#include "shell/PgGrid.h"

namespace kx {

int32_t ReportSleepMs = DefaultReportSleepMs;
QPointer<TqvrDlgStatus> ReportStatusDlg;
bool ReportCancelled = false;
std::unique_ptr<TReportWriter> ReportWriter;

namespace {

using U = TRptPageUpdate;
using W = TRptWrite;

// A plot smaller than this draws nothing.
constexpr int MinPlotSide = 10;
const QSize FallbackPlotSize(800, 600);

bool InProgress = false;
TReportHost* CustomHost = nullptr;
// The hourglass from GenerateReport's step 2 to CloseReportSession.
std::unique_ptr<HourglassCursor> ReportCursor;

void Process() { shell::AppProcessMessages(); }

// The pause after a graph: a local event loop that a timer ends, so that the clipboard's requests are served.
// It takes the user's input only when the message processing would.
void Pause()
{
    if (ReportSleepMs > 0) {
        QEventLoop loop;
        QTimer::singleShot(ReportSleepMs, &loop, &QEventLoop::quit);
        loop.exec(shell::UserInputTakenNow() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    Process();
}

void SetDialogVisible(bool Visible)
{
    if (ReportStatusDlg != nullptr) ReportStatusDlg->setVisible(Visible);
}

bool RunSilent() { return MonteCarloRunning || MultiFitRunning; }

class MainHost final : public TReportHost {
public:
    void SendViewCommand(int32_t Id) override { SendKxMsg(TKxMainForm::Instance(), QVRM_CLICKCOMMAND, Id, 0); }
    void PostViewCommand(int32_t Id) override
    {
        if (TKxMainForm* form = TKxMainForm::Instance()) PostKxMsgAndProcess(form, QVRM_CLICKCOMMAND, Id, 0);
    }
    TPgCtrlBaseChildForm* ViewPage(int32_t Id) override
    {
        const TKxMainForm* form = TKxMainForm::Instance();
        const auto it = ViewPageClasses().find(Id);
        if (form == nullptr || it == ViewPageClasses().end() || it->second.GlobalRef == nullptr) return nullptr;
        TPgCtrlBaseChildForm* page = it->second.GlobalRef->data();
        // The view command made its page current; any other page is not the one it keeps.
        return page != nullptr && page == form->GetActiveChildForm() ? page : nullptr;
    }
    void SetStatusText(const QString& Text) override
    {
        SendKxMsg(TKxMainForm::Instance(), QVRM_SETSTATUSTEXT, 0, Text.isEmpty() ? 0 : 1, Text);
    }
    QSize PageSize() override
    {
        const TKxMainForm* form = TKxMainForm::Instance();
        if (form == nullptr) return {};
        const QWidget* current = form->PageControl1->currentWidget();
        return current != nullptr ? current->size() : form->PageControl1->size();
    }
    void BringToFront() override
    {
        if (TKxMainForm* form = TKxMainForm::Instance()) {
            form->raise();
            form->activateWindow();
        }
    }
};

// A page closed meanwhile: deleted, or its sheet already out of the notebook (the deletion waits for the
// event loop).
bool Gone(const TPgCtrlBaseChildForm* Page)
{
    return Page == nullptr || Page->Sheet() == nullptr || Page->Sheet()->TabIndex() < 0;
}

// The page of the element, once its view command ran: nullptr when the command did not show a real page.
template <typename TPage>
TPage* RealPage(TReportHost& Host, int32_t Id)
{
    TPgCtrlBaseChildForm* page = Host.ViewPage(Id);
    if (page == nullptr || qobject_cast<TPgPlaceholder*>(page) != nullptr) return nullptr;
    return qobject_cast<TPage*>(page);
}

// Writes one element. Every step lets pending events run; a page that goes meanwhile ends the element.
void WriteElement(TReportHost& Host, int32_t Kind)
{
    const TRptElementDef& def = RptElementTable()[size_t(Kind)];
    const QString text = QString::fromStdString(DefaultRptElements().Names[size_t(Kind)]);
    Host.SetStatusText(QString::fromLatin1(rscReportGenerating) + text);
    Process();
    const auto heading = [&] {
        ReportWriter->AddHeading(text);
        Process();
    };

    switch (def.Update) {
        case U::Graph: {
            SetDialogVisible(false);
            Host.SendViewCommand(def.ViewId);
            Process();
            QPointer<TPgCustomGraph> page = RealPage<TPgCustomGraph>(Host, def.ViewId);
            const auto gone = [&page] { return Gone(page) || page->Failed(); };
            if (!gone()) {
                page->DisplayPending = true;
                page->UpdateForm();
                Process();
            }
            if (!gone()) {
                // A page that has just become current may not be laid out yet.
                Tsp_XYPlot* plot = page->XYPlot;
                if (plot->width() < MinPlotSide || plot->height() < MinPlotSide) {
                    const QSize size = Host.PageSize();
                    plot->resize(size.width() >= MinPlotSide && size.height() >= MinPlotSide ? size
                                                                                              : FallbackPlotSize);
                }
                page->FormDataCpyToClpbrd();
                Process();
            }
            if (!gone()) Pause();
            SetDialogVisible(true);
            if (!gone()) {
                heading();
                ReportWriter->AddGraph();
                Process();
            }
            return;
        }
        case U::Data: {
            SetDialogVisible(false);
            Host.PostViewCommand(def.ViewId);
            QPointer<TPg1Grid> page = RealPage<TPg1Grid>(Host, def.ViewId);
            if (Gone(page)) return;
            page->ContentsPending = true;
            page->UpdateForm();
            Process();
            if (Gone(page)) return;
            page->FormDataCpyToClpbrd();
            Process();
            if (Gone(page)) return;
            heading();
            ReportWriter->AddTableRightBold();
            Process();
            return;
        }
        case U::TwoGrids:
        case U::OneGrid: {
            Host.SendViewCommand(def.ViewId);
            Process();
            QPointer<TPg1Grid> page = RealPage<TPg1Grid>(Host, def.ViewId);
            const bool twoGrids = def.Update == U::TwoGrids;
            if (Gone(page) || (twoGrids && qobject_cast<TPg2Grid*>(page.data()) == nullptr)) return;
            page->UpdateForm();
            Process();
            if (Gone(page)) return;
            heading();
            // Each grid's text goes on the clipboard just before the writer that pastes it: the upper grid of
            // a two-grid page first, then the page's own grid.
            if (twoGrids) {
                if (Gone(page)) return;
                SetClipboardText(GridToText(*static_cast<TPg2Grid*>(page.data())->Grid1));
                ReportWriter->AddTableLeft();
                Process();
            }
            if (Gone(page)) return;
            SetClipboardText(GridToText(*page->Grid2));
            if (def.Write == W::LeftThenRightBold)
                ReportWriter->AddTableRightBold();
            else if (def.Write == W::LeftThenRight)
                ReportWriter->AddTableRight();
            else
                ReportWriter->AddTableLeft();
            Process();
            return;
        }
    }
}

void TakeCancelState()
{
    ReportCancelled = ReportStopRequested();
    if (ReportStatusDlg != nullptr) ReportStatusDlg->repaint();
}

// With the preference, the report's status dialog; it is shown once, before the word processor is reached.
void ShowReportStatusDlg()
{
    if (StatusDlgDisplayReporting && ReportStatusDlg == nullptr)
        ReportStatusDlg = ShowStatusDlg(QString::fromLatin1(rscReportStatusCaption));
}

void FreeReportStatusDlg()
{
    if (ReportStatusDlg == nullptr) return;
    // The main window takes the activation before the dialog goes, so that no activation change still to be
    // delivered names the deleted dialog's window.
    ReportHost().BringToFront();
    Process();
    TqvrDlgStatus* dlg = ReportStatusDlg.data();
    ReportStatusDlg = nullptr;
    FreeStatusDlg(dlg);
}

// The report is a run from its start to its end, the wait for the word processor included: ReportRunning
// is set for the scope's lifetime, so that message processing hands the user's Cancel, Exit and close box
// to it, and Exit (which clears the flag) stops it.
class InProgressScope {
public:
    InProgressScope()
    {
        InProgress = true;
        ReportRunning = true;
    }
    ~InProgressScope()
    {
        InProgress = false;
        ReportRunning = false;
    }
    InProgressScope(const InProgressScope&) = delete;
    InProgressScope& operator=(const InProgressScope&) = delete;
};

}  // namespace

const std::array<TRptElementDef, 16>& RptElementTable()
{
    static const std::array<TRptElementDef, 16> table{{
        {2310, U::Graph, W::Picture},
        {2308, U::Data, W::TableRightBold},
        {2316, U::Graph, W::Picture},
        {2315, U::TwoGrids, W::LeftThenRightBold},
        {2329, U::Graph, W::Picture},
        {2326, U::TwoGrids, W::LeftThenRightBold},
        {2328, U::Graph, W::Picture},
        {2327, U::TwoGrids, W::LeftThenRightBold},
        {2332, U::Graph, W::Picture},
        {2331, U::TwoGrids, W::LeftThenRightBold},
        {2334, U::TwoGrids, W::LeftThenRightBold},
        {2323, U::TwoGrids, W::LeftThenRight},
        {2319, U::TwoGrids, W::LeftThenRight},
        {2333, U::TwoGrids, W::LeftThenRight},
        {2336, U::TwoGrids, W::LeftThenRight},
        {2176, U::OneGrid, W::TableLeft},
    }};
    return table;
}

int32_t RptElementKind(const std::string& Name)
{
    const auto& names = DefaultRptElements().Names;
    for (size_t j = 0; j < names.size(); ++j)
        if (names[j] == Name) return static_cast<int32_t>(j);
    return RptElementCount - 1;
}

TReportHost& MainFormReportHost()
{
    static MainHost host;
    return host;
}

TReportHost& ReportHost() { return CustomHost != nullptr ? *CustomHost : MainFormReportHost(); }

void SetReportHost(TReportHost* Host) { CustomHost = Host; }

bool ReportInProgress() { return InProgress; }

bool ReportStopRequested()
{
    return InProgress && (!ReportRunning || (ReportStatusDlg != nullptr && ReportStatusDlg->Cancelled));
}

bool OpenReportDocument()
{
    TReportHost& host = ReportHost();
    bool result = false;
    {
        HourglassCursor hourglass;
        Process();
        ReportCancelled = false;
        const bool silent = RunSilent();
        bool anyChecked = false;
        for (bool checked : RptElements.Checked) anyChecked = anyChecked || checked;
        if (!anyChecked && !silent) {
            qvrInfoMsg(rscReportNoContents);
        } else {
            // A writer that cannot be made (a plug-in that does not load) counts as a word processor that
            // is not installed.
            const auto open = [](int32_t Kind) {
                try {
                    ReportWriter = CreateReportWriter(Kind);
                } catch (...) {
                    ReportWriter.reset();
                }
                return ReportWriter != nullptr;
            };
            bool installed = false;
            const char* missing = nullptr;
            if (RptKind == 1) {
                installed = IsWordInstalled() && open(1);
                missing = rscReportNoWord;
            } else if (RptKind == 2) {
                // A plug-in that cannot be loaded counts as an office that is not installed.
                installed = IsLibreOfficeInstalled() && open(2);
                missing = rscReportNoLibreOffice;
            }
            if (installed) {
                // The word processor may take its time to answer (an office that starts): the dialog's
                // Cancel is there for the wait already. A stop asked for before it is reached asks nothing
                // of it.
                if (InProgress) ShowReportStatusDlg();
                StatusDlgSetText(ReportStatusDlg, 1, QString::fromLatin1(rscReportWaiting));
                try {
                    result = !ReportStopRequested() && ReportWriter->OpenDocument(RptAppendToExistingDoc);
                } catch (...) {
                    result = false;
                }
                StatusDlgSetText(ReportStatusDlg, 1, QString());
            } else if (missing != nullptr && !silent) {
                qvrInfoMsg(missing);
            }
            if (!result) ReportWriter.reset();
        }
    }
    Process();
    host.BringToFront();
    return result;
}

void CloseReportSession()
{
    TReportHost& host = ReportHost();
    host.SetStatusText(QString());
    FreeReportStatusDlg();
    ReportCursor.reset();
    // The application comes to the front before the writer closes its session, which shows the word
    // processor's window with the report: that window is to end up over the program's, not under it. The
    // program's raise is handed to the display first, so that the word processor's comes after it.
    host.BringToFront();
    Process();
    std::exception_ptr failure;
    if (std::unique_ptr<TReportWriter> writer = std::move(ReportWriter)) {
        try {
            writer->Close();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The report runs until its writer has closed: the close is no stop of the user's, while Exit or the
    // close box meanwhile is one, which gives up an office that stopped answering in it.
    ReportRunning = false;
    if (failure) std::rethrow_exception(failure);
}

void GenerateReport()
{
    if (InProgress) return;
    const bool silent = RunSilent();
    const InProgressScope scope;
    if (!OpenReportDocument()) {
        const bool givenUp = ReportStopRequested();
        FreeReportStatusDlg();
        if (givenUp && !silent) qvrInfoMsg(rscReportGivenUp);
        return;
    }
    try {
        ReportCursor = std::make_unique<HourglassCursor>();
        Process();
        ShowReportStatusDlg();
        TakeCancelState();
        Process();
        TReportHost& host = ReportHost();
        for (int32_t k = 0; k < RptElementCount && !ReportCancelled; ++k) {
            if (RptElements.Checked[size_t(k)]) WriteElement(host, RptElementKind(RptElements.Names[size_t(k)]));
            TakeCancelState();
            Process();
        }
    } catch (...) {
        // The report's own failure is the one that reaches the caller.
        try {
            CloseReportSession();
        } catch (...) {
        }
        throw;
    }
    CloseReportSession();
}

}  // namespace kx
