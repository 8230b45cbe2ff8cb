/*
 * Keeps one writer factory per word processor, registered from outside, and builds the writer for
 * a report kind.
 */
#include "report/ReportWriter.h"

namespace kx {

TReportWriterFactory& WordWriterFactory()
{
    static TReportWriterFactory factory;
    return factory;
}

TReportWriterFactory& LibreOfficeWriterFactory()
{
    static TReportWriterFactory factory;
    return factory;
}

std::unique_ptr<TReportWriter> CreateReportWriter(int32_t Kind)
{
    const TReportWriterFactory* factory = Kind == 1   ? &WordWriterFactory()
                                          : Kind == 2 ? &LibreOfficeWriterFactory()
                                                      : nullptr;
    // An empty factory, or a kind other than 1 or 2, gives nullptr, which callers take as no
    // writer.
    return factory != nullptr && *factory ? (*factory)() : nullptr;
}

}  // namespace kx
