/*
 * Builds the table result pages (fit, residuals, residual distribution, sensitivities and the
 * column statistics) and puts their factories into the view table. Each page's FormCreate wraps
 * its contents stage in ReentrantStage, sets ContentsPending and calls UpdateForm, so the stage
 * runs at once. The stage sizes Grid2 and fills page arrays, and Grid2's OnGetTextData formats one
 * cell at a time from those arrays or the data store. Long loops call Tick, which processes events
 * and returns false once FormDestroy has set FClosing. The statistics pages share
 * TPgCustomNPStatsW: Contents checks the point minimum and calls the virtual Compute, and cells
 * show only rows below FComputed.
 */
#include "results/pages/ResultPages.h"
#include "results/pages/GraphPages.h"

#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <exception>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/DrawnText.h"
#include "core/FormatFloat.h"
#include "core/HeaderCaptions.h"
#include "core/HostUi.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/ModuleCall.h"
#include "shell/KxMainForm.h"

namespace kx {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Int(int64_t v) { return QString::number(v); }

std::string ColumnName(int32_t Col) { return ColName(Col); }

// Grid1 as the analysis or data header: two columns, the first fixed, the first row 10 pixels high.
void SetUpHeaderGrid(TKGrid& Grid, int32_t Rows)
{
    Grid.SetColCount(2);
    Grid.SetRowCount(Rows);
    Grid.SetFixedCols(1);
    Grid.SetFixedRows(0);
    Grid.SetColWidths(0, 96);
    Grid.SetColWidths(1, 386);
    Grid.SetRowHeights(0, 10);
}

// Grid2 right-aligned with FixedCols fixed columns and the heading row.
void SetUpResultGrid(TKGrid& Grid, int32_t Cols, int32_t Rows, int32_t FixedCols)
{
    Grid.DfltHAlign = TKHAlign::halRight;
    Grid.SetColCount(Cols);
    // At least one row is kept, so the heading row exists even when Rows is 0 or negative.
    Grid.SetRowCount(std::max(Rows, 1));
    Grid.SetFixedRows(1);
    // The fixed columns are clamped to leave one scrolling column: Cols = 2 with FixedCols = 2
    // gives 1.
    Grid.SetFixedCols(std::min(FixedCols, Cols - 1));
    // A column with no format of its own takes the grid default, so ResultNumberText always finds
    // a format for the columns set up here.
    for (int32_t c = 0; c < Cols; ++c)
        if (Grid.Cols(c).FmtStr4FmtFlt.isEmpty()) Grid.Cols(c).FmtStr4FmtFlt = Grid.DfltFmtStr4FmtFlt;
}

// Repaints a grid whose texts changed without a change of its size: the cells and both headers, which
// draw the first fixed row and column.
void RepaintGrid(TKGrid& Grid)
{
    Grid.viewport()->update();
    Grid.horizontalHeader()->viewport()->update();
    Grid.verticalHeader()->viewport()->update();
}

// A contents stage that processes events can be asked for again meanwhile: the request is noted and the
// stage runs once more when it is done, unless the page is closing.
TNotifyEvent ReentrantStage(bool& InStage, bool& Rerun, const bool& Closing, std::function<void()> Body)
{
    // The flags are captured by reference, so they must outlive the returned event; the callers
    // pass page members.
    return [&InStage, &Rerun, &Closing, Body = std::move(Body)] {
        // Body can process events through Tick, so a second request can arrive while it runs; it
        // only marks a rerun.
        if (InStage) {
            Rerun = true;
            return;
        }
        InStage = true;
        try {
            // Runs again while requests arrived during the last run, but stops once the page is
            // closing.
            do {
                Rerun = false;
                Body();
            } while (Rerun && !Closing);
        } catch (...) {
            // InStage is cleared before rethrowing, so a later request can still run the stage.
            InStage = false;
            throw;
        }
        InStage = false;
    };
}

}  // namespace

QString ResultNumberText(const TKGrid& Grid, int32_t Col, Extended Value, bool ForDisplay)
{
    // Text that is not for display keeps full precision through Float2Str and ignores the column
    // format.
    if (!ForDisplay) return Q(Float2Str(Value));
    // A column at or beyond ColCount, or one with an empty format, falls back to the grid default
    // format.
    QString fmt = Col < Grid.ColCount() ? Grid.Cols(Col).FmtStr4FmtFlt : QString();
    if (fmt.isEmpty()) fmt = Grid.DfltFmtStr4FmtFlt;
    return Q(FormatFloat(fmt.toStdString(), Value));
}

