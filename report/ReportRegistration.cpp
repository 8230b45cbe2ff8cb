/*
 * Wires the report in at start-up: the main window's Generate report hook, the LibreOffice Writer
 * factory and a probe that tests LibreOffice or Word by kind.
 */
#include "report/ReportRegistration.h"

#include "fitting/ModuleHost.h"
#include "report/LoWriterReportWriter.h"
#include "report/ReportGenerator.h"
#include "report/WordProcessorProbes.h"
#include "shell/KxMainForm.h"

namespace kx {

void RegisterReport()
{
    MainFormCommandHooks().GenerateReport = GenerateReport;
    LibreOfficeWriterFactory() = [] { return CreateLoWriterReportWriter(); };
    SetWordProcessorProbe([](TWordProcessorProbe Which) {
        ProbeWordProcessor(Which == TWordProcessorProbe::LibreOffice);
    });
}

}  // namespace kx
