/*
 * Reads and writes the native data file and holds the helpers that other data file readers and
 * writers share. A read runs from ReadNativeDataFile through RunDataFileRead, which holds a
 * DataFileReadScope, runs ReadNativeContents and turns conversion, data line and read errors into
 * one message from FormatDataLineError before FinishDataFileRead ends the read. The global data
 * set (GlobalVars, title, column names) is the shared state: ReadNativeContents clears and refills
 * it, and WriteDataSetLines reads it point by point. A counter of live scopes lets
 * DataFileReadRunning answer while messages are processed in the middle of a read.
 */
#include "core/NativeDataFile.h"

#include <charconv>
#include <stdexcept>
#include <vector>

#include "core/AnalysisState.h"
#include "core/AtomicFile.h"
#include "core/DataStore.h"
#include "core/HostUi.h"
#include "core/NumberText.h"
#include "core/TextLineReader.h"

namespace kx {

IntegerConversionError::IntegerConversionError(std::string_view text)
    : std::runtime_error("'" + MessageExcerpt(text) + "' is not a valid integer value")
{
}

bool ParseDataFileInteger(std::string_view text, int32_t& value)
{
    // Trims blanks and tabs on both sides; for example " -12\t" becomes "-12".
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    text.remove_prefix(first);
    // The prefix check above guarantees a non-blank character, so find_last_not_of cannot be npos
    // here.
    text.remove_suffix(text.size() - 1 - text.find_last_not_of(" \t"));
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a leading '-', so without this check "--5" would parse as 5 after the
    // first sign is stripped.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    // Parsing into 64 bits lets "-2147483648" pass: 2147483648 is negated to INT32_MIN. Texts
    // beyond 64 bits fail in from_chars instead.
    int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return false;
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

namespace {

// Sets changed only after the header checks pass, so any early False leaves the data set untouched
// and changed false.
bool ReadNativeContents(TextLineReader& reader, const std::string& FileName, bool& changed)
{
    kxl_global_vars& g = GlobalVars;
    int32_t n = 0;
    // An empty file, a binary one or any other file that is no data file stops here, before the data set
    // is touched, with the one message every read error gives.
    if (const std::string first = reader.ReadLine(); !ParseDataFileInteger(first, n)) {
        qvrErrorMsg(
            FormatDataLineError(FileName, 1, FormatMessageArg(rscerrfmtdatafilecolumncount, MessageExcerpt(first))));
        return false;
    }
    if (n > g.MaxNC) {
        qvrErrorMsg(FormatMessageArg(rscerrfmtdatafiletoomanycolumns, FileName));
        return false;
    }
    if (n < 2) {
        qvrErrorMsg(FormatMessageArg(rscerrfmtdatafiletoofewcolumns, FileName));
        return false;
    }
    changed = true;
    ClearDataValues();
    // Two columns are X1 and Y: the data set gets SigmaY as its third column on every path.
    g.NC = n == 2 ? 3 : n;
    g.NPts = 0;

    const std::string title = reader.ReadLine();
    DataTitle = TextBeforeSeparator(title, SubTitleSeparator);
    DataSubTitle = TextAfterSeparator(title, SubTitleSeparator);
    // Reads exactly n name lines; with two columns the third name is supplied here instead of
    // being read.
    for (int32_t i = 1; i <= n; ++i) SetColName(i, reader.ReadLine());
    if (n == 2) SetColName(3, std::string(rscsigmay));

    const size_t needed = static_cast<size_t>(n);
    const Extended sigmaYForTwoColumns = NewSigmaYIsOne ? 1 : 0;
    std::vector<std::string_view> fields;
    std::vector<Extended> values(needed);
    std::string_view line;
    // Stops at MaxPts even when lines remain; the check after the loop tells a full file from a
    // cut one.
    while (g.NPts < g.MaxPts) {
        if (!reader.ReadDataLine(line)) break;
        SplitBlankFields(line, fields);
        if (fields.size() < needed)
            throw DataLineError(FormatMessageArg(rscerrfmtdatalinetooshort, MessageExcerpt(line)));
        // The whole point is converted before it is counted: a point that fails is not kept.
        for (size_t j = 0; j < needed; ++j) values[j] = Str2Float(fields[j]);
        // NPts grows only after every field has converted, so a ConversionError leaves the count
        // at the last whole point.
        const int32_t pt = ++g.NPts;
        ShowReadingProgress(pt);
        AppProcessMessages();
        // With n = 4, X1 and X2 come from values[0] and values[1], Y from values[2] and SigmaY
        // from values[3]. With n = 2 the loop runs zero times.
        for (int32_t j = 1; j <= n - 2; ++j) SetX(pt, j, values[static_cast<size_t>(j - 1)]);
        if (n == 2) {
            SetX(pt, 1, values[0]);
            SetY(pt, values[1]);
            SetSigmaY(pt, sigmaYForTwoColumns);
        } else {
            SetY(pt, values[needed - 2]);
            SetSigmaY(pt, values[needed - 1]);
        }
    }
    // Exactly MaxPts points followed by nothing else is not an error; only data beyond them is
    // reported.
    if (g.NPts == g.MaxPts && !reader.AtDataEnd()) {
        qvrErrorMsg(FormatMessageArg(rscerrfmtdatafiletoomanydatapts, FileName));
        return false;
    }
    return true;
}

}  // namespace

// Replaces only one place, and "%s" wins over an earlier "%d". For example, "Reading data point:
// %d" with "200" gives "Reading data point: 200".
std::string FormatMessageArg(std::string_view Format, std::string_view Arg)
{
    std::string out(Format);
    size_t at = out.find("%s");
    if (at == std::string::npos) at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, Arg);
    return out;
}

std::string DataTitleLine()
{
    if (DataSubTitle.empty()) return DataTitle;
    return DataTitle + SubTitleSeparator + DataSubTitle;
}

std::string OneLineText(std::string_view Text)
{
    std::string out(Text);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

void ShowReadingProgress(int32_t Pt)
{
    // Shows points 100, 200 and so on, keeping status line updates rare on large files.
    if (Pt % 100 == 0 && Ui().MainWindowExists()) StatusLineText(FormatMessageArg(rscreadingdatapt, std::to_string(Pt)));
}

void FinishDataFileRead(bool Succeeded)
{
    if (Ui().MainWindowExists()) StatusLineText(std::string());
    AppProcessMessages();
    if (!Succeeded) return;
    ClearFitResults();
}

namespace {
// Counts live DataFileReadScope objects so that nested reads keep DataFileReadRunning true until
// the outermost one ends.
int dataFileReads = 0;
}  // namespace

DataFileReadScope::DataFileReadScope() { ++dataFileReads; }
DataFileReadScope::~DataFileReadScope() { --dataFileReads; }
bool DataFileReadRunning() { return dataFileReads > 0; }

bool RunDataFileRead(const std::function<bool()>& Read, bool* DataChanged, const std::function<bool()>& Changed,
                     const DataLineSource* Source)
{
    const DataFileReadScope reading;
    // Called before FinishDataFileRead on every path, the rethrowing one included, so the caller
    // learns of a change even when the read throws.
    const auto report = [&] {
        if (DataChanged != nullptr && Changed) *DataChanged = Changed();
    };
    const auto showLineError = [&](int64_t Line, const std::exception& e) {
        if (Source != nullptr) qvrErrorMsg(FormatDataLineError(Source->FileName, Line, e.what()));
    };
    bool ok = false;
    try {
        ok = Read();
    } catch (const ConversionError& e) {
        // ConversionError and DataLineError come from the line just read, so LineNumber names it;
        // a read error uses FailedLineNumber instead.
        showLineError(Source != nullptr ? Source->Reader.LineNumber() : 0, e);
    } catch (const DataLineError& e) {
        showLineError(Source != nullptr ? Source->Reader.LineNumber() : 0, e);
    } catch (const TextReadError& e) {
        showLineError(Source != nullptr ? Source->Reader.FailedLineNumber() : 0, e);
    } catch (...) {
        report();
        FinishDataFileRead(false);
        throw;
    }
    report();
    FinishDataFileRead(ok);
    return ok;
}

std::string FormatDataLineError(const std::string& FileName, int64_t Line, std::string_view Detail)
{
    // The places are filled from left to right, so that a "%" in the file name is never read as one.
    const std::string_view format = rscerrfmtdatafilelinenotread;
    const std::string line = std::to_string(Line);
    const std::string_view args[] = {FileName, line, Detail};
    std::string out;
    size_t from = 0;
    for (const std::string_view arg : args) {
        const size_t at = format.find('%', from);
        out.append(format.substr(from, at - from));
        out.append(arg);
        from = at + 2;
    }
    out.append(format.substr(from));
    return out;
}

bool ReadNativeDataFile(const std::string& FileName, bool* DataChanged)
{
    bool changed = false;
    // Cleared first, so the silent return for a missing file also reports no change.
    if (DataChanged != nullptr) *DataChanged = false;
    if (!FileExistsForReading(FileName)) return false;
    TextLineReader reader(FileName);
    const DataLineSource source{FileName, reader};
    return RunDataFileRead([&] { return ReadNativeContents(reader, FileName, changed); }, DataChanged,
                           [&] { return changed; }, &source);
}

bool HaveDataToSave()
{
    if (GlobalVars.NPts >= 1) return true;
    if (!GlobalVars.GeneratingMCDataSets) qvrErrorMsg(std::string(rscerrnodatatosave));
    return false;
}

// Number of X columns; with NC = 3 each line is X1, Y and SigmaY.
bool WriteDataSetLines(AtomicFileWriter& out, char Sep, const std::function<void()>& WriteHeader)
{
    const kxl_global_vars& g = GlobalVars;
    const UserInputExcludedScope noInput;
    try {
        WriteHeader();
        const int32_t nx = g.NC - 2;
        const int32_t points = g.NPts;
        std::string line;
        for (int32_t pt = 1; pt <= points; ++pt) {
            line.clear();
            for (int32_t j = 1; j <= nx; ++j) {
                line += Float2Str(GetX(pt, j));
                line += Sep;
            }
            line += Float2Str(GetY(pt));
            line += Sep;
            line += Float2Str(GetSigmaY(pt));
            line += "\r\n";
            out.Write(line);
            AppProcessMessages();
        }
        // Commit comes after the last point, so a failure before it leaves any earlier file in
        // place.
        out.Commit();
    } catch (const std::runtime_error& e) {
        // During Monte Carlo generation the caller handles the failure, and no message box is
        // shown.
        if (g.GeneratingMCDataSets) throw;
        qvrErrorMsg(e.what());
        return false;
    }
    return true;
}

bool WriteNativeDataFile(const std::string& FileName)
{
    if (!HaveDataToSave()) return false;
    BusyCursor busy;
    AtomicFileWriter out(FileName);
    return WriteDataSetLines(out, ' ', [&] {
        // The first two header lines, NC and the title; OneLineText keeps a line break in the
        // title from shifting the column name lines.
        std::string line = std::to_string(GlobalVars.NC) + "\r\n" + OneLineText(DataTitleLine()) + "\r\n";
        out.Write(line);
        for (int32_t i = 1; i <= GlobalVars.NC; ++i) {
            line = OneLineText(ColName(i));
            line += "\r\n";
            out.Write(line);
        }
    });
}

}  // namespace kx
