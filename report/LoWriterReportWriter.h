#pragma once

// The report writer of LibreOffice Writer (RptKind 2): the report's calls on the Writer plug-in's loader,
// with the clipboard's picture or grid text handed over for each paste. A failed writer call raises
// TReportWriteError with the plug-in's text.

#include <QString>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "report/ReportWriter.h"

namespace kx {

namespace lowriter {
class LoWriterClient;
}

class TReportWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* rscReportClickIntoTextDocument =
    "Click in active Text Document and\r\n\r\nthen click the OK button.";

class TLoWriterReportWriter final : public TReportWriter {
public:
    // Client: a loader whose plug-in loaded.
    explicit TLoWriterReportWriter(std::unique_ptr<lowriter::LoWriterClient> Client);
    ~TLoWriterReportWriter() override;

    // Connects ("OpenOffice connection is impossible" in the "Error" box outside Monte Carlo and multi-fit
    // runs, then False) and opens the current text document with Append, else a new one; when neither
    // gives a text document the user is asked to click into one and the current component is taken once
    // more. An office that ends meanwhile is reported in the "Error" box, outside runs.
    bool OpenDocument(bool Append) override;
    void AddHeading(const QString& Text) override;
    void AddGraph() override;
    void AddTableLeft() override;
    void AddTableRightBold() override;
    void AddTableRight() override;
    // Raises when the office was given up in the close, or has gone.
    void Close() override;

private:
    void Check(bool Ok) const;

    std::unique_ptr<lowriter::LoWriterClient> FClient;
};

// How long an office may go without returning any call or working, once the user asked the report to stop or
// in the report's close, before it is given up as one that has stopped answering (5 s).
extern std::chrono::milliseconds ReportOfficeSilenceLimit;

// The writer on the plug-in in Folder (empty: the program's folder); nullptr when the plug-in cannot be
// loaded, which the generator reports as an office that is not installed.
std::unique_ptr<TReportWriter> CreateLoWriterReportWriter(const QString& Folder = {});

}  // namespace kx
