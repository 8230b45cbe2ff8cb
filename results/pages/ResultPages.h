#pragma once

// The result table pages (fit, residuals, residual distribution, sensitivities) and the statistics pages
// (standard statistics, Pearson, Kendall, Spearman, sum of squared rank differences) on the two-grid page.
// The computations are results/calc's; the pages compute in their contents stage and their cells only read
// what is stored (the sensitivity rows beyond the memory budget excepted).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "results/calc/FitTables.h"
#include "results/calc/Statistics.h"
#include "shell/PgGrid.h"

namespace kx {

// The cell text of a number in a result grid: FormatFloat with the column's float format for display,
// Float2Str for export.
QString ResultNumberText(const TKGrid& Grid, int32_t Col, Extended Value, bool ForDisplay);

// The analysis header above the result tables.
class TPgCustomFit : public TPg2Grid {
    Q_OBJECT

public:
    TPgCustomFit(TFormSheet* Sheet, void* TransferRec);
    void FormCreate() override;
    void FormDestroy() override;

protected:
    // The header grid; each page adds its table.
    virtual void FormUpdateFormContents();
    // Stops a running stage: pending messages were processed and the page is closing.
    bool Closing() const { return FClosing; }
    // Processes pending messages; False when the page is closing.
    bool Tick() const;
    // Shows the failure unless the model code has shown it already.
    static void ShowFailure(const std::exception& E);

private:
    bool FClosing = false;
    bool FInStage = false;
    bool FRerun = false;
};

class TPgFit : public TPgCustomFit {
    Q_OBJECT

public:
    TPgFit(TFormSheet* Sheet, void* TransferRec);

protected:
    void FormUpdateFormContents() override;

private:
    void Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay);
    FitTablePlan FPlan;
};

class TPgResid : public TPgCustomFit {
    Q_OBJECT

public:
    TPgResid(TFormSheet* Sheet, void* TransferRec);

protected:
    void FormUpdateFormContents() override;

private:
    void Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay);
    std::vector<ResidualRow> FRows;
};

class TPgResidDist : public TPgCustomFit {
    Q_OBJECT

public:
    TPgResidDist(TFormSheet* Sheet, void* TransferRec);

protected:
    void FormUpdateFormContents() override;

private:
    void Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay);
    ResidualHistogram FHist;
};

class TPgSen : public TPgCustomFit {
    Q_OBJECT

public:
    TPgSen(TFormSheet* Sheet, void* TransferRec);
    // Bytes the page may hold as computed rows; beyond it rows are computed when asked for.
    static inline size_t MemoryBudget = size_t(64) << 20;
    // Bytes now held as computed rows (stored and cached).
    size_t StoredBytes() const;

protected:
    void FormUpdateFormContents() override;

private:
    void Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay);
    // The sensitivities of point Pt (computed on demand beyond the budget; zeros after a failure).
    const Extended* Row(int32_t Pt);
    int32_t FNTerms = 0;
    int32_t FStoredRows = 0;             // rows 1..FStoredRows computed by the stage
    std::vector<Extended> FStored;       // FStoredRows x FNTerms
    std::map<int32_t, std::vector<Extended>> FCache;  // rows computed on demand
    bool FFailureQueued = false;
};

// The statistics pages' common part: the data header and the minimum-n check.
class TPgCustomNPStatsW : public TPg2Grid {
    Q_OBJECT

public:
    TPgCustomNPStatsW(TFormSheet* Sheet, void* TransferRec, std::vector<std::string> Headings, int32_t Minimum);
    void FormCreate() override;
    void FormDestroy() override;

protected:
    // One result row per data column (standard page) or per pair.
    virtual int32_t ResultRowCount() const;
    // True for the pair pages: columns 0 and 1 name the pair's data columns.
    virtual bool PairRows() const { return false; }
    // Computes the results over the clipped analysis range; False when stopped.
    virtual bool Compute(const StatsRange& Range) = 0;
    // Values of result row Row (1-based), columns 2.. of a pair page (1.. of the standard page).
    virtual std::vector<Extended> RowValues(int32_t Row) const = 0;
    bool Tick() const;
    // The pair pages' constant-column notice on the status line.
    static void ReportConstantColumns(const StatsRange& Range);

    std::vector<std::pair<int32_t, int32_t>> FPairs;
    size_t FComputed = 0;

private:
    void Contents();
    void Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay);
    std::vector<std::string> FHeadings;
    int32_t FMinimum;
    bool FClosing = false;
    bool FInStage = false;
    bool FRerun = false;
};

class TPgStandard : public TPgCustomNPStatsW {
    Q_OBJECT

public:
    TPgStandard(TFormSheet* Sheet, void* TransferRec);

protected:
    int32_t ResultRowCount() const override;
    bool Compute(const StatsRange& Range) override;
    std::vector<Extended> RowValues(int32_t Row) const override;

private:
    std::vector<StandardStats> FStats;
};

// A pair page: its values per pair come from Fn.
class TPgPairStats : public TPgCustomNPStatsW {
    Q_OBJECT

public:
    using TCustomNPStatsW = TPgCustomNPStatsW;
    TPgPairStats(TFormSheet* Sheet, void* TransferRec, std::vector<std::string> Headings, int32_t Minimum);

protected:
    bool PairRows() const override { return true; }
    bool Compute(const StatsRange& Range) override;
    std::vector<Extended> RowValues(int32_t Row) const override;
    // The values of one pair over X[1..N], Y[1..N]; False when stopped.
    virtual bool PairValues(TDynamic2DArray* X, TDynamic2DArray* Y, int32_t N, std::vector<Extended>& Out) = 0;
    // The rank statistics' work memory, kept over the pairs of one computation.
    RankWork* PairWork() const { return FRankWork.get(); }

private:
    std::vector<std::vector<Extended>> FValues;
    std::unique_ptr<RankWork> FRankWork;
};

class TPgPearson : public TPgPairStats {
    Q_OBJECT
public:
    TPgPearson(TFormSheet* Sheet, void* TransferRec);
protected:
    bool PairValues(TDynamic2DArray* X, TDynamic2DArray* Y, int32_t N, std::vector<Extended>& Out) override;
};

class TPgKendall : public TPgPairStats {
    Q_OBJECT
public:
    TPgKendall(TFormSheet* Sheet, void* TransferRec);
protected:
    bool PairValues(TDynamic2DArray* X, TDynamic2DArray* Y, int32_t N, std::vector<Extended>& Out) override;
};

class TPgSpearman : public TPgPairStats {
    Q_OBJECT
public:
    TPgSpearman(TFormSheet* Sheet, void* TransferRec);
protected:
    bool PairValues(TDynamic2DArray* X, TDynamic2DArray* Y, int32_t N, std::vector<Extended>& Out) override;
};

class TPgSumSqrdDiff : public TPgPairStats {
    Q_OBJECT
public:
    TPgSumSqrdDiff(TFormSheet* Sheet, void* TransferRec);
protected:
    bool PairValues(TDynamic2DArray* X, TDynamic2DArray* Y, int32_t N, std::vector<Extended>& Out) override;
};

// Puts the nine pages into the main window's view table; main() calls it before the window is made.
void RegisterResultPages();

}  // namespace kx
