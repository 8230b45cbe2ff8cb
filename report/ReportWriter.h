#pragma once

// The word processor's side of a report. The generator puts each page's content on the clipboard and then
// calls the writer, which pastes it at the end of the document: a heading, a picture, or tab-separated text
// as one of three kinds of table. Writers raise exceptions for failed calls; the generator ends the report
// and closes the session on every path.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace kx {

class TReportWriter {
public:
    virtual ~TReportWriter() = default;
    // Opens the document written into: the active one with Append when there is one, else a new one. False
    // leaves nothing connected.
    virtual bool OpenDocument(bool Append) = 0;
    // A heading paragraph in the style of RptHeadingStyleLevel.
    virtual void AddHeading(const QString& Text) = 0;
    // The clipboard's picture.
    virtual void AddGraph() = 0;
    // The clipboard's text as a table: left-aligned with the first column shaded; right-aligned with a
    // shaded heading row and first column; right-aligned with a shaded heading row and two first columns.
    virtual void AddTableLeft() = 0;
    virtual void AddTableRightBold() = 0;
    virtual void AddTableRight() = 0;
    // The end of the session: the word processor keeps its document.
    virtual void Close() = 0;
};

using TReportWriterFactory = std::function<std::unique_ptr<TReportWriter>()>;

// The writer of Word (RptKind 1). Word does not exist on Linux: empty, kept for a build that has it.
TReportWriterFactory& WordWriterFactory();
// The writer of LibreOffice Writer (RptKind 2), registered by the Writer plug-in's loader. Empty, or a
// factory that answers nullptr, counts as a plug-in that cannot be loaded.
TReportWriterFactory& LibreOfficeWriterFactory();
// The writer of a RptKind: the factory's writer for 1 and 2, nullptr for any other kind or an empty factory.
std::unique_ptr<TReportWriter> CreateReportWriter(int32_t Kind);

}  // namespace kx
