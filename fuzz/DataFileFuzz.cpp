/*
 * Shared helpers for the data-file fuzz targets. They set up a scratch configuration folder and
 * small data tables once, put a known data set in place before each input, and take snapshots of
 * the whole data set. Checks abort with a message naming the reader. CheckOpenDataFile ties them
 * together: it writes the bytes to a scratch file and opens it with OpenDataFile. It then checks
 * DataSaved, what a failed read leaves behind, the shape of the data set, and a round trip through
 * the native format.
 */
#include "fuzz/DataFileFuzz.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/AnalysisState.h"
#include "core/DataFileCommands.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/NativeDataFile.h"
#include "core/NumberText.h"

namespace kx::fuzz {

namespace {

// Two NaNs count as equal, and +0 and -0 count as different, so a round trip must keep the sign of
// zero.
bool SameValue(Extended a, Extended b)
{
    if (a != a || b != b) return a != a && b != b;
    return a == b && std::signbit(a) == std::signbit(b);
}

std::string Show(Extended x) { return FormatGeneralFloat(x, 21, '.'); }

}  // namespace

FuzzHostUi& StartDataFileFuzzing()
{
    // The lambda runs only on the first call; the ui object is never deleted and lives until the
    // process ends.
    static FuzzHostUi* ui = [] {
        setenv("KURVEX_CONFIG_DIR", ScratchFolder().c_str(), 1);
        InitExtMath();
        StartupAnalysisState();
        if (!RecreateDataTables(FuzzMaxPts, FuzzMaxNC)) Fail("set-up", "the small data tables cannot be made");
        return new FuzzHostUi;
    }();
    return *ui;
}

void PutKnownDataSet(int32_t NC, int32_t Points)
{
    ClearDataValues();
    ResetDataSetGlobals();
    GlobalVars.NC = NC;
    GlobalVars.NPts = Points;
    DataTitle = "Before";
    DataSubTitle = "as it was";
    // Names are set for all FuzzMaxNC columns, even beyond NC, because snapshots compare every
    // name.
    for (int32_t c = 1; c <= FuzzMaxNC; ++c) SetColName(c, "old" + std::to_string(c));
    for (int32_t pt = 1; pt <= Points; ++pt)
        for (int32_t c = 1; c <= NC; ++c) SetDataValue(pt, c, Extended(100 * pt + c) / 8);
    DataFileName = "before.dta";
    DataSaved = true;
}

FuzzHostUi& BeginDataFileInput(int32_t Answer, int32_t NC, int32_t Points)
{
    FuzzHostUi& ui = StartDataFileFuzzing();
    ui.ResetCounts();
    ui.SetAnswer(Answer);
    PutKnownDataSet(NC, Points);
    return ui;
}

DataSetSnapshot DataSetSnapshot::Take()
{
    DataSetSnapshot s;
    s.NC = GlobalVars.NC;
    s.NPts = GlobalVars.NPts;
    s.Title = DataTitle;
    s.SubTitle = DataSubTitle;
    for (int32_t c = 1; c <= FuzzMaxNC; ++c) s.Names.push_back(ColName(c));
    s.Values.reserve(static_cast<size_t>(FuzzMaxPts * FuzzMaxNC));
    for (int32_t pt = 1; pt <= FuzzMaxPts; ++pt) {
        // Each point takes FuzzMaxNC slots: FuzzMaxNC-2 X columns, then Y, then SigmaY.
        for (int32_t c = 1; c <= FuzzMaxNC - 2; ++c) s.Values.push_back(GetX(pt, c));
        s.Values.push_back(GetY(pt));
        s.Values.push_back(GetSigmaY(pt));
    }
    s.FileName = DataFileName;
    s.Saved = DataSaved;
    return s;
}

bool DataSetSnapshot::SameData(const DataSetSnapshot& other) const
{
    if (NC != other.NC || NPts != other.NPts || Title != other.Title || SubTitle != other.SubTitle
        || Names != other.Names || Values.size() != other.Values.size())
        return false;
    for (size_t i = 0; i < Values.size(); ++i)
        if (!SameValue(Values[i], other.Values[i])) return false;
    return true;
}

Extended DataSetSnapshot::Value(int32_t Pt, int32_t Col) const
{
    // Maps a data-set column to its slot: columns below NC-1 are X columns, column NC-1 is Y in
    // slot FuzzMaxNC-1, and column NC is SigmaY in slot FuzzMaxNC; with NC 3, column 2 goes to
    // slot FuzzMaxNC-1.
    const int32_t stored = Col < NC - 1 ? Col : (Col == NC - 1 ? FuzzMaxNC - 1 : FuzzMaxNC);
    return Values[static_cast<size_t>((Pt - 1) * FuzzMaxNC + stored - 1)];
}

void Fail(const char* Reader, const std::string& Why)
{
    std::fprintf(stderr, "%s: %s\n", Reader, Why.c_str());
    std::abort();
}

void CheckShape(const char* Reader)
{
    const int32_t nc = GlobalVars.NC;
    const int32_t npts = GlobalVars.NPts;
    // Fewer than 3 columns, or counts beyond the table sizes, are never valid after a read.
    if (nc < 3 || nc > GlobalVars.MaxNC || npts < 0 || npts > GlobalVars.MaxPts)
        Fail(Reader, "the data set was left with NC " + std::to_string(nc) + " and NPts " + std::to_string(npts));
}

void CheckNativeRoundTrip(const char* Reader)
{
    // An empty data set is not written.
    if (GlobalVars.NPts < 1) return;
    const DataSetSnapshot before = DataSetSnapshot::Take();
    const std::string name = ScratchFolder() + "roundtrip.dta";
    if (!WriteNativeDataFile(name)) Fail(Reader, "the data set it read cannot be written");
    if (!ReadNativeDataFile(name)) Fail(Reader, "the native file written from its data set does not read back");
    const DataSetSnapshot after = DataSetSnapshot::Take();
    if (after.NC != before.NC || after.NPts != before.NPts)
        Fail(Reader, "written and read back, NC " + std::to_string(before.NC) + " and NPts "
                         + std::to_string(before.NPts) + " became " + std::to_string(after.NC) + " and "
                         + std::to_string(after.NPts));
    // Titles and names are expected back as OneLineText makes them.
    if (after.Title != OneLineText(before.Title) || after.SubTitle != OneLineText(before.SubTitle))
        Fail(Reader, "written and read back, the title \"" + before.Title + "\" / \"" + before.SubTitle
                         + "\" became \"" + after.Title + "\" / \"" + after.SubTitle + "\"");
    for (int32_t c = 1; c <= before.NC; ++c) {
        const auto k = static_cast<size_t>(c - 1);
        if (after.Names[k] != OneLineText(before.Names[k]))
            Fail(Reader, "written and read back, the name of column " + std::to_string(c) + " \"" + before.Names[k]
                             + "\" became \"" + after.Names[k] + "\"");
    }
    for (int32_t pt = 1; pt <= before.NPts; ++pt) {
        for (int32_t c = 1; c <= before.NC; ++c) {
            const Extended was = before.Value(pt, c);
            // The expected value is the old one sent through the program's own text form and back,
            // not the old value itself.
            const Extended expected = Str2Float(Float2Str(was));
            if (!SameValue(after.Value(pt, c), expected))
                Fail(Reader, "written and read back, point " + std::to_string(pt) + " column " + std::to_string(c)
                                 + " " + Show(was) + " became " + Show(after.Value(pt, c)));
        }
    }
}

}  // namespace kx::fuzz

