// The five writers that add a heading, a picture or a table at the end of the report document. They work
// on the session's report document and view cursor; office errors pass as exceptions after the writers'
// own final steps have run.
#pragma once

#include "report/lowriter/WriterPlans.h"

#include <string>
#include <vector>

namespace kx::lowriter {

class OfficeSession;

// The pause after steps that the office finishes asynchronously, in milliseconds.
constexpr int ReportSleepMs = 75;

void WriterAddHeading(OfficeSession& session, const std::string& text, int headingLevel);
void WriterAddGraph(OfficeSession& session, const std::vector<unsigned char>& png);
void WriterAddTable(OfficeSession& session, TableKind kind, const std::string& text);

// Width less margins of the page style "Standard".
int ReportTextWidth(OfficeSession& session);

}  // namespace kx::lowriter