// ---- TPgCustomFit ----

TPgCustomFit::TPgCustomFit(TFormSheet* Sheet, void* TransferRec) : TPg2Grid(Sheet, TransferRec)
{
    HelpContext = 30220;
}

void TPgCustomFit::FormCreate()
{
    TPg2Grid::FormCreate();
    // The grid passes 0-based indices, and GetFitHeaderText takes a 1-based column and row.
    Grid1->OnGetTextData = [](int32_t ACol, int32_t ARow, QString& AText, bool) {
        AText = Q(GetFitHeaderText(ACol + 1, ARow + 1));
    };
    // The contents change the texts without resizing Grid2, so Grid2 is repainted afterwards
    // unless the page is closing.
    OnUpdateFormContents = ReentrantStage(FInStage, FRerun, FClosing, [this] {
        FormUpdateFormContents();
        if (!FClosing) RepaintGrid(*Grid2);
    });
    ContentsPending = true;
    UpdateForm();
}

void TPgCustomFit::FormDestroy()
{
    // Set before the base teardown, so a running loop's Tick returns false and ReentrantStage does
    // not run the stage again.
    FClosing = true;
    TPg2Grid::FormDestroy();
}

void TPgCustomFit::FormUpdateFormContents()
{
    // The analysis header has 9 rows when AnalysisMethod is 2 and 10 otherwise.
    SetUpHeaderGrid(*Grid1, AnalysisMethod == 2 ? 9 : 10);
}

bool TPgCustomFit::Tick() const
{
    // Processing events here lets the user close the page in the middle of a computation; the
    // result tells the loop whether to go on.
    AppProcessMessages();
    return !FClosing;
}

void TPgCustomFit::ShowFailure(const std::exception& E)
{
    ShowModelFailure(E);
}

// ---- TPgFit ----

TPgFit::TPgFit(TFormSheet* Sheet, void* TransferRec) : TPgCustomFit(Sheet, TransferRec)
{
    Grid2->OnGetTextData = [this](int32_t C, int32_t R, QString& T, bool D) { Grid2GetTextData(C, R, T, D); };
}

void TPgFit::FormUpdateFormContents()
{
    TPgCustomFit::FormUpdateFormContents();
    // The plan sets the columns (the relative deviation column is optional) and the kind of each
    // row from the constraint flags, the method and the counts of terms and constants.
    FPlan = PlanFitTable(GlobalVars.ConstrainParameters != 0, ParamOutsideLimits(), IncludeRSDInFitWindow,
                         AnalysisMethod, GlobalVars.NTerms, GlobalVars.NKonsts);
    // Two fixed columns: the number and the name.
    SetUpResultGrid(*Grid2, FPlan.ColCount(), FPlan.RowCount(), 2);
}

void TPgFit::Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay)
{
    AText.clear();
    // Cells right of the plan's columns stay empty.
    if (ACol >= FPlan.ColCount()) return;
    switch (FPlan.RowKind(ARow)) {
        case FitRowKind::Heading: AText = Q(FPlan.Headings[static_cast<size_t>(ACol)]); return;
        case FitRowKind::ConstantHeading:
            if (ACol == 0) AText = QStringLiteral("Constant");
            return;
        case FitRowKind::Constant: {
            // Constant rows follow the NTerms parameter rows and the constant heading: with NTerms
            // = 3, row 5 gives j = 1 and reads K[0].
            const int32_t j = ARow - FPlan.NTerms - 1;
            if (ACol == 0) AText = Int(j);
            if (ACol == 1) AText = Q(WstrToUtf8(GlobalVars.KNames[j - 1]));
            if (ACol == 2) AText = ResultNumberText(*Grid2, ACol, GlobalVars.K[j - 1], ForDisplay);
            return;
        }
        case FitRowKind::Parameter: break;
    }
    // Parameter row i shows parameter i, stored at index i - 1.
    const int32_t i = ARow;
    const Extended p = GlobalVars.P[i - 1];
    int32_t col = ACol;
    if (col == 0) { AText = Int(i); return; }
    if (col == 1) { AText = Q(WstrToUtf8(GlobalVars.PNames[i - 1])); return; }
    if (col == 2) { AText = ResultNumberText(*Grid2, ACol, p, ForDisplay); return; }
    if (col == 3) { AText = ResultNumberText(*Grid2, ACol, GlobalVars.PDev[i - 1], ForDisplay); return; }
    // With the relative deviation column, column 4 holds it and later columns shift down by one:
    // ACol 5 becomes col 4 and shows PLL.
    if (FPlan.ShowRelDev) {
        if (col == 4) {
            const Extended r = RelativeDeviation(p, GlobalVars.PDev[i - 1]);
            // A NaN relative deviation leaves the cell blank.
            if (!std::isnan(r)) AText = ResultNumberText(*Grid2, ACol, r, ForDisplay);
            return;
        }
        --col;
    }
    if (col == 4) AText = ResultNumberText(*Grid2, ACol, GlobalVars.PLL[i - 1], ForDisplay);
    if (col == 5) AText = ResultNumberText(*Grid2, ACol, GlobalVars.PUL[i - 1], ForDisplay);
}