namespace kx::fuzz {

void CheckOpenDataFile(const char* Reader, const std::string& FileName, uint8_t Options, const uint8_t* Bytes,
                       size_t Size)
{
    // Option bits pick the setup: 0x10 answers No (else Yes), bits 5 to 7 taken modulo 3 give NC 3
    // to 5, bit 1 gives 3 points (else none), and bit 0 sets NewSigmaYIsOne. For example, 0x42
    // gives NC 5, 3 points and Yes.
    FuzzHostUi& ui =
        BeginDataFileInput((Options & 0x10) != 0 ? mrNo : mrYes, 3 + (Options >> 5) % 3, (Options & 2) != 0 ? 3 : 0);
    NewSigmaYIsOne = (Options & 1) != 0;
    const std::string name = WriteScratchFile(FileName, Bytes, Size);
    const DataSetSnapshot before = DataSetSnapshot::Take();
    {
        // The block bounds the life of `handles` to the read and its checks.
        FileHandleCheck handles;
        const bool ok = OpenDataFile(name);
        const DataSetSnapshot after = DataSetSnapshot::Take();
        if (after.Saved != ok) Fail(Reader, "DataSaved is not the read's result");
        // A failed read that left the data unchanged is accepted; one that changed it must clear
        // the file name and have shown an error.
        if (!ok && !after.SameData(before)) {
            if (!after.FileName.empty()) Fail(Reader, "a read that failed part-way left the previous file's name");
            if (ui.Errors() == 0) Fail(Reader, "a read that failed part-way said nothing");
        }
        if (ok && after.FileName != before.FileName) Fail(Reader, "a read changed DataFileName");
        CheckShape(Reader);
        CheckNativeRoundTrip(Reader);
    }
}

}  // namespace kx::fuzz
