/*
 * Writes the multi-fit configuration file during a generation, reads configurations back, and
 * writes the header of the multi-fit results file. OpenMFConfigFile, WriteMFConfig and
 * CloseMFConfigFile are called in that order; they share the single open ConfigFile and the
 * LinesWritten count, and each line is built from the shared record GlobalVars. Reading splits
 * lines with MFConfigFields and parses the ten-integer head, then the FVS, K and P values in the
 * order ConfigLine writes them. LoadMFConfigLine and ReadMFConfig copy the result back into the
 * record.
 */
#include "fitting/MultiFitFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/AnalysisState.h"
#include "core/AtomicFile.h"
#include "core/FileError.h"
#include "core/HostUi.h"
#include "core/NumberText.h"
#include "core/WideText.h"
#include "fitting/AnalysisRuns.h"
#include "fitting/ExportWrappers.h"
#include "fitting/ShellText.h"

namespace kx {

std::string MultiFit_Configs_FileName;
std::string MultiFit_ResultsDataSet_FileName;
std::string MultiFit_ResultsDataSet_Title;
std::string MultiFit_ResultsDataSet_SubTitle;
int32_t MFConfigNumber = 0;
int32_t MFConfigNumberFirst = 1;
int32_t MFConfigNumberLast = 50000;
TMFGenerationWatch MFGenerationWatch;

void PollMFGenerationStop()
{
    const TMFGenerationWatch& w = MFGenerationWatch;
    // Outside a generation the flag is left alone, so polling at any other time changes nothing.
    if (!w.Active) return;
    if (GlobalVars.GeneratingMFConfigs == 0 || (w.StatusDlg != nullptr && w.StatusDlg->Cancelled()))
        GlobalVars.MFGenerateFlag = 0;
}

namespace {

constexpr const char* CrLf = "\r\n";
constexpr size_t ConfigBufferSize = 2048;

std::string FormatName(const char* format, const std::string& name)
{
    std::string out;
    const std::string_view f(format);
    // Only the first "%s" is replaced, and by plain text, so a percent sign in a file name is not
    // read as a format directive.
    const auto at = f.find("%s");
    out.append(f.substr(0, at));
    out.append(name);
    out.append(f.substr(at + 2));
    return out;
}

// The open configuration file: a new or replaced file is written to a temporary file that CloseMFConfigFile
// renames over the target; an existing file being appended to is written in place through a small buffer.
struct ConfigFile {
    std::string path;
    // Set for a new or replaced file, whose fd and buffer then stay unused; an appended file has
    // fd open and created null.
    std::unique_ptr<AtomicFileWriter> created;
    int fd = -1;
    // Bytes not yet written to fd; after a failed write it keeps only the unwritten tail.
    std::string buffer;
    bool writeFailed = false;  // a line could not be written (the error was shown)
    bool errorShown = false;

    ~ConfigFile()
    {
        if (fd >= 0) ::close(fd);
    }

    void FlushAppended()
    {
        size_t done = 0;
        while (done < buffer.size()) {
            // write may take only part of the buffer, so the loop resumes at done until all bytes
            // are out; an interrupted call is retried.
            const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                const int error = errno;
                // The written part is removed before throwing, so a later flush does not write
                // those bytes twice.
                buffer.erase(0, done);
                throw FileError::CannotWrite(path, error);
            }
            done += static_cast<size_t>(n);
        }
        buffer.clear();
    }

    void Write(std::string_view line)
    {
        if (created) {
            created->Write(line);
            return;
        }
        buffer.append(line);
        // Appended lines reach the file in blocks of about ConfigBufferSize bytes, so a write
        // error may surface in a later call than the line that caused it.
        if (buffer.size() >= ConfigBufferSize) FlushAppended();
    }

    // What has been written reaches the file. A new file reaches its temporary file in large blocks and
    // the target only when complete, so only an appended file has anything to flush here.
    void Flush()
    {
        if (!created) FlushAppended();
    }

