#include "report/LoWriterReportWriter.h"

#include <QGuiApplication>

#include "core/AnalysisState.h"
#include "core/Preferences.h"
#include "report/lowriter/LoWriterClient.h"
#include "report/WordProcessorProbes.h"
#include "report/lowriter/ReportClipboard.h"
#include "report/ReportGenerator.h"
#include "shell/InterfaceUtils.h"
#include "shell/MessageBoxes.h"

namespace kx {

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
    return FClient->OpenReportDocument(Append, [] { qvrInfoMsg(rscReportClickIntoTextDocument); });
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
    FClient->CloseReportSession();
}

std::unique_ptr<TReportWriter> CreateLoWriterReportWriter(const QString& Folder)
{
    auto client = std::make_unique<lowriter::LoWriterClient>(Folder);
    if (!client->Load()) return nullptr;
    // The wait for the office is part of the report's run: its status dialog's Cancel, Exit, the close box
    // and the view commands reach the program as during the rest of the run, and a stop that the user asks
    // for gives the wait up.
    client->ProcessEvents = [] {
        shell::AppProcessMessages();
        return !ReportStopRequested();
    };
    // Every other call into the office runs while the program's windows go on processing events: the office
    // asks the program for the clipboard's contents in the middle of a call, one call may take seconds, and
    // the user's Cancel shows at once (the report still stops after its current element).
    client->RunCall = shell::RunWhileProcessingMessages;
    return std::make_unique<TLoWriterReportWriter>(std::move(client));
}

}  // namespace kx