// ---- TPgResid ----

TPgResid::TPgResid(TFormSheet* Sheet, void* TransferRec) : TPgCustomFit(Sheet, TransferRec)
{
    HelpContext = 30225;
    Grid2->OnGetTextData = [this](int32_t C, int32_t R, QString& T, bool D) { Grid2GetTextData(C, R, T, D); };
}

void TPgResid::FormUpdateFormContents()
{
    TPgCustomFit::FormUpdateFormContents();
    const int32_t npts = GlobalVars.NPts, nc = GlobalVars.NC;
    // Columns are Pt#, the nc data columns, Ycalc and Y-Ycalc, so nc + 3; one extra row holds the
    // headings.
    SetUpResultGrid(*Grid2, nc + 3, npts + 1, 1);
    // The rows are reset first, so a loop stopped by closing or by an error leaves the rest as
    // default rows.
    FRows.assign(static_cast<size_t>(std::max(npts, 0)), ResidualRow{});
    try {
        for (int32_t p = 1; p <= npts; ++p) {
            FRows[static_cast<size_t>(p - 1)] = ComputeResidualRow(p);
            // Events are processed every 1000 points; when the page is closing the stage stops
            // with the rows done so far.
            if (p % 1000 == 0 && !Tick()) return;
        }
    } catch (const std::exception& e) {
        ShowFailure(e);
        // After a model error the failure is shown and the sheet released.
        if (Sheet() != nullptr) Sheet()->Release();
    }
}

void TPgResid::Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay)
{
    AText.clear();
    const int32_t nc = GlobalVars.NC;
    if (ARow == 0) {
        if (ACol == 0) AText = QStringLiteral("Pt#");
        else if (ACol <= nc) AText = Q(ColumnName(ACol));
        else if (ACol == nc + 1) AText = QStringLiteral("Ycalc");
        else AText = QStringLiteral("Y-Ycalc");
        return;
    }
    // Rows past the computed residuals, such as rows added since the stage ran, stay blank.
    if (ARow > static_cast<int32_t>(FRows.size())) return;
    if (ACol == 0) AText = Int(ARow);
    else if (ACol <= nc) AText = ResultNumberText(*Grid2, ACol, GetDataValue(ARow, ACol), ForDisplay);
    else if (ACol == nc + 1) AText = ResultNumberText(*Grid2, ACol, FRows[size_t(ARow - 1)].Ycalc, ForDisplay);
    else AText = ResultNumberText(*Grid2, ACol, FRows[size_t(ARow - 1)].Diff, ForDisplay);
}

// ---- TPgResidDist ----

TPgResidDist::TPgResidDist(TFormSheet* Sheet, void* TransferRec) : TPgCustomFit(Sheet, TransferRec)
{
    HelpContext = 30230;
    Grid2->OnGetTextData = [this](int32_t C, int32_t R, QString& T, bool D) { Grid2GetTextData(C, R, T, D); };
}

