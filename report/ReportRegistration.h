#pragma once

namespace kx {

// The report generator into the main window's command hooks (the Generate report command and the report
// after a fit) and the word-processor probes into the start-up loading of the modules.
void RegisterReport();

}  // namespace kx