    void ShowErrorOnce()
    {
        if (errorShown) return;
        errorShown = true;
        Ui().ErrorMsgFont(rscerrwritingconfigfile, nullptr);
    }
};

std::unique_ptr<ConfigFile> MFConfigFile;
// Lines accepted since the last OpenMFConfigFile; lines skipped after a write failure are not
// counted.
int32_t LinesWritten = 0;

std::unique_ptr<ConfigFile> CreateConfigFile(const std::string& path)
{
    auto f = std::make_unique<ConfigFile>();
    f->path = path;
    f->created = std::make_unique<AtomicFileWriter>(path);
    return f;
}

std::unique_ptr<ConfigFile> AppendConfigFile(const std::string& path)
{
    auto f = std::make_unique<ConfigFile>();
    f->path = path;
    // O_APPEND places every write at the current end of the file, after the configurations already
    // in it.
    f->fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (f->fd < 0) throw FileError::CannotOpen(path, errno);
    // A file whose last line has no line end (edited by hand) would otherwise take the first new
    // configuration into that line: both would be lost to the multi-fit loop.
    f->buffer = MissingFinalLineEnd(path);
    return f;
}

void CheckCount(const char* name, int32_t value)
{
    // FVS, K and P hold KXL_NVALS entries, and ConfigLine uses these counts as loop bounds over
    // them.
    if (value < 0 || value > KXL_NVALS)
        throw std::out_of_range(std::string("Invalid multi-fit count: ") + name + " = " + std::to_string(value));
}

// The first configuration and every hundredth one refresh the status line and flush an appended
// file.
bool IsPeriodic(int32_t n) { return n % 100 == 0 || n == MFConfigNumberFirst; }

int32_t ProgressOf(int32_t n)
{
    if (MFConfigNumberLast < 1) return 0;
    // Computed in 64 bits because n * 100 can overflow int32; number 250 of a last number of 1000
    // gives 25.
    const int64_t p = int64_t{n} * 100 / MFConfigNumberLast;
    return static_cast<int32_t>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
}

std::string ConfigLine()
{
    const kxl_global_vars& g = GlobalVars;
    CheckCount("MF_NFVS", g.MF_NFVS);
    CheckCount("NFVS", g.NFVS);
    CheckCount("MF_NKonsts", g.MF_NKonsts);
    CheckCount("NKonsts", g.NKonsts);
    CheckCount("MF_NTerms", g.MF_NTerms);
    CheckCount("NTerms", g.NTerms);
    const bool linear = GetFtnIsLinear(g.FtnNum);

    // The order (the number, nine integers, then the values) is the one HeadFieldNames and
    // ParseMFConfigLine read back.
    std::string line = std::to_string(MFConfigNumber);
    for (const int32_t v : {g.MF_NFVS, g.NFVS, g.MF_NKonsts, g.NKonsts, g.MF_NTerms, g.NTerms, g.MF_NIV, g.NIV,
                            g.FtnNum})
        line += "\t" + std::to_string(v);
    // Each group has as many fields as its MF_ count, and positions beyond the used count are
    // written as 0: MF_NFVS 3 with NFVS 2 gives FVS1, FVS2, 0. A linear function's parameters are
    // always written as 0.
    for (int32_t i = 1; i <= g.MF_NFVS; ++i) line += "\t" + (i <= g.NFVS ? std::to_string(g.FVS[i - 1]) : "0");
    for (int32_t i = 1; i <= g.MF_NKonsts; ++i) line += "\t" + (i <= g.NKonsts ? Float2Str(g.K[i - 1]) : "0");
    for (int32_t i = 1; i <= g.MF_NTerms; ++i)
        line += "\t" + (i <= g.NTerms && !linear ? Float2Str(g.P[i - 1]) : "0");
    line += CrLf;
    return line;
}

int32_t FirstWordNumber(std::string_view line)
{
    const auto words = MFConfigFields(line, false);
    // Only TABs separate here, as ConfigLine writes them; an empty line passes an empty field to
    // StrToIntStrict.
    return StrToIntStrict(words.empty() ? std::string_view() : words.front());
}

size_t Utf8Length(std::string_view s)
{
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a name with a
        // two-byte character is padded by its character count.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string PadRight(std::string s, size_t width)
{
    const size_t n = Utf8Length(s);
    if (n < width) s.append(width - n, ' ');
    return s;
}

std::string ResultsHeader(bool tabs)
{
    const kxl_global_vars& g = GlobalVars;
    std::string out;
    // With tabs, every name is preceded by a TAB; otherwise each takes a column padded to 25
    // characters. The names follow the configuration's layout: the counts, then FVS, the K names,
    // and a value and error column for each parameter.
    auto name = [&](const std::string& s) { out += tabs ? "\t" + s : PadRight(s, 25); };
    name("MF_Number");
    name("EE_Fit");
    if (!CurFtnIsLinear) name("Iterations");
    name("MF_NFVS");
    name("NFVS");
    for (int32_t i = 1; i <= g.MF_NFVS; ++i)
        out += tabs ? "\tFVS" + std::to_string(i) : "FVS" + PadRight(std::to_string(i), 25);
    name("MF_NKonsts");
    name("NKonsts");
    for (int32_t i = 1; i <= g.MF_NKonsts; ++i) name(WstrToUtf8(g.KNames[i - 1]));
    name("MF_NTerms");
    name("NTerms");
    for (int32_t i = 1; i <= g.MF_NTerms; ++i) {
        const std::string p = WstrToUtf8(g.PNames[i - 1]);
        name(p);
        name("EE_" + p);
    }
    return out;
}

}  // namespace

std::vector<std::string> ReadTextLines(const std::string& FileName, size_t MaxLines)
{
    std::ifstream in(FileName, std::ios::binary);
    // errno may be 0 when the stream fails without a system error; ENOENT is reported then.
    if (!in) throw FileError::CannotOpen(FileName, errno != 0 ? errno : ENOENT);
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < MaxLines && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    if (in.bad()) throw FileError::CannotOpen(FileName, EIO);
    return lines;
}

std::vector<std::string_view> MFConfigFields(std::string_view Line, bool BlanksSeparate)
{
    const std::string_view separators = BlanksSeparate ? std::string_view("\t ") : std::string_view("\t");
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < Line.size()) {
        // find_first_not_of and find_first_of answer npos at the end, and clamping to the size
        // ends the loop. With blanks as separators, "\t12\t\t3 x" gives "12", "3", "x"; with TABs
        // only, it gives "12" and "3 x".
        i = std::min(Line.find_first_not_of(separators, i), Line.size());
        if (i >= Line.size()) break;
        const size_t end = std::min(Line.find_first_of(separators, i), Line.size());
        fields.push_back(Line.substr(i, end - i));
        i = end;
    }
    return fields;
}