void TPgResidDist::FormUpdateFormContents()
{
    TPgCustomFit::FormUpdateFormContents();
    // Three columns (bin label, count, percent) and one row per bin plus the heading row.
    SetUpResultGrid(*Grid2, 3, ResidualBinCount + 1, 1);
    try {
        // Tick is the continue callback, so the histogram can stop when the page closes.
        BuildResidualHistogram(TableHistogramBounds(), FHist, [this] { return Tick(); });
    } catch (const std::exception& e) {
        ShowFailure(e);
        if (Sheet() != nullptr) Sheet()->Release();
    }
}

void TPgResidDist::Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay)
{
    static const char* const headings[] = {"Std. Dev. from Best Fit", "# of Pts", "% of Pts"};
    AText.clear();
    if (ACol < 0 || ACol > 2) return;
    if (ARow == 0) { AText = headings[ACol]; return; }
    if (ARow > ResidualBinCount) return;
    const size_t b = static_cast<size_t>(ARow - 1);
    // The bin label takes the 1-based row, while the counts and percents use index row - 1.
    if (ACol == 0) AText = Q(ResidualBinLabel(ARow));
    else if (ACol == 1) AText = Int(static_cast<int64_t>(FHist.Counts[b]));
    else AText = ResultNumberText(*Grid2, ACol, FHist.Percents[b], ForDisplay);
}

// ---- TPgSen ----

TPgSen::TPgSen(TFormSheet* Sheet, void* TransferRec) : TPgCustomFit(Sheet, TransferRec)
{
    HelpContext = 30235;
    Grid2->OnGetTextData = [this](int32_t C, int32_t R, QString& T, bool D) { Grid2GetTextData(C, R, T, D); };
}

void TPgSen::FormUpdateFormContents()
{
    TPgCustomFit::FormUpdateFormContents();
    const int32_t npts = GlobalVars.NPts, nc = GlobalVars.NC;
    // A negative term count is treated as 0.
    FNTerms = std::max(GlobalVars.NTerms, 0);
    SetUpResultGrid(*Grid2, FNTerms + nc + 1, npts + 1, 1);
    // The cache and the failure flag are reset for each run, so a new failure is reported again
    // once.
    FCache.clear();
    FFailureQueued = false;
    // The row size is at least 1 byte, so the division below cannot be by zero when there are no
    // terms.
    const size_t rowBytes = std::max<size_t>(1, size_t(FNTerms) * sizeof(Extended));
    const size_t budgetRows = MemoryBudget / rowBytes;
    // Within the budget every row; beyond it the first screenful, the rest when asked for.
    FStoredRows = static_cast<int32_t>(std::min<size_t>(size_t(std::max(npts, 0)),
                                                        budgetRows >= size_t(npts) ? budgetRows : 100));
    FStored.assign(size_t(FStoredRows) * size_t(FNTerms), Extended(0));
    try {
        for (int32_t p = 1; p <= FStoredRows; ++p) {
            // Row p occupies FNTerms consecutive values starting at (p - 1) * FNTerms.
            ComputeSensitivityRow(p, std::span<Extended>(FStored.data() + size_t(p - 1) * size_t(FNTerms),
                                                         size_t(FNTerms)));
            // A stop on closing leaves the stored rows not yet computed at 0.
            if (p % 1000 == 0 && !Tick()) return;
        }
    } catch (const std::exception& e) {
        // The page stays with the rows computed so far; the rest read 0.
        ShowFailure(e);
    }
}

size_t TPgSen::StoredBytes() const
{
    // Counts the stored rows and the cached on-demand rows together.
    return (FStored.size() + FCache.size() * size_t(FNTerms)) * sizeof(Extended);
}

const Extended* TPgSen::Row(int32_t Pt)
{
    // Rows up to FStoredRows come straight from the stored block.
    if (Pt <= FStoredRows) return FStored.data() + size_t(Pt - 1) * size_t(FNTerms);
    auto it = FCache.find(Pt);
    if (it != FCache.end()) return it->second.data();
    // A bounded cache: beyond its share of the budget it starts again.
    if ((FCache.size() + 1) * size_t(FNTerms) * sizeof(Extended) > MemoryBudget / 2) FCache.clear();
    std::vector<Extended>& row = FCache[Pt];
    row.assign(size_t(FNTerms), Extended(0));
    QuietEvalFTN quiet;  // never a box from inside a paint
    try {
        ComputeSensitivityRow(Pt, row);
    } catch (const std::exception& e) {
        // A row whose model call failed reads 0 in every term.
        std::fill(row.begin(), row.end(), Extended(0));
        // Only the first failure since the contents stage queues a message; it is shown through a
        // zero-delay timer, after the current paint returns.
        if (!FFailureQueued) {
            FFailureQueued = true;
            const std::string text = e.what();
            QTimer::singleShot(0, [text] { qvrErrorMsg(text); });
        }
    }
    return row.data();
}

