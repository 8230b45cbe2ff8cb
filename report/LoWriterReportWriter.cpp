#include "report/LoWriterReportWriter.h"

#include <QGuiApplication>

#include "core/AnalysisState.h"
#include "core/Preferences.h"
#include "report/lowriter/LoWriterClient.h"
#include "report/WordProcessorProbes.h"
#include "report/lowriter/ReportClipboard.h"
#include "report/ReportGenerator.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainFormState.h"
#include "shell/MessageBoxes.h"

namespace kx {

std::chrono::milliseconds ReportOfficeSilenceLimit{5000};

TLoWriterReportWriter::TLoWriterReportWriter(std::unique_ptr<lowriter::LoWriterClient> Client)
    : FClient(std::move(Client))
{
}

TLoWriterReportWriter::~TLoWriterReportWriter() = default;

void TLoWriterReportWriter::Check(bool Ok) const
{
    if (!Ok) throw TReportWriteError(FClient->LastError().toStdString());
}

bool TLoWriterReportWriter::OpenDocument(bool Append)
{
    // The office the probe found installed, so that the report goes where the Info page says.
    if (!FClient->Connect(LibreOfficeProgramDir())) {
        // A wait that the user gave up is no failure of the office; the report says so itself.
        if (!MonteCarloRunning && !MultiFitRunning && !ReportStopRequested()) qvrErrorMsg(FClient->LastError());
        return false;
    }
    if (FClient->OpenReportDocument(Append, [] { qvrInfoMsg(rscReportClickIntoTextDocument); })) return true;
    // An office that ended meanwhile is reported as a failed connection is.
    if (FClient->OfficeLost() && !MonteCarloRunning && !MultiFitRunning && !ReportStopRequested())
        qvrErrorMsg(FClient->LastError());
    return false;
}

void TLoWriterReportWriter::AddHeading(const QString& Text)
{
    Check(FClient->AddHeading(Text, RptHeadingStyleLevel));
}

void TLoWriterReportWriter::AddGraph()
{
    Check(FClient->AddGraph(lowriter::ClipboardPng(*QGuiApplication::clipboard())));
}

void TLoWriterReportWriter::AddTableLeft()
{
    Check(FClient->AddTableLeft(lowriter::ClipboardTableText(*QGuiApplication::clipboard())));
}

void TLoWriterReportWriter::AddTableRightBold()
{
    Check(FClient->AddTableRightBold(lowriter::ClipboardTableText(*QGuiApplication::clipboard())));
}

void TLoWriterReportWriter::AddTableRight()
{
    Check(FClient->AddTableRight(lowriter::ClipboardTableText(*QGuiApplication::clipboard())));
}

void TLoWriterReportWriter::Close()
{
    Check(FClient->CloseReportSession());
}

std::unique_ptr<TReportWriter> CreateLoWriterReportWriter(const QString& Folder)
{
    auto client = std::make_unique<lowriter::LoWriterClient>(Folder);
    if (!client->Load()) return nullptr;
    // Every call into the office, the connection included, runs while the program's windows go on processing
    // events: the office asks the program for the clipboard's contents in the middle of a call, one call may
    // take seconds, an office may take its time to start, and the user's Cancel, Exit and close box reach the
    // report at once (it still stops after its current element). The wait for a starting office ends at a
    // stop the user asked for; an office that has stopped answering is given up once a stop is asked for.
    client->RunCall = [](const std::function<void()>& Work, const std::function<void()>& Poll) {
        shell::RunWhileProcessingMessages(Work, Poll);
    };
    // Besides the report's own stop, the Cancel of a Monte Carlo or multi-fit run that writes a report after
    // each fit: the run stops after the report, which an office that stopped answering would never end.
    client->StopWanted = [] {
        return ReportStopRequested() ||
               ((MonteCarloRunning || MultiFitRunning) && RunStatusDlg != nullptr && RunStatusDlg->Cancelled);
    };
    client->SilenceLimit = ReportOfficeSilenceLimit;
    return std::make_unique<TLoWriterReportWriter>(std::move(client));
}

}  // namespace kx
