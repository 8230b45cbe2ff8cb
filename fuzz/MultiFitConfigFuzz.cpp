// The multi-fit configuration file as the program reads it: the first and last configuration numbers of the
// set-up pages, the counts of the first line with the results file's title and header (ReadMFConfig), and
// every line as the multi-fit loop reads it (ParseMFConfigLine); then what was read is written again through
// the generation's writer, both into a new file and appended to the file read. A stand-in function library
// answers whether a function is linear (even numbers are).
//
// The first byte chooses the user's options, the rest is the file:
//   bits 0-1  the results file's extension: .tdf, .sdf, .TDF, .txt
//   bit 2     the function before the file is read: 24 (linear) instead of 21
//   bits 3-4  the answer to "Append results to": Yes, No (then Yes to overwrite), Cancel, No (then No)
//   bits 5-7  the X columns of the data set (MaxNIV)
//
// Oracles: a reader that fails leaves the record's counts as they were and writes no results file; counts
// taken in lie within the arrays; a .tdf header has the field count the program checks an existing results
// file against; every line that reads is written back field for field (values to Float2Str's 17 digits);
// and a line appended to the file is its last line, whole.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/FileError.h"
#include "core/NumberText.h"
#include "core/WideText.h"
#include "fitting/AnalysisRuns.h"
#include "fitting/ExportWrappers.h"
#include "fitting/ModuleHost.h"
#include "fitting/MultiFitFiles.h"
#include "fuzz/FakeFtnModule.h"
#include "fuzz/FuzzSupport.h"

namespace {

using kx::GlobalVars;

// Answers the verification box and the confirmation box each with its own answer.
class AnswerUi : public kx::fuzz::FuzzHostUi {
public:
    int32_t confirm = kx::mrYes;
    int32_t ConfirmMsgFont(const std::string& Text, int32_t Default, const void* Font) override
    {
        FuzzHostUi::ConfirmMsgFont(Text, Default, Font);
        return confirm;
    }
};

[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "mf_config: %s: %s\n", what, detail.c_str());
    std::abort();
}

struct Counts {
    int32_t v[9];
    bool operator==(const Counts&) const = default;
};

Counts RecordCounts()
{
    const kxl_global_vars& g = GlobalVars;
    return {{g.MF_NFVS, g.NFVS, g.MF_NKonsts, g.NKonsts, g.MF_NTerms, g.NTerms, g.MF_NIV, g.NIV, g.FtnNum}};
}

// Counts that no first line is likely to carry, so that a reader that takes some of them in before it
// fails is seen.
void ResetState(bool linear)
{
    kxl_global_vars& g = GlobalVars;
    g.MF_NFVS = 1;
    g.NFVS = 1;
    g.MF_NKonsts = 2;
    g.NKonsts = 1;
    g.MF_NTerms = 3;
    g.NTerms = 2;
    g.MF_NIV = 1;
    g.NIV = 1;
    g.FtnNum = linear ? 24 : 21;
    g.GeneratingMFConfigs = 0;
    g.MFGenerateFlag = 1;
    kx::CurFtnIsLinear = false;
    kx::MFConfigNumber = 0;
    kx::MFConfigNumberFirst = 1;
    kx::MFConfigNumberLast = 50000;
    kx::MultiFitRunning = false;
    kx::MultiFit_ResultsDataSet_Title = "T";
    kx::MultiFit_ResultsDataSet_SubTitle = "S";
    kx::CloseMFConfigFile();
}

void RemoveFile(const std::string& name)
{
    std::error_code ec;
    std::filesystem::remove(name, ec);
}

bool Exists(const std::string& name)
{
    std::error_code ec;
    return std::filesystem::exists(name, ec);
}

void CheckFirstAndLast(const std::string& configs)
{
    int32_t first = INT32_MAX, last = INT32_MIN;
    bool firstRead = false, lastRead = false;
    try {
        firstRead = kx::MFConfigFirstNumber(configs, first);
    } catch (const std::invalid_argument&) {
    }
    try {
        lastRead = kx::MFConfigLastNumber(configs, last);
    } catch (const std::invalid_argument&) {
    }
    if (firstRead != lastRead) Fail("first and last number", "one of the two reads the file, the other does not");
    if (firstRead && first != INT32_MAX && first > last)
        Fail("first and last number", std::to_string(first) + " > " + std::to_string(last));
}

