/*
 * Reads and writes the data set as delimited text. A read builds a DelimitedReader over a
 * TextLineReader and runs its Read through RunDataFileRead. Read takes an optional title line,
 * sizes the columns from the next line, and uses that line as column names or as the first point.
 * It then hands each further data line to AddPoint, which writes one point into the store.
 * ReadOptions carries the separator, quote, decimal character and import rule, fixed for the whole
 * read. The writer passes WriteDataSetLines a lambda that writes the title and heading lines.
 */
#include "core/DelimitedDataFile.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/AnalysisState.h"
#include "core/AtomicFile.h"
#include "core/DataStore.h"
#include "core/HostUi.h"
#include "core/NativeDataFile.h"
#include "core/NumberText.h"
#include "core/TextLineReader.h"

namespace kx {

namespace {

struct ReadOptions {
    char Sep;
    char Quote;
    char DecimalChar;  // replaced by '.' before conversion; '\0' or '.' for none
    bool Import;       // a first line of separators only is an empty title
};

// '\0' and '.' both mean words convert as they stand, so no copy is made for the replacement.
bool ReplacesDecimal(const ReadOptions& o) { return o.DecimalChar != '\0' && o.DecimalChar != '.'; }

// With ',' as decimal, "1,5" becomes "1.5".
std::string WithDecimalPoint(std::string_view text, char decimal)
{
    std::string out(text);
    std::replace(out.begin(), out.end(), decimal, '.');
    return out;
}

// The test is a full conversion: any ConversionError means the word is not a number, and a first
// word like that makes its line a heading.
bool IsNumber(std::string_view word)
{
    try {
        Str2Float(word);
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

class DelimitedReader {
public:
    DelimitedReader(TextLineReader& reader, const std::string& fileName, const ReadOptions& options)
        : reader_(reader), fileName_(fileName), o_(options)
    {
    }

    bool Read();
    bool Changed() const { return changed_; }

private:
    void AddPoint(std::string_view line);
    // j is 1-based. A j past the words of a short line gives 0. A word that does not convert
    // throws ConversionError out of Str2Float.
    Extended Word(size_t j) const { return j <= words_.size() ? Str2Float(words_[j - 1]) : Extended{0}; }

    TextLineReader& reader_;
    // Used only in messages; the string must outlive the reader, as ReadDelimited's parameter
    // does.
    const std::string& fileName_;
    const ReadOptions o_;
    int32_t n_ = 0;
    bool changed_ = false;
    // Views into the text split last, so they are valid only until that text changes or the next
    // split.
    std::vector<std::string_view> words_;
    std::vector<Extended> values_;
    // A member, so the decimal replacement reuses one buffer for every point.
    std::string work_;
};

bool DelimitedReader::Read()
{
    kxl_global_vars& g = GlobalVars;

    // The first line that is not empty (a line of blanks is not empty).
    std::string line;
    bool found = false;
    for (std::string_view v; reader_.ReadLine(v);) {
        if (!v.empty()) {
            line.assign(v);
            found = true;
            break;
        }
    }

    std::string title;
    std::string subTitle;
    SplitSeparatedFields(line, o_.Sep, words_);
    // A file with no non-empty line leaves line empty: no words, so n_ becomes 0 and the read
    // fails as too few columns.
    if (o_.Import && found && words_.empty()) {
        line = reader_.ReadLine();
    } else if (words_.size() == 1) {
        const std::string t = UnquoteText(words_[0], o_.Quote);
        title = TextBeforeSeparator(t, SubTitleSeparator);
        subTitle = TextAfterSeparator(t, SubTitleSeparator);
        line = reader_.ReadLine();
    }

    SplitSeparatedFields(line, o_.Sep, words_);
    n_ = static_cast<int32_t>(std::min<size_t>(words_.size(), INT32_MAX));
    if (n_ > g.MaxNC) {
        const std::string question =
            FormatMessageArg(rscerrfmtdatafiletoomanycolumnsimportfirstxcols, std::to_string(g.MaxNC));
        // Declining returns before changed_ is set, so the data set is untouched.
        if (qvrConfirmMsg(question) != mrYes) return false;
        n_ = g.MaxNC;
    } else if (n_ < 2) {
        qvrErrorMsg(FormatMessageArg(rscerrfmtdatafiletoofewcolumns, fileName_));
        return false;
    }
    // Set before the store is cleared: any later failure (too many points, a word that does not
    // convert) reports a changed, partial data set.
    changed_ = true;
    ClearDataValues();
    // Two columns are X and Y, and a SigmaY column is added, so NC is 3.
    g.NC = n_ == 2 ? 3 : n_;
    g.NPts = 0;
    DataTitle = title;
    DataSubTitle = subTitle;

    const std::string first = ReplacesDecimal(o_) ? WithDecimalPoint(words_[0], o_.DecimalChar) : std::string(words_[0]);
    const bool heading = !IsNumber(first);
    if (heading) {
        // Names are taken after the decimal replacement, like the point words.
        const std::string names = ReplacesDecimal(o_) ? WithDecimalPoint(line, o_.DecimalChar) : line;
        SplitSeparatedFields(names, o_.Sep, words_);
        for (int32_t i = 1; i <= n_; ++i) {
            const size_t k = static_cast<size_t>(i);
            SetColName(i, k <= words_.size() ? UnquoteText(words_[k - 1], o_.Quote) : std::string());
        }
        if (n_ == 2) SetColName(3, std::string(rscsigmay));
    } else {
        AddPoint(line);
    }

    // The reader stops at MaxPts points even when lines remain; the test below tells a full file
    // from an overfull one.
    for (std::string_view v; g.NPts < g.MaxPts;) {
        if (!reader_.ReadDataLine(v)) break;
        AddPoint(v);
    }
    if (g.NPts == g.MaxPts && !reader_.AtDataEnd()) {
        qvrErrorMsg(FormatMessageArg(rscerrfmtdatafiletoomanydatapts, fileName_));
        return false;
    }
    return true;
}

void DelimitedReader::AddPoint(std::string_view line)
{
    kxl_global_vars& g = GlobalVars;
    // A decimal character equal to the separator cannot occur inside a word.
    if (ReplacesDecimal(o_) && o_.DecimalChar != o_.Sep) {
        work_.assign(line);
        std::replace(work_.begin(), work_.end(), o_.DecimalChar, '.');
        line = work_;
    }
    SplitSeparatedFields(line, o_.Sep, words_);
    // The whole point is converted before it is counted: a point that fails is not kept.
    const size_t n = static_cast<size_t>(n_);
    values_.resize(n);
    for (size_t j = 1; j <= n; ++j) values_[j - 1] = Word(j);
    const int32_t pt = ++g.NPts;
    if (pt % 100 == 0) {
        ShowReadingProgress(pt);
        AppProcessMessages();
    }
    if (n_ == 2) {
        SetX(pt, 1, values_[0]);
        SetY(pt, values_[1]);
        SetSigmaY(pt, NewSigmaYIsOne ? 1 : 0);
        return;
    }
    // With n_ = 4, words 1 and 2 go to X1 and X2, word 3 to Y, and word 4 to SigmaY. Words past
    // n_, such as those of columns dropped at MaxNC, are ignored.
    for (size_t j = 1; j <= n - 2; ++j) SetX(pt, static_cast<int32_t>(j), values_[j - 1]);
    SetY(pt, values_[n - 2]);
    SetSigmaY(pt, values_[n - 1]);
}

bool ReadDelimited(const std::string& FileName, const ReadOptions& options, bool* DataChanged)
{
    // Cleared first, so every early return reports an untouched data set.
    if (DataChanged != nullptr) *DataChanged = false;
    if (!FileExistsForReading(FileName)) return false;
    TextLineReader reader(FileName);
    DelimitedReader r(reader, FileName, options);
    const DataLineSource source{FileName, reader};
    return RunDataFileRead([&] { return r.Read(); }, DataChanged, [&] { return r.Changed(); }, &source);
}

}  // namespace

bool WriteDelimitedDataFile(const std::string& FileName, char Sep, char Quote)
{
    // Nothing to save returns False before any file is made.
    if (!HaveDataToSave()) return false;
    BusyCursor busy;
    const UserInputExcludedScope noInput;  // from before the file is made (the save's own message pass)
    AppProcessMessages();
    AtomicFileWriter out(FileName);
    // The heading is built as one string with CRLF line ends and written in a single Write. The
    // title is quoted as a whole, each column name separately.
    return WriteDataSetLines(out, Sep, [&] {
        std::string line = QuoteText(OneLineText(DataTitleLine()), Quote);
        line += "\r\n";
        for (int32_t i = 1; i <= GlobalVars.NC; ++i) {
            if (i > 1) line += Sep;
            line += QuoteText(OneLineText(ColName(i)), Quote);
        }
        line += "\r\n";
        out.Write(line);
    });
}

bool ReadDelimitedDataFile(const std::string& FileName, char Sep, char Quote, bool* DataChanged)
{
    return ReadDelimited(FileName, {Sep, Quote, '\0', false}, DataChanged);
}

bool ImportTextDataFile(const std::string& FileName, char Sep, char Quote, char DecimalChar, bool* DataChanged)
{
    bool changed = false;
    // A local flag, so the failure rule below works even when the caller passes nullptr.
    const bool ok = ReadDelimited(FileName, {Sep, Quote, DecimalChar, true}, &changed);
    if (DataChanged != nullptr) *DataChanged = changed;
    if (ok) DataFileName = FileName;
    // The data set now holds part of another file: it must neither be saved over the previous one nor
    // pass for saved.
    if (!ok && changed) {
        DataFileName.clear();
        DataSaved = false;
    }
    return ok;
}

}  // namespace kx