namespace {

// The order of TMFConfigHead's fields; MFConfigCountOutOfRange uses entries 1 to 8 for the counts.
constexpr const char* HeadFieldNames[] = {"number", "MF_NFVS", "NFVS", "MF_NKonsts", "NKonsts",
                                          "MF_NTerms", "NTerms", "MF_NIV", "NIV", "FtnNum"};

[[noreturn]] void RaiseFieldError(const std::string& Field, const std::string& Reason)
{
    throw MFConfigError(Field + ": " + Reason);
}

const std::string_view& FieldAt(const std::vector<std::string_view>& Fields, size_t Index, const std::string& Name)
{
    if (Index >= Fields.size()) RaiseFieldError(Name, "missing");
    return Fields[Index];
}

int32_t IntField(const std::vector<std::string_view>& Fields, size_t Index, const std::string& Name)
{
    const std::string_view text = FieldAt(Fields, Index, Name);
    int32_t value = 0;
    if (!ParseDecimalInt(text, value)) RaiseFieldError(Name, "'" + std::string(text) + "' is not a valid integer value");
    return value;
}

Extended RealField(const std::vector<std::string_view>& Fields, size_t Index, const std::string& Name)
{
    const std::string_view text = FieldAt(Fields, Index, Name);
    try {
        return Str2Float(text);
    } catch (const std::exception& e) {
        // Str2Float's message is kept, prefixed with the field's name.
        RaiseFieldError(Name, e.what());
    }
}

}  // namespace