void CheckResultsHeader(int options)
{
    static const char* const extensions[] = {".tdf", ".sdf", ".TDF", ".txt"};
    std::string results = kx::fuzz::ScratchFolder() + "results" + extensions[options & 3];
    const std::string tdf = kx::fuzz::ScratchFolder() + "results.tdf";
    RemoveFile(results);
    RemoveFile(tdf);
    const Counts before = RecordCounts();
    bool read = false;
    try {
        read = kx::ReadMFConfig(results);
    } catch (const kx::MFConfigError&) {
    }
    const std::string ext = results.substr(results.size() - 4);
    if (ext != ".tdf" && ext != ".sdf") Fail("results name", results);
    if (!read) {
        if (RecordCounts() != before) Fail("ReadMFConfig", "a refused file changed the record's counts");
        if (Exists(results)) Fail("ReadMFConfig", "a refused file left a results file");
        return;
    }
    const kxl_global_vars& g = GlobalVars;
    for (const int32_t n : {g.MF_NFVS, g.NFVS, g.MF_NKonsts, g.NKonsts, g.MF_NTerms, g.NTerms, g.MF_NIV, g.NIV})
        if (n < 0 || n > KXL_NVALS) Fail("ReadMFConfig", "count " + std::to_string(n) + " taken in");
    if (ext == ".tdf") {
        const int32_t expected = g.MF_NFVS + 8 + g.MF_NKonsts + 2 * g.MF_NTerms + (kx::CurFtnIsLinear ? 0 : 1);
        const int32_t found = kx::ReadMFResultsFieldCount(results);
        if (found != expected)
            Fail("results header", std::to_string(found) + " fields, " + std::to_string(expected) + " expected");
    }
}

// The configuration as the writer puts it: values beyond the counts in use, and parameters of a linear
// function, as 0; reals to 17 digits.
std::string Written(const kx::TMFConfigLine& c)
{
    const kx::TMFConfigHead& h = c.Head;
    const bool linear = kx::GetFtnIsLinear(h.FtnNum);
    std::string s;
    for (const int32_t v : {h.Number, h.MF_NFVS, h.NFVS, h.MF_NKonsts, h.NKonsts, h.MF_NTerms, h.NTerms, h.MF_NIV,
                            h.NIV, h.FtnNum})
        s += std::to_string(v) + " ";
    for (int32_t i = 0; i < h.MF_NFVS; ++i) s += std::to_string(i < h.NFVS ? c.FVS[size_t(i)] : 0) + " ";
    for (int32_t i = 0; i < h.MF_NKonsts; ++i)
        s += (i < h.NKonsts ? kx::Float2Str(c.K[size_t(i)]) : std::string("0")) + " ";
    for (int32_t i = 0; i < h.MF_NTerms; ++i)
        s += (i < h.NTerms && !linear ? kx::Float2Str(c.P[size_t(i)]) : std::string("0")) + " ";
    return s;
}

kx::TMFConfigLine ReadBack(const std::string& line, int32_t maxNIV, const char* where)
{
    try {
        return kx::ParseMFConfigLine(line, maxNIV);
    } catch (const kx::MFConfigError& e) {
        Fail(where, std::string("a written line does not read: ") + e.what() + " in \"" + line + "\"");
    }
}

void CheckSame(const kx::TMFConfigLine& original, const kx::TMFConfigLine& back, const char* where)
{
    const std::string a = Written(original), b = Written(back);
    if (a != b) Fail(where, "wrote \"" + a + "\", read back \"" + b + "\"");
}

