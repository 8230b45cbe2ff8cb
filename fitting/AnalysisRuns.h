#pragma once

// What the Monte Carlo and multi-fit runs compute and write without the user interface: the progress of a
// run, the search for a numbered data-set file, the column counts of existing results files and the rows
// of the multi-fit results file.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/FileError.h"

namespace kx {

// (N - First) * 100 div (Last - First + 1), clamped to 0..100; 0 when the divisor is below 1.
int32_t RunProgress(int64_t N, int64_t First, int64_t Last);

// The decimal digits of N; N <= 0 counts as one digit.
int32_t DecimalDigits(int32_t N);

// The name of Monte Carlo data set N: the widths MCNumberDigits, MCNumberDigits - 1, ... are tried with
// MCDataFileName until a file exists, the width reaches 1 or it is not above the digits of N; the name of
// the last width tried is the answer.
std::string FindMCDataFile(std::string_view Folder, std::string_view Base, int32_t N,
                           const std::function<bool(const std::string&)>& FileExists);

// The first line of a Monte Carlo results file as its column count; -1 when it is no integer (an empty
// file included). Throws FileError when the file cannot be read.
int32_t ReadMCResultsColumnCount(const std::string& FileName);
// The fields of a multi-fit results file: of a ".tdf" file the TAB-separated fields of its second line (the
// header); of a ".sdf" file the blank-separated fields of its first row (the third line), or of the header
// while no row is written. 0 without a second line. Throws FileError when the file cannot be read.
int32_t ReadMFResultsFieldCount(const std::string& FileName);

// The results row of the configuration just fitted (MFConfigNumber, the record's counts and values, the fit
// statistics), values joined by one TAB (Tabs) or one blank, ended by CR LF. Linear: no iterations column.
std::string MFResultsRow(bool Tabs, bool Linear);

// The line end the last line of a file lacks, so that what is appended starts a line of its own: "\r\n",
// or "\n" after a final carriage return; empty when the file is empty, ends with a line feed or cannot be
// read.
std::string MissingFinalLineEnd(const std::string& FileName);

// A file that rows are appended to in place: each Append reaches the file before it returns, so the rows
// written before a failure stay, and a row whose writing fails is taken back whole; the first row starts a
// new line also after a last line without a line end (a file edited by hand). Throws FileError naming the
// path when it cannot be opened or written.
class TAppendedFile {
public:
    explicit TAppendedFile(const std::string& FileName);
    ~TAppendedFile();
    TAppendedFile(const TAppendedFile&) = delete;
    TAppendedFile& operator=(const TAppendedFile&) = delete;
    void Append(std::string_view Text);

    // Test seam: the writing of each row fails once this many of its bytes have reached the file (negative:
    // never).
    static void FailWritesAfterForTesting(int64_t Bytes);

private:
    void Write(std::string_view Text);
    FileError WriteError(int ErrorNumber) const;
    std::string FPath;
    int FFd = -1;
    std::string FLineEnd;  // written before the first row
};

}  // namespace kx