void TPgSen::Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay)
{
    AText.clear();
    const int32_t nc = GlobalVars.NC;
    if (ARow == 0) {
        if (ACol == 0) AText = QStringLiteral("Pt#");
        else if (ACol <= nc) AText = Q(ColumnName(ACol));
        else AText = Q(SensitivityHeading(ACol - nc));
        return;
    }
    // Rows beyond NPts stay blank.
    if (ARow > GlobalVars.NPts) return;
    if (ACol == 0) AText = Int(ARow);
    else if (ACol <= nc) AText = ResultNumberText(*Grid2, ACol, GetDataValue(ARow, ACol), ForDisplay);
    else if (ACol - nc <= FNTerms) AText = ResultNumberText(*Grid2, ACol, Row(ARow)[ACol - nc - 1], ForDisplay);
}

// ---- statistics pages ----

TPgCustomNPStatsW::TPgCustomNPStatsW(TFormSheet* Sheet, void* TransferRec, std::vector<std::string> Headings,
                                     int32_t Minimum)
    : TPg2Grid(Sheet, TransferRec), FHeadings(std::move(Headings)), FMinimum(Minimum)
{
    Grid2->OnGetTextData = [this](int32_t C, int32_t R, QString& T, bool D) { Grid2GetTextData(C, R, T, D); };
}

void TPgCustomNPStatsW::FormCreate()
{
    TPg2Grid::FormCreate();
    // The data header has 4 rows; GetDataHeaderText takes the 0-based column and a 1-based row,
    // unlike the fit header.
    SetUpHeaderGrid(*Grid1, 4);
    Grid1->OnGetTextData = [](int32_t ACol, int32_t ARow, QString& AText, bool) {
        AText = Q(GetDataHeaderText(ACol, ARow + 1));
    };
    OnUpdateFormContents = ReentrantStage(FInStage, FRerun, FClosing, [this] { Contents(); });
    ContentsPending = true;
    UpdateForm();
}

void TPgCustomNPStatsW::FormDestroy()
{
    FClosing = true;
    TPg2Grid::FormDestroy();
}

int32_t TPgCustomNPStatsW::ResultRowCount() const
{
    // By default there is one result row per column pair of the current NC.
    return static_cast<int32_t>(ColumnPairs(GlobalVars.NC).size());
}

bool TPgCustomNPStatsW::Tick() const
{
    AppProcessMessages();
    return !FClosing;
}

void TPgCustomNPStatsW::ReportConstantColumns(const StatsRange& Range)
{
    std::vector<std::string> names;
    TDynamic2DArray* v = nullptr;
    // When the work vector cannot be made, nothing is reported.
    if (!VecCreate(v, Range.Count())) return;
    for (int32_t c = 1; c <= GlobalVars.NC; ++c) {
        GetDataColumnRange(c, Range.First, Range.Last, v);
        // The names go into the status line: cut as every shown name is.
        if (VecIsConstant(v, 1, Range.Count())) names.push_back(DrawnText(ColName(c)));
    }
    VecFree(v);
    // The status line changes only when at least one constant column was found.
    if (!names.empty()) StatusLineText(ConstantColumnsMessage(names));
}

void TPgCustomNPStatsW::Contents()
{
    // The pairs are rebuilt from the current column count, and FComputed goes back to 0, so only
    // the headings show until rows finish.
    FPairs = ColumnPairs(GlobalVars.NC);
    FComputed = 0;
    SetUpResultGrid(*Grid2, static_cast<int32_t>(FHeadings.size()), ResultRowCount() + 1, 2);
    const StatsRange range = CurrentStatsRange();
    // Below the page's minimum point count an error box is shown and the grid keeps only its
    // headings.
    if (range.Count() < FMinimum) {
        qvrErrorMsg(MinimumPointsMessage(FMinimum));
        return;
    }
    try {
        Compute(range);
    } catch (const std::bad_alloc&) {
        qvrErrorMsg("Not enough memory.");
    }
    if (!FClosing) RepaintGrid(*Grid2);
}

