#pragma once

// The native data file (.dta): one data set as text, CR LF line ends, UTF-8.
//
//   line 1          NC, the number of data columns
//   line 2          the title, followed by "@SUBTITLE@" and the subtitle when there is one
//   lines 3..NC+2   the column names, one whole line each
//   then            one line per point: X1 .. X(NC-2) Y SigmaY in Float2Str form, single spaces between
//
// Readers accept CR LF and LF, blanks and tabs between the fields of a point, extra fields (ignored),
// empty lines among the points (skipped), NC = 2 (X1 and Y; SigmaY is added) and a line starting with
// character 26 as the end of the data.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/HostUi.h"

namespace kx {

class AtomicFileWriter;
class TextLineReader;

// Replaces the whole data set with the file's contents. False, silently and with nothing changed, when the
// file does not exist. Column counts outside 2..MaxNC and more points than MaxPts are reported in the error
// box (the first MaxPts points stay). A first line that is not an integer ends the read with False and
// nothing changed; a short point line, a number that does not convert or a read error end it with False
// and one error box naming the file, the line and the offending text, keeping what was read before that
// line (NPts counts only the points read completely). A file that exists but cannot be opened throws
// FileError. On success the last fit's results are reset.
// DataChanged (optional) tells whether the data set was touched, also when the answer is False.
bool ReadNativeDataFile(const std::string& FileName, bool* DataChanged = nullptr);

// Writes the whole data set. No points: "No data to save!" (not while Monte Carlo data sets are being
// generated) and False, no file. The file is written in full beside the target and then renamed over it:
// a target that cannot be created throws FileError; a failure later shows its message and answers False
// (throws while Monte Carlo data sets are being generated), leaving any previous file untouched.
bool WriteNativeDataFile(const std::string& FileName);

// Texts and helpers shared by the data file readers, writers and commands.
inline constexpr std::string_view rscerrfmtdatafiletoomanycolumns =
    "%s is of the wrong type! It has too many data columns!\r\nUse the \"Options, Preferences\" menu "
    "selection to\r\nincrease the maximum number of columns.";
inline constexpr std::string_view rscerrfmtdatafiletoofewcolumns =
    "%s is of the wrong type! It has too few data columns!";
inline constexpr std::string_view rscerrfmtdatafiletoomanydatapts =
    "%s has too many data points! Only part of the data was retrieved.\r\nUse the 'Preferences' menu "
    "selection to\r\nincrease the maximum number of data points.";
inline constexpr std::string_view rscerrfmtdatafilelinenotread = "Cannot read %s at line %d:\r\n%s";
inline constexpr std::string_view rscerrfmtdatalinetooshort = "\"%s\" has too few values";
inline constexpr std::string_view rscerrfmtdatafilecolumncount =
    "\"%s\" is not the number of data columns that line 1 must hold";
inline constexpr std::string_view rscerrnodatatosave = "No data to save!";
inline constexpr std::string_view rscreadingdatapt = "Reading data point: %d";
inline constexpr std::string_view rscsigmay = "SigmaY";

// The conversion error of a text that should be an integer; the message names the text, a long one by its
// beginning (MessageExcerpt).
class IntegerConversionError : public std::runtime_error {
public:
    explicit IntegerConversionError(std::string_view text);
};

// Line 1 of a native file: a decimal integer, optionally signed, with optional blanks around it. False
// for anything else, an overflowing number included.
bool ParseDataFileInteger(std::string_view Text, int32_t& Value);

// Format with its first "%s" or "%d" replaced by Arg (Arg is never read as a format).
std::string FormatMessageArg(std::string_view Format, std::string_view Arg);

// The title line of the data set: the title, and "@SUBTITLE@" with the subtitle when it is not empty.
std::string DataTitleLine();
// A title or name as one line of a file: CR and LF become spaces.
std::string OneLineText(std::string_view Text);

// "Reading data point: %d" on the status line for every 100th point while the main window exists.
void ShowReadingProgress(int32_t Pt);
// The end of every read of an opened data file: clears the status line (main window only), lets pending
// messages run and, after a successful read, resets the last fit's iteration count, chi-square, variance
// and parameter deviations.
void FinishDataFileRead(bool Succeeded);
// A data line that cannot be read; the message is the detail shown after the file name and line number.
class DataLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file a read goes through, for the message of a line that fails.
struct DataLineSource {
    const std::string& FileName;
    const TextLineReader& Reader;
};

// "Cannot read <file> at line <n>:" and the detail on the next line.
std::string FormatDataLineError(const std::string& FileName, int64_t Line, std::string_view Detail);

// Held for the whole of a data file read: DataFileReadRunning answers True and the user's keys and clicks
// wait (UserInputExcludedScope), so that the messages the read processes after each line start no command
// inside it; nothing waits for the window's repaints and status line. Scopes nest and end on every path.
class DataFileReadScope {
public:
    DataFileReadScope();
    ~DataFileReadScope();
    DataFileReadScope(const DataFileReadScope&) = delete;
    DataFileReadScope& operator=(const DataFileReadScope&) = delete;

private:
    UserInputExcludedScope noInput_;
};
// True while a data file is read (any DataFileReadScope lives).
bool DataFileReadRunning();

// Runs Read, the body of a read of an opened data file, within a DataFileReadScope, and ends it with
// FinishDataFileRead: a number that does not convert, a DataLineError or a read error gives False, with one
// error box naming the file, the line and the failure when Source is given and silently otherwise; any other
// exception passes on after the read is finished. DataChanged (optional) is set to Changed() before the read
// is finished, also when an exception passes.
bool RunDataFileRead(const std::function<bool()>& Read, bool* DataChanged = nullptr,
                     const std::function<bool()>& Changed = {}, const DataLineSource* Source = nullptr);

// False, after "No data to save!" (not while Monte Carlo data sets are being generated), when the data set
// has no points.
bool HaveDataToSave();
// Writes the data set to out and commits it: WriteHeader writes the lines before the points, then one line
// per point follows, X1 .. X(NC-2) Y SigmaY in Float2Str form separated by Sep and ended by CR LF, letting
// pending messages run after each, without the user's keys and clicks (UserInputExcludedScope, also during a
// run), so that the file holds the data set as it was when the save began. A failure shows its message and
// answers False (throws while Monte Carlo data sets are being generated).
bool WriteDataSetLines(AtomicFileWriter& out, char Sep, const std::function<void()>& WriteHeader);

}  // namespace kx
