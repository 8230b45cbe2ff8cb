/*
 * Supports analysis runs with progress percentages, the search for numbered MC data files, column
 * and field counts read back from result files, and one formatted MF result row. Rows are appended
 * to an existing text file through TAppendedFile. It opens the file once and notes which line end
 * the file lacks. Append then writes each row whole through Write and cuts the file back when a
 * write fails. A byte limit shared by every instance can make Write fail with ENOSPC.
 */
#include "fitting/AnalysisRuns.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>

#include "core/AnalysisState.h"
#include "core/FileError.h"
#include "core/NumberText.h"
#include "fitting/MonteCarloFiles.h"
#include "fitting/MultiFitFiles.h"
#include "fitting/ShellText.h"

namespace kx {

namespace {

// Byte budget for each Write call of any instance; a negative value means no limit.
int64_t FailAfter = -1;

}  // namespace

int32_t RunProgress(int64_t N, int64_t First, int64_t Last)
{
    const int64_t divisor = Last - First + 1;
    if (divisor < 1) return 0;
    // The 64-bit product cannot overflow; e.g. First 1, Last 200, N 51 gives 50*100/200 = 25, and
    // N outside the range clamps to 0 or 100.
    return static_cast<int32_t>(std::clamp<int64_t>((N - First) * 100 / divisor, 0, 100));
}

int32_t DecimalDigits(int32_t N)
{
    int32_t digits = 1;
    // Zero and negative N count as one digit; 12345 gives 5.
    for (int64_t n = N; n >= 10; n /= 10) ++digits;
    return digits;
}

std::string FindMCDataFile(std::string_view Folder, std::string_view Base, int32_t N,
                           const std::function<bool(const std::string&)>& FileExists)
{
    const int32_t digits = DecimalDigits(N);
    // Widths go down from MCNumberDigits and the first existing name wins; at width 1 or at N's
    // own digit count the name is returned unchecked, so for N = 42 width 2 is the last one tried.
    for (int32_t width = MCNumberDigits;; --width) {
        std::string name = MCDataFileName(Folder, Base, width, N);
        if (width <= 1 || width <= digits || FileExists(name)) return name;
    }
}

int32_t ReadMCResultsColumnCount(const std::string& FileName)
{
    const std::vector<std::string> lines = ReadTextLines(FileName, 1);
    int32_t count = 0;
    // -1 marks a missing first line or one that is not a decimal integer.
    if (lines.empty() || !ParseDecimalInt(lines.front(), count)) return -1;
    return count;
}

int32_t ReadMFResultsFieldCount(const std::string& FileName)
{
    // A ".sdf" header pads its names to columns without separators: the first row, whose values are joined
    // by single blanks, tells the count; its header only until a row has been written.
    const bool blanks = LowerFileExt(FileName) == ".sdf";
    const std::vector<std::string> lines = ReadTextLines(FileName, blanks ? 3 : 2);
    // A file of fewer than two lines gives 0.
    if (lines.size() < 2) return 0;
    const bool firstRow = blanks && lines.size() > 2 && !MFConfigFields(lines[2], true).empty();
    return static_cast<int32_t>(MFConfigFields(lines[firstRow ? 2 : 1], blanks).size());
}

std::string MFResultsRow(bool Tabs, bool Linear)
{
    const kxl_global_vars& g = GlobalVars;
    const char separator = Tabs ? '\t' : ' ';
    std::string row = std::to_string(MFConfigNumber);
    auto add = [&](const std::string& value) {
        row += separator;
        row += value;
    };
    add(Float2Str(std::sqrt(std::fabs(FitVariance))));
    // Iterations are written for non-linear fits only, so linear rows hold one field fewer.
    if (!Linear) add(std::to_string(FitIterations));
    add(std::to_string(g.MF_NFVS));
    add(std::to_string(g.NFVS));
    // Each group writes its MF_ count of values and pads with 0 past the current count, so the row
    // width is set by the MF_ counts; e.g. MF_NKonsts 3 and NKonsts 1 give 3 1 k 0 0.
    for (int32_t i = 1; i <= g.MF_NFVS; ++i) add(i <= g.NFVS ? std::to_string(g.FVS[i - 1]) : "0");
    add(std::to_string(g.MF_NKonsts));
    add(std::to_string(g.NKonsts));
    for (int32_t i = 1; i <= g.MF_NKonsts; ++i) add(i <= g.NKonsts ? Float2Str(g.K[i - 1]) : "0");
    add(std::to_string(g.MF_NTerms));
    add(std::to_string(g.NTerms));
    for (int32_t i = 1; i <= g.MF_NTerms; ++i) {
        add(i <= g.NTerms ? Float2Str(g.P[i - 1]) : "0");
        add(i <= g.NTerms ? Float2Str(g.PDev[i - 1]) : "0");
    }
    return row + "\r\n";
}

std::string MissingFinalLineEnd(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary | std::ios::ate);
    char last = '\n';
    // An empty, unreadable or LF-ended file needs nothing; one ending in a bare CR needs only LF,
    // and any other last byte needs CR LF.
    if (!in || in.tellg() <= 0 || !in.seekg(-1, std::ios::end) || !in.get(last) || last == '\n') return {};
    return last == '\r' ? "\n" : "\r\n";
}