void TPgCustomNPStatsW::Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay)
{
    AText.clear();
    if (ACol < 0 || ACol >= static_cast<int32_t>(FHeadings.size())) return;
    if (ARow == 0) { AText = Q(FHeadings[size_t(ACol)]); return; }
    // Rows not yet computed stay blank, so a stopped computation still shows the rows it finished.
    if (ARow > static_cast<int32_t>(FComputed)) return;
    // Pair pages show two name columns with values from column 2; other pages show one name
    // column, row r being column r, with values from column 1.
    if (PairRows()) {
        const auto [a, b] = FPairs[size_t(ARow - 1)];
        if (ACol == 0) { AText = Q(ColName(a)); return; }
        if (ACol == 1) { AText = Q(ColName(b)); return; }
        const auto values = RowValues(ARow);
        if (size_t(ACol - 2) < values.size()) AText = ResultNumberText(*Grid2, ACol, values[size_t(ACol - 2)], ForDisplay);
        return;
    }
    if (ACol == 0) { AText = Q(ColName(ARow)); return; }
    const auto values = RowValues(ARow);
    if (size_t(ACol - 1) < values.size()) AText = ResultNumberText(*Grid2, ACol, values[size_t(ACol - 1)], ForDisplay);
}

TPgStandard::TPgStandard(TFormSheet* Sheet, void* TransferRec)
    : TPgCustomNPStatsW(Sheet, TransferRec,
                        {"Col. Name", "Minimum", "Mean", "Median", "Maximum", "Std. Dev.", "Ave. Dev.", "Skew",
                         "Kurtosis"},
                        2)
{
    HelpContext = 30240;
}

// One result row per data column.
int32_t TPgStandard::ResultRowCount() const { return GlobalVars.NC; }

bool TPgStandard::Compute(const StatsRange& Range)
{
    FStats.assign(size_t(std::max(GlobalVars.NC, 0)), StandardStats{});
    TDynamic2DArray* v = nullptr;
    // The vector holds the whole column of NPts values; the range is applied by CalcStandardStats.
    if (!VecCreate(v, GlobalVars.NPts)) throw std::bad_alloc();
    for (int32_t c = 1; c <= GlobalVars.NC; ++c) {
        GetDataColumn(c, v);
        // The loop stops at the first column whose stats fail or once the page is closing; the
        // result is true either way.
        if (!CalcStandardStats(v, Range.First, Range.Last, FStats[size_t(c - 1)])) break;
        FComputed = size_t(c);
        if (!Tick()) break;
    }
    VecFree(v);
    return true;
}

std::vector<Extended> TPgStandard::RowValues(int32_t Row) const
{
    const StandardStats& s = FStats.at(size_t(Row - 1));
    return {s.Minimum, s.Mean, s.Median, s.Maximum, s.StdDev, s.AveDev, s.Skew, s.Kurtosis};
}

TPgPairStats::TPgPairStats(TFormSheet* Sheet, void* TransferRec, std::vector<std::string> Headings,
                           int32_t Minimum)
    : TPgCustomNPStatsW(Sheet, TransferRec, std::move(Headings), Minimum)
{
}

bool TPgPairStats::Compute(const StatsRange& Range)
{
    FValues.assign(FPairs.size(), {});
    // Columns that are constant over the range are listed in the status line before any pair is
    // computed.
    ReportConstantColumns(Range);
    const int32_t n = Range.Count();
    TDynamic2DArray* x = nullptr;
    TDynamic2DArray* y = nullptr;
    // When either vector cannot be made, both are freed and the failure goes out as bad_alloc,
    // which Contents reports.
    if (!VecCreate(x, n) || !VecCreate(y, n)) {
        VecFree(x);
        VecFree(y);
        throw std::bad_alloc();
    }
    bool complete = true;
    FRankWork = std::make_unique<RankWork>();
    try {
        // The loop stops after the first pair whose PairValues returns false, that is a stop on
        // closing or a stopped computation.
        for (size_t k = 0; k < FPairs.size() && complete; ++k) {
            GetDataColumnRange(FPairs[k].first, Range.First, Range.Last, x);
            GetDataColumnRange(FPairs[k].second, Range.First, Range.Last, y);
            complete = PairValues(x, y, n, FValues[k]);
            if (complete) FComputed = k + 1;
        }
    } catch (...) {
        FRankWork.reset();
        VecFree(x);
        VecFree(y);
        throw;
    }
    FRankWork.reset();
    VecFree(x);
    VecFree(y);
    return complete;
}