TMFConfigHead ParseMFConfigHead(const std::vector<std::string_view>& Fields)
{
    int32_t v[10];
    for (size_t i = 0; i < 10; ++i) v[i] = IntField(Fields, i, HeadFieldNames[i]);
    return TMFConfigHead{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

const char* MFConfigCountOutOfRange(const TMFConfigHead& Head, int32_t& Value)
{
    const int32_t counts[] = {Head.MF_NFVS, Head.NFVS,   Head.MF_NKonsts, Head.NKonsts,
                              Head.MF_NTerms, Head.NTerms, Head.MF_NIV,     Head.NIV};
    for (size_t i = 0; i < 8; ++i) {
        if (counts[i] < 0 || counts[i] > KXL_NVALS) {
            Value = counts[i];
            return HeadFieldNames[i + 1];
        }
    }
    return nullptr;
}

TMFConfigLine ParseMFConfigLine(std::string_view Line, int32_t MaxNIV)
{
    const std::vector<std::string_view> fields = MFConfigFields(Line, true);
    TMFConfigLine c;
    c.Head = ParseMFConfigHead(fields);
    const TMFConfigHead& h = c.Head;
    int32_t bad = 0;
    // The counts are checked before they bound the loops below, which fill arrays of KXL_NVALS
    // entries.
    if (const char* name = MFConfigCountOutOfRange(h, bad))
        RaiseFieldError(name, std::to_string(bad) + " lies outside 0 to " + std::to_string(KXL_NVALS));
    if (h.NIV > MaxNIV)
        RaiseFieldError("NIV", std::to_string(h.NIV) + " exceeds the " + std::to_string(std::max(MaxNIV, 0)) +
                                   " X columns of the data set");
    if (h.FtnNum < 1) RaiseFieldError("FtnNum", std::to_string(h.FtnNum) + " is no function number");
    // The values start after the ten head fields: MF_NFVS 2, MF_NKonsts 1 and MF_NTerms 3 place
    // FVS at 10 and 11, K1 at 12 and P at 13 to 15, so the line needs 16 fields.
    size_t at = 10;
    for (int32_t i = 0; i < h.MF_NFVS; ++i, ++at)
        c.FVS[static_cast<size_t>(i)] = IntField(fields, at, "FVS" + std::to_string(i + 1));
    for (int32_t i = 0; i < h.MF_NKonsts; ++i, ++at)
        c.K[static_cast<size_t>(i)] = RealField(fields, at, "K" + std::to_string(i + 1));
    for (int32_t i = 0; i < h.MF_NTerms; ++i, ++at)
        c.P[static_cast<size_t>(i)] = RealField(fields, at, "P" + std::to_string(i + 1));
    return c;
}

namespace {

void StoreMFConfigHead(const TMFConfigHead& Head)
{
    kxl_global_vars& g = GlobalVars;
    g.MF_NFVS = Head.MF_NFVS;
    g.NFVS = Head.NFVS;
    g.MF_NKonsts = Head.MF_NKonsts;
    g.NKonsts = Head.NKonsts;
    g.MF_NTerms = Head.MF_NTerms;
    g.NTerms = Head.NTerms;
    g.MF_NIV = Head.MF_NIV;
    g.NIV = Head.NIV;
    g.FtnNum = Head.FtnNum;
}

}  // namespace

void LoadMFConfigLine(const TMFConfigLine& Config)
{
    const TMFConfigHead& h = Config.Head;
    kxl_global_vars& g = GlobalVars;
    MFConfigNumber = h.Number;
    StoreMFConfigHead(h);
    // Only the first entries, up to each MF_ count, are replaced; the record's entries beyond them
    // keep their earlier values.
    std::copy_n(Config.FVS.begin(), h.MF_NFVS, std::begin(g.FVS));
    std::copy_n(Config.K.begin(), h.MF_NKonsts, std::begin(g.K));
    std::copy_n(Config.P.begin(), h.MF_NTerms, std::begin(g.P));
}

bool OpenMFConfigFile()
{
    // A file still open from an earlier generation is dropped here rather than completed through
    // CloseMFConfigFile.
    MFConfigFile.reset();
    LinesWritten = 0;
    if (MultiFit_Configs_FileName.empty())
        MultiFit_Configs_FileName = std::filesystem::current_path().string() + "/MultiFit_Configs.fmc";
    const std::string& name = MultiFit_Configs_FileName;
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) {
        MFConfigFile = CreateConfigFile(name);
        return true;
    }
    const int32_t answer = Ui().VerifyMsgFont(FormatName(rscfmt_appendresults, name), mrYes, nullptr);
    // Yes appends; No leads to a second question, whether to replace the file; any other answer
    // cancels.
    if (answer == mrYes) {
        MFConfigFile = AppendConfigFile(name);
        return true;
    }
    if (answer != mrNo) return false;
    if (Ui().ConfirmMsgFont(FormatName(rscfmt_configexistsoverwrite, name), mrYes, nullptr) != mrYes) return false;
    MFConfigFile = CreateConfigFile(name);
    return true;
}

void CloseMFConfigFile()
{
    // Moving the pointer out first leaves MFConfigFile null even when completing the file throws.
    std::unique_ptr<ConfigFile> f = std::move(MFConfigFile);
    if (!f) return;
    try {
        if (f->created) {
            // After a failed line the file is incomplete: it is dropped and a previous file stays.
            if (!f->writeFailed) f->created->Commit();
        } else {
            f->FlushAppended();
        }
    } catch (const std::exception&) {
        f->ShowErrorOnce();
    }
}

bool MFConfigFileOpen() { return MFConfigFile != nullptr; }

int32_t MFConfigLinesWritten() { return LinesWritten; }

bool WriteMFConfig()
{
    if (!MFConfigFile) throw std::logic_error("The configuration file is not open");
    const int32_t n = MFConfigNumber;
    const bool periodic = IsPeriodic(n);
    if (periodic) {
        StatusLineText(std::string(rscsavingconfignumber) + " " + std::to_string(n));
        Ui().StatusProgress(1, ProgressOf(n));
        AppProcessMessages();
    }
    const std::string line = ConfigLine();  // a count outside the arrays is an error of the caller
    ConfigFile& f = *MFConfigFile;
    // After a failed write no further line is attempted, but ConfigLine still runs first, so bad
    // counts still throw.
    if (!f.writeFailed) {
        try {
            f.Write(line);
            ++LinesWritten;
        } catch (const std::exception&) {
            // Shown once: the generation ends at the enumeration's next test of the flag.
            f.writeFailed = true;
            f.ShowErrorOnce();
            GlobalVars.MFGenerateFlag = 0;
        }
    }
    // A failed flush here throws to the caller, unlike a failed Write.
    if (periodic && !f.writeFailed) f.Flush();
    Ui().StatusProgress(1, 0);
    AppProcessMessages();
    return false;
}

bool MFConfigFirstNumber(const std::string& FileName, int32_t& First)
{
    // First is only lowered, so the caller's starting value bounds the result; the whole file is
    // read, including its first line.
    for (const std::string& line : ReadTextLines(FileName)) First = std::min(First, FirstWordNumber(line));
    return true;
}

bool MFConfigLastNumber(const std::string& FileName, int32_t& Last)
{
    for (const std::string& line : ReadTextLines(FileName)) Last = std::max(Last, FirstWordNumber(line));
    return true;
}

TMFConfigHead ReadMFConfigHead(const std::string& FileName)
{
    const std::vector<std::string> lines = ReadTextLines(FileName, 1);
    // An empty file yields no fields, so ParseMFConfigHead reports "number" as missing.
    return ParseMFConfigHead(MFConfigFields(lines.empty() ? std::string_view() : std::string_view(lines.front()), false));
}

bool ReadMFConfig(std::string& ResultsFileName)
{
    const std::string ext = ExtractFileExt(ResultsFileName);
    // Any extension other than .tdf or .sdf is replaced, and the extension then chooses TABs or
    // fixed columns for the header.
    if (ext != ".tdf" && ext != ".sdf") ResultsFileName = ChangeFileExt(ResultsFileName, ".tdf");
    const std::string& configs = MultiFit_Configs_FileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(configs, ec)) {
        qvrErrorMsg("Configuration file " + configs + " not found!");
        return false;
    }
    const TMFConfigHead head = ReadMFConfigHead(configs);
    int32_t bad = 0;
    // ResultsHeader loops over the MF_ counts into KNames and PNames, so the counts are checked
    // before the head is stored.
    if (MFConfigCountOutOfRange(head, bad) != nullptr) {
        qvrErrorMsg("Configuration file " + configs + ": the count " + std::to_string(bad) + " lies outside 0 to " +
                    std::to_string(KXL_NVALS) + ".");
        return false;
    }
    StoreMFConfigHead(head);
    // The header's iterations column follows the configuration file's function, as the rows do.
    CurFtnIsLinear = GetFtnIsLinear(head.FtnNum);

    std::string text = MultiFit_ResultsDataSet_Title;
    if (!MultiFit_ResultsDataSet_SubTitle.empty()) text += "@SUBTITLE@" + MultiFit_ResultsDataSet_SubTitle;
    text += CrLf;
    // The title line, with any subtitle, comes first and the column names second, each ended by CR
    // LF.
    text += ResultsHeader(LowerFileExt(ResultsFileName) == ".tdf");
    text += CrLf;
    WriteFileAtomically(ResultsFileName, text);  // FileError names the path
    return true;
}

}  // namespace kx