TAppendedFile::TAppendedFile(const std::string& FileName) : FPath(FileName)
{
    // Without O_CREAT the file must already exist; O_CLOEXEC keeps the descriptor out of child
    // processes.
    FFd = ::open(FileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (FFd < 0) throw FileError::CannotOpen(FileName, errno);
    FLineEnd = MissingFinalLineEnd(FileName);
}

TAppendedFile::~TAppendedFile()
{
    if (FFd >= 0) ::close(FFd);  // every row has reached the file; an error on closing changes nothing
}

void TAppendedFile::FailWritesAfterForTesting(int64_t Bytes) { FailAfter = Bytes; }

void TAppendedFile::Append(std::string_view Text)
{
    // A row goes in whole or not at all: after a failure (a full disk) the file is cut back to its size
    // before the row, so that no later load stops at a broken row or reads a number cut short.
    struct stat st {};
    // The size before the row is what a failed write cuts the file back to.
    if (::fstat(FFd, &st) != 0) throw WriteError(errno);
    // The missing line end precedes the first row only; it is cleared after a success, so after a
    // failure the next row carries it again.
    std::string row = FLineEnd;
    row += Text;
    try {
        Write(row);
    } catch (const FileError&) {
        // Retried only on EINTR; any other truncate failure is ignored and the write error is
        // rethrown.
        while (::ftruncate(FFd, st.st_size) != 0 && errno == EINTR) {
        }
        throw;
    }
    FLineEnd.clear();
}

FileError TAppendedFile::WriteError(int ErrorNumber) const
{
    return FileError::CannotWrite(FPath, ErrorNumber);
}

void TAppendedFile::Write(std::string_view Text)
{
    size_t done = 0;
    while (done < Text.size()) {
        size_t chunk = Text.size() - done;
        // Chunks are trimmed so that exactly FailAfter bytes of this call reach the file: with a
        // limit of 5 and 12 bytes, 5 are written, then the next pass throws.
        if (FailAfter >= 0) {
            if (static_cast<int64_t>(done) >= FailAfter) throw WriteError(ENOSPC);
            chunk = std::min<size_t>(chunk, static_cast<size_t>(FailAfter) - done);
        }
        const ssize_t n = ::write(FFd, Text.data() + done, chunk);
        if (n < 0) {
            // An interrupted write is retried, and a short write continues from done.
            if (errno == EINTR) continue;
            throw WriteError(errno);
        }
        done += static_cast<size_t>(n);
    }
}

}  // namespace kx
