#include "core/DataFileCommands.h"

#include <filesystem>
#include <initializer_list>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/DelimitedDataFile.h"
#include "core/HostUi.h"
#include "core/NativeDataFile.h"
#include "core/NumberText.h"
#include "core/TextLineReader.h"

namespace kx {

namespace {

constexpr char rsccomma = ',';
constexpr char rscspace = ' ';
constexpr char rsctab = '\t';
constexpr char rscquotedbl = '"';
constexpr char NoQuote = '\0';

std::string JoinFilter(std::initializer_list<std::string_view> entries)
{
    std::string out;
    for (const std::string_view e : entries) {
        if (!out.empty()) out += rscfilefilterseparator;
        out += e;
    }
    return out;
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// How a file is read or written.
enum class FileKind { Native, Comma, Space, Tab };

// The open command's order: dta, csv, sdf, tdf and tsv, txt.
FileKind OpenKind(const std::string& FileName)
{
    if (ExtensionMatchesFilter(FileName, rscfilefiltermask_dta)) return FileKind::Native;
    if (ExtensionMatchesFilter(FileName, rscfilefiltermask_csv)) return FileKind::Comma;
    if (ExtensionMatchesFilter(FileName, rscfilefiltermask_sdf)) return FileKind::Space;
    if (ExtensionMatchesFilter(FileName, JoinFilter({rscfilefiltermask_tdf, rscfilefiltermask_tsv})))
        return FileKind::Tab;
    if (ExtensionMatchesFilter(FileName, rscfilefiltermask_txt)) return FileKind::Tab;
    return FileKind::Native;
}

// The save command's order: dta, csv, tdf and tsv, txt, sdf.
FileKind SaveKind(const std::string& FileName)
{
    if (ExtensionMatchesFilter(FileName, rscfilefiltermask_dta)) return FileKind::Native;
    if (ExtensionMatchesFilter(FileName, rscfilefiltermask_csv)) return FileKind::Comma;
    if (ExtensionMatchesFilter(FileName, JoinFilter({rscfilefiltermask_tdf, rscfilefiltermask_tsv})))
        return FileKind::Tab;
    if (ExtensionMatchesFilter(FileName, rscfilefiltermask_txt)) return FileKind::Tab;
    if (ExtensionMatchesFilter(FileName, rscfilefiltermask_sdf)) return FileKind::Space;
    return FileKind::Native;
}

std::string FileNamePart(const std::string& FileName)
{
    return std::filesystem::path(FileName).filename().string();
}

std::string FolderPart(const std::string& FileName)
{
    return std::filesystem::path(FileName).parent_path().string();
}

// Line 1 of a join file; anything but an integer is an error for the caller to show.
int32_t JoinColumnCount(TextLineReader& reader)
{
    const std::string first = reader.ReadLine();
    int32_t n = 0;
    if (!ParseDataFileInteger(first, n)) throw IntegerConversionError(first);
    return n;
}

// The points of a native file of n columns appended to the data set.
bool JoinPoints(TextLineReader& reader, const std::string& FileName, int32_t n)
{
    kxl_global_vars& g = GlobalVars;
    // Below two columns there is no Y and SigmaY to fill: refused as the native reader refuses it, also
    // when the data set itself has no columns yet.
    if (n < 2) {
        qvrErrorMsg(FormatMessageArg(rscerrfmtdatafiletoofewcolumns, FileName));
        return false;
    }
    if (n != g.NC) {
        qvrErrorMsg(FormatMessageArg(rscerrfmtdatafilewrongtypewrongnumberofcolumns, FileName));
        return false;
    }
    // The title and the names: the data set keeps its own.
    std::string_view line;
    for (int32_t i = 0; i <= n; ++i) reader.ReadLine(line);

    const int32_t nc = g.NC;
    std::vector<std::string_view> fields;
    const auto field = [&](int32_t j) {
        const auto k = static_cast<size_t>(j);
        return k <= fields.size() ? Str2Float(fields[k - 1]) : Extended{0};
    };
    std::vector<Extended> values(static_cast<size_t>(nc));
    while (g.NPts < g.MaxPts) {
        if (!reader.ReadDataLine(line)) break;
        SplitBlankFields(line, fields);
        // The whole point is converted before it is counted: a point that fails is not appended.
        for (int32_t j = 1; j <= nc; ++j) values[static_cast<size_t>(j - 1)] = field(j);
        const int32_t pt = ++g.NPts;
        ShowReadingProgress(pt);
        AppProcessMessages();
        for (int32_t j = 1; j <= nc - 2; ++j) SetX(pt, j, values[static_cast<size_t>(j - 1)]);
        SetY(pt, values[static_cast<size_t>(nc - 2)]);
        SetSigmaY(pt, values[static_cast<size_t>(nc - 1)]);
    }
    if (g.NPts == g.MaxPts && !reader.AtDataEnd()) {
        qvrErrorMsg(FormatMessageArg(rscerrfmtdatafiletoomanydatapts, FileName));
        return false;
    }
    return true;
}

// The end of an open or a join that changed the data set. One that failed leaves a data set that is
// neither the named file nor that file joined with another: it loses the name and counts as unsaved, so that
// a Save asks for a name instead of writing over the file. The analysis range comes into the points now held.
void AfterDataSetRead(bool Succeeded)
{
    if (!LastReadChangedData) return;
    if (!Succeeded) {
        DataFileName.clear();
        DataSaved = false;
    }
    FitRangeIntoData();
}

}  // namespace

std::string OpenDataFileFilter()
{
    return JoinFilter({rscfilefiltermask_dta, rscfilefiltermask_csv, rscfilefiltermask_tdf, rscfilefiltermask_tsv,
                       rscfilefiltermask_sdf, rscfilefiltermask_txt, rscfilefiltermask_all});
}

std::string SaveDataFileFilter()
{
    return JoinFilter({rscfilefiltermask_dta, rscfilefiltermask_csv, rscfilefiltermask_sdf, rscfilefiltermask_tdf,
                       rscfilefiltermask_tsv, rscfilefiltermask_txt, rscfilefiltermask_all});
}

std::string JoinDataFileFilter() { return std::string(rscfilefiltermask_dta); }

std::string DataFileExtension(const std::string& FileName)
{
    return std::filesystem::path(FileName).extension().string();
}

bool ExtensionMatchesFilter(const std::string& FileName, std::string_view Filter)
{
    const std::string ext = AsciiLower(DataFileExtension(FileName));
    return !ext.empty() && AsciiLower(Filter).find(ext) != std::string::npos;
}

std::string UnconfirmedDataFileName;
bool LastReadChangedData = false;

bool ConfirmSaveCurrentData()
{
    if (DataSaved || GlobalVars.NPts < 1) return true;
    const int32_t answer = qvrVerifyMsg(std::string(rscerrcurrentdatanotsaved));
    if (answer == mrNo) return true;
    if (answer != mrYes) return false;
    return SaveCurrentData();
}

bool SaveCurrentData()
{
    // Without a name the data would go into a hidden ".dta" in the current folder.
    if (DataFileName.empty()) return SaveDataFileAsDialog();
    std::string name = DataFileName;
    if (!UnconfirmedDataFileName.empty() && name == UnconfirmedDataFileName) {
        if (DataFileExtension(name).empty()) name += rscfileext_dta;
        if (std::filesystem::exists(std::filesystem::path(name)) &&
            qvrConfirmMsg(FormatMessageArg(rscfmtfileexistsoverwrite, name)) != mrYes) {
            DataSaved = false;
            return false;
        }
    }
    const bool ok = SaveDataFile(DataFileName);
    if (ok) UnconfirmedDataFileName.clear();
    return ok;
}

bool OpenDataFileDialog()
{
    FileDialogRequest request;
    request.Title = rscfileopen;
    request.Filter = OpenDataFileFilter();
    request.InitialFolder = DataFolder;
    std::string name = FileNamePart(DataFileName);
    if (!Ui().OpenFileDialog(request, name)) return false;
    const bool ok = OpenDataFile(name);
    if (ok) DataFileName = name;
    return ok;
}

bool OpenDataFile(const std::string& FileName)
{
    LastReadChangedData = false;
    if (!MonteCarloRunning && !MultiFitRunning && !ConfirmSaveCurrentData()) return false;
    const DataFileReadScope reading;
    BusyCursor busy;
    AppProcessMessages();
    if (MonteCarloRunning && !FileExistsForReading(FileName)) return false;

    bool changed = false;
    bool ok = false;
    try {
        switch (OpenKind(FileName)) {
        case FileKind::Native: ok = ReadNativeDataFile(FileName, &changed); break;
        case FileKind::Comma: ok = ReadDelimitedDataFile(FileName, rsccomma, rscquotedbl, &changed); break;
        case FileKind::Space: ok = ReadDelimitedDataFile(FileName, rscspace, NoQuote, &changed); break;
        case FileKind::Tab: ok = ReadDelimitedDataFile(FileName, rsctab, NoQuote, &changed); break;
        }
    } catch (...) {
        LastReadChangedData = changed;  // an exception that ended the read part-way
        AfterDataSetRead(false);
        throw;
    }
    DataSaved = ok;
    LastReadChangedData = changed;
    if (ok) UnconfirmedDataFileName.clear();  // the caller names the data set after the file read
    AfterDataSetRead(ok);
    return ok;
}

bool JoinDataFileDialog()
{
    LastReadChangedData = false;
    if (!ConfirmSaveCurrentData()) return false;
    FileDialogRequest request;
    request.Title = rscfilejoin;
    request.Filter = JoinDataFileFilter();
    request.InitialFolder = DataFolder;
    std::string name;
    if (!Ui().OpenFileDialog(request, name)) return false;

    const DataFileReadScope reading;
    BusyCursor busy;
    AppProcessMessages();
    TextLineReader reader(name);
    int32_t n = 0;
    try {
        n = JoinColumnCount(reader);
    } catch (...) {
        FinishDataFileRead(false);
        throw;
    }
    const DataLineSource source{name, reader};
    const int32_t before = GlobalVars.NPts;
    bool ok = false;
    try {
        ok = RunDataFileRead([&] { return JoinPoints(reader, name, n); }, &LastReadChangedData,
                             [&] { return GlobalVars.NPts != before; }, &source);
    } catch (...) {
        AfterDataSetRead(false);
        throw;
    }
    AfterDataSetRead(ok);
    return ok;
}

bool SaveDataFileAsDialog()
{
    FileDialogRequest request;
    request.Filter = SaveDataFileFilter();
    request.DefaultExtension = std::string(rscfileext_dta.substr(1));
    request.ConfirmOverwrite = true;
    std::string name;
    if (!DataFileName.empty()) {
        request.InitialFolder = FolderPart(DataFileName);
        name = FileNamePart(DataFileName);
    }
    if (!Ui().SaveFileDialog(request, name)) return false;
    std::string s = name;
    const bool ok = SaveDataFile(s);
    if (ok) {
        DataFileName = s;
        UnconfirmedDataFileName.clear();  // the user chose the name, and was asked before a file was replaced
    }
    return ok;
}

bool SaveDataFile(std::string& FileName)
{
    if (DataFileExtension(FileName).empty()) FileName += rscfileext_dta;
    bool ok = false;
    switch (SaveKind(FileName)) {
    case FileKind::Native: ok = WriteNativeDataFile(FileName); break;
    case FileKind::Comma: ok = WriteDelimitedDataFile(FileName, rsccomma, rscquotedbl); break;
    case FileKind::Tab: ok = WriteDelimitedDataFile(FileName, rsctab, NoQuote); break;
    case FileKind::Space: ok = WriteDelimitedDataFile(FileName, rscspace, NoQuote); break;
    }
    DataSaved = ok;
    return ok;
}

}  // namespace kx