// Every line that reads, written into a new configuration file and read back.
void CheckRewritten(const std::vector<kx::TMFConfigLine>& configs, int32_t maxNIV)
{
    kx::MultiFit_Configs_FileName = kx::fuzz::ScratchFolder() + "rewritten.fmc";
    RemoveFile(kx::MultiFit_Configs_FileName);
    if (!kx::OpenMFConfigFile()) Fail("rewrite", "a new configuration file was not opened");
    for (const kx::TMFConfigLine& c : configs) {
        kx::LoadMFConfigLine(c);
        kx::WriteMFConfig();
    }
    kx::CloseMFConfigFile();
    const std::vector<std::string> lines = kx::ReadTextLines(kx::MultiFit_Configs_FileName);
    if (lines.size() != configs.size())
        Fail("rewrite", std::to_string(configs.size()) + " lines written, " + std::to_string(lines.size()) + " read");
    for (size_t i = 0; i < lines.size(); ++i) CheckSame(configs[i], ReadBack(lines[i], maxNIV, "rewrite"), "rewrite");
}

// One configuration appended to (or replacing) the file read, as a generation does after the question.
void CheckAppended(const std::string& configs, const kx::TMFConfigLine& config, int options, int32_t maxNIV,
                   AnswerUi& ui)
{
    // The answers to "Append results to" and to "Overwrite it?".
    static const int32_t answers[][2] = {
        {kx::mrYes, kx::mrYes}, {kx::mrNo, kx::mrYes}, {kx::mrCancel, kx::mrYes}, {kx::mrNo, kx::mrNo}};
    const int choice = (options >> 3) & 3;
    kx::MultiFit_Configs_FileName = configs;
    const std::vector<std::string> before = kx::ReadTextLines(configs);
    ui.SetAnswer(answers[choice][0]);
    ui.confirm = answers[choice][1];
    const bool opened = kx::OpenMFConfigFile();
    ui.SetAnswer(kx::mrYes);
    if (opened != (choice <= 1)) Fail("append", "opened after the answer " + std::to_string(choice));
    if (opened) {
        kx::LoadMFConfigLine(config);
        kx::WriteMFConfig();
        kx::CloseMFConfigFile();
    }
    const std::vector<std::string> after = kx::ReadTextLines(configs);
    if (!opened) {
        if (after != before) Fail("append", "a cancelled generation changed the file");
        return;
    }
    const size_t kept = choice == 0 ? before.size() : 0;
    if (after.size() != kept + 1)
        Fail("append", std::to_string(kept) + " lines kept and one written, " + std::to_string(after.size()) +
                           " read");
    if (!std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(kept), after.begin()))
        Fail("append", "the lines before the appended one changed");
    CheckSame(config, ReadBack(after.back(), maxNIV, "append"), "append");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kx::StartupAnalysisState();
    kx::StartupModuleHost();
    kx::fuzz::LoadFakeFtnModule();
    kxl_global_vars& g = GlobalVars;
    for (int i = 1; i <= KXL_NVALS; ++i) {
        kx::SetWstr(g.PNames[i - 1], "P" + std::to_string(i));
        kx::SetWstr(g.KNames[i - 1], "K" + std::to_string(i));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const int options = data[0];
    const int32_t maxNIV = options >> 5;
    AnswerUi ui;
    ResetState((options & 4) != 0);
    const std::string configs = kx::fuzz::WriteScratchFile("MultiFit_Configs.fmc", data + 1, size - 1);
    kx::MultiFit_Configs_FileName = configs;
    {
        kx::fuzz::FileHandleCheck handles;
        CheckFirstAndLast(configs);
        CheckResultsHeader(options);

        // The multi-fit loop: blank lines are passed over, the first line that does not read ends the run.
        std::vector<kx::TMFConfigLine> read;
        for (const std::string& line : kx::ReadTextLines(configs)) {
            if (kx::MFConfigFields(line, true).empty()) continue;
            try {
                read.push_back(kx::ParseMFConfigLine(line, maxNIV));
            } catch (const kx::MFConfigError&) {
                break;
            }
            const kx::TMFConfigHead& h = read.back().Head;
            if (h.NIV > maxNIV || h.FtnNum < 1) Fail("ParseMFConfigLine", "accepted \"" + line + "\"");
        }
        if (!read.empty()) {
            CheckRewritten(read, maxNIV);
            CheckAppended(configs, read.front(), options, maxNIV, ui);
        }
    }
    kx::CloseMFConfigFile();
    return 0;
}