std::vector<Extended> TPgPairStats::RowValues(int32_t Row) const { return FValues.at(size_t(Row - 1)); }

TPgPearson::TPgPearson(TFormSheet* Sheet, void* TransferRec)
    : TPgPairStats(Sheet, TransferRec, {"Column1", "Column2", "R", "R^2", "ProbR", "Z"}, 3)
{
}

bool TPgPearson::PairValues(TDynamic2DArray* X, TDynamic2DArray* Y, int32_t N, std::vector<Extended>& Out)
{
    const PearsonStats s = CalcPearsonR(X, Y, N);
    // The four values follow the headings after the two name columns; returning Tick stops the
    // pair loop once the page closes.
    Out = {s.R, s.R2, s.ProbR, s.Z};
    return Tick();
}

TPgKendall::TPgKendall(TFormSheet* Sheet, void* TransferRec)
    : TPgPairStats(Sheet, TransferRec, {"Column1", "Column2", "Tau", "ZTau", "ProbTau"}, 3)
{
    HelpContext = 30245;
}

bool TPgKendall::PairValues(TDynamic2DArray* X, TDynamic2DArray* Y, int32_t N, std::vector<Extended>& Out)
{
    KendallStats s;
    // Tick is passed as the continue callback; a stopped calculation leaves the pair uncomputed
    // and ends the loop.
    if (!CalcKendallTau(X, Y, N, s, [this] { return Tick(); }, PairWork())) return false;
    Out = {s.Tau, s.ZTau, s.ProbTau};
    Ui().StatusProgress(2, 0);
    Ui().StatusProgress(1, 0);
    return Tick();
}

TPgSpearman::TPgSpearman(TFormSheet* Sheet, void* TransferRec)
    : TPgPairStats(Sheet, TransferRec, {"Column1", "Column2", "Rs", "ProbRs"}, 3)
{
    HelpContext = 30250;
}

bool TPgSpearman::PairValues(TDynamic2DArray* X, TDynamic2DArray* Y, int32_t N, std::vector<Extended>& Out)
{
    const SpearmanStats s = CalcSpearman(X, Y, N, PairWork());
    Out = {s.Rs, s.ProbRs};
    return Tick();
}

TPgSumSqrdDiff::TPgSumSqrdDiff(TFormSheet* Sheet, void* TransferRec)
    : TPgPairStats(Sheet, TransferRec, {"Column1", "Column2", "D", "ZD", "ProbD"}, 2)
{
    HelpContext = 30255;
}

bool TPgSumSqrdDiff::PairValues(TDynamic2DArray* X, TDynamic2DArray* Y, int32_t N, std::vector<Extended>& Out)
{
    // The same Spearman calculation, showing its D, ZD and ProbD fields instead of Rs.
    const SpearmanStats s = CalcSpearman(X, Y, N, PairWork());
    Out = {s.D, s.ZD, s.ProbD};
    return Tick();
}

void RegisterResultPages()
{
    auto& table = ViewPageClasses();
    // Only ids already in the table get a factory; an id not found is ignored.
    const auto set = [&table](int32_t Id, TPageFactory Factory) {
        auto it = table.find(Id);
        if (it != table.end()) it->second.Factory = std::move(Factory);
    };
    set(2315, PageFactory<TPgFit>());
    set(2326, PageFactory<TPgResid>());
    set(2327, PageFactory<TPgResidDist>());
    set(2331, PageFactory<TPgSen>());
    set(2334, PageFactory<TPgStandard>());
    set(2323, PageFactory<TPgPearson>());
    set(2319, PageFactory<TPgKendall>());
    set(2333, PageFactory<TPgSpearman>());
    set(2336, PageFactory<TPgSumSqrdDiff>());
    // The graph rows are registered after the table pages.
    RegisterGraphPages();
}

}  // namespace kx
