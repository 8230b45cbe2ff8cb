#pragma once

// The graph pages: the base TPgCustomGraph with its plot and first series, the data graph and the fit,
// residual, residual-distribution and sensitivity graphs.
//
// Each page is its plot's pre-draw hook: before any drawing it brings its results up to date (results
// missing, the contents stage pending, or a length that no longer fits the series), so that the series
// events only read page arrays and the data store. Work that runs inside a paint shows no box and processes
// no events; a model error there marks the page failed (later evaluations give 0 without calling the
// model) and queues one error box and the page's close for after the paint. Stages run from UpdateForm keep
// their boxes and progress.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "modules/kxl_abi.h"
#include "results/calc/FitTables.h"
#include "shell/PgPrnForm.h"

namespace kx {

class Tsp_DataSeries;
class Tsp_ndsXYLine;
class Tsp_XYPlot;

class TPgCustomGraph : public TPgPrnForm {
    Q_OBJECT

public:
    TPgCustomGraph(TFormSheet* Sheet, void* TransferRec);
    void FormCreate() override;

    Tsp_XYPlot* const XYPlot;
    Tsp_ndsXYLine* const XYLine1;

    // While set, the display stage takes the caption from the data set.
    bool GraphBACaptionReset = true;
    bool GraphLACaptionReset = true;
    bool GraphTitleReset = true;
    bool GraphSubTitleReset = true;

    virtual void ResetGraphBACaption();
    virtual void ResetGraphLACaption();
    virtual void ResetGraphSubTitle();
    virtual void ResetGraphTitle();
    // Rescales the bottom, then the left axis where AutoScale is on; then redraws.
    void ToggleGraphAutoScale();

    void FormFormSettingsRead() override;
    void FormFormSettingsSave() override;
    void FormUpdateMenu() override;
    // No printing: nothing is sent.
    void FormFormPrint() override;
    // Save as a picture (.bmp, .jpg/.jpeg, .png by the extension).
    void FormFormDataSaveAs();

    // The graph-properties dialog on a plot; until it exists, an empty hook.
    static inline std::function<void(Tsp_XYPlot&)> EditGraphProperties;

    // A model error inside a paint closed the page (or will, once control returns).
    bool Failed() const { return FFailed; }

protected:
    bool HandleKxMsg(KxMsgEvent& Msg) override;
    // The properties dialog (2110), then AfterProperties also when the dialog raises.
    void EditProperties();
    virtual void AfterProperties();

    // The stages (each bound to its event).
    virtual void FormUpdateFormInitialize();
    virtual void FormUpdateFormRecalc();
    virtual void FormUpdateFormContents() {}
    virtual void FormUpdateFormDisplay();

    // The series events.
    virtual void XYLine1GetAvailableDataCols(Tsp_DataSeries& DS);
    virtual void XYLine1GetDataColName(Tsp_DataSeries& DS, int32_t AColNum, std::string& AColName);
    virtual void XYLine1GetXYCount(Tsp_DataSeries& DS);
    virtual void XYLine1GetXY(Tsp_DataSeries& DS, int32_t idx);
    // Binds the point events of the base to a series.
    void BindPointEvents(Tsp_DataSeries& DS);

    // True on the fit, residual and sensitivity graphs: they show the analysis range (numbered from FirstPt)
    // unless all data are to be shown.
    virtual bool ShowsFitRange() const { return false; }
    // The shown range first..last.
    int32_t FirstShown() const;
    int32_t LastShown() const;
    int32_t ShownCount() const { return LastShown() - FirstShown() + 1; }
    // The data value of point Pt in column Col (0: the point number); 0 for a column outside 0..NC.
    static Extended ValueAt(int32_t Pt, int32_t Col);

    // The pre-draw hook: brings the results up to date.
    virtual void PreDraw() {}
    // Whether the running code is inside a paint.
    static bool InPaint();
    // A model error: inside a paint the page is marked failed and one box and the close are queued;
    // otherwise the box is shown (unless the model call showed it) and the page closes.
    void Fail(const std::exception& E);
    // Shows Text once control returns to the event loop; Close: the page fails and closes after the box.
    void QueueBox(const std::string& Text, bool Close);
    // Takes the sheet out now and deletes it later.
    void ClosePage();
    // The pending library error: cleared, shown and the page closed. True when there was one.
    bool PendingErrorCheck();
    // Runs Body; an exception is shown and closes the page.
    void Guarded(const std::function<void()>& Body);
    void SetAxisCaptions(const Tsp_DataSeries& DS);

    bool FFailed = false;
};

class TPgDataG : public TPgCustomGraph {
    Q_OBJECT

public:
    TPgDataG(TFormSheet* Sheet, void* TransferRec);
    void FormCreate() override;

protected:
    void FormUpdateFormInitialize() override;
    void FormUpdateFormContents() override;
};

class TPgFitG : public TPgCustomGraph {
    Q_OBJECT

public:
    TPgFitG(TFormSheet* Sheet, void* TransferRec);
    void FormCreate() override;

    // The model at a plotted X and the band's half-width source there (0 once the page failed).
    double ModelValue(double X);
    double BandSource(double X);
    // The X row of a plotted X: the row of the point numbered round(X) (halves to even, clamped to
    // 1..NPts) when X is the point number, else X in the first element and 0 elsewhere.
    void PlottedXRow(double X, std::span<Extended, KXL_NVALS> Row) const;
    // The legend lines "<name> = <value>".
    void XYPlotGetLegendStrings(std::vector<std::string>& Lines) const;

protected:
    bool ShowsFitRange() const override { return true; }
    void AfterProperties() override;
    void FormUpdateFormInitialize() override;
    void FormUpdateFormRecalc() override;
    void FormUpdateFormContents() override;
    void XYLine1GetAvailableDataCols(Tsp_DataSeries& DS) override;
    void PreDraw() override;
    void showEvent(QShowEvent* Event) override;
};

class TPgResidG : public TPgDataG {
    Q_OBJECT

public:
    TPgResidG(TFormSheet* Sheet, void* TransferRec);
    void FormCreate() override;
    const std::vector<Extended>& Residuals() const { return FResiduals; }

protected:
    bool ShowsFitRange() const override { return true; }
    void FormUpdateFormInitialize() override;
    void FormUpdateFormContents() override;
    void XYLine1GetAvailableDataCols(Tsp_DataSeries& DS) override;
    void XYLine1GetDataColName(Tsp_DataSeries& DS, int32_t AColNum, std::string& AColName) override;
    void XYLine1GetXY(Tsp_DataSeries& DS, int32_t idx) override;
    void PreDraw() override;

private:
    // Computes the residuals of the shown range; False after a failure.
    bool ComputeResiduals();
    std::vector<Extended> FResiduals;
};

class TPgResidDistG : public TPgCustomGraph {
    Q_OBJECT

public:
    TPgResidDistG(TFormSheet* Sheet, void* TransferRec);
    void FormCreate() override;
    const std::vector<double>& Percents() const { return FPercents; }
    void BuildResidualHistogram();

protected:
    void FormUpdateFormInitialize() override;
    void FormUpdateFormContents() override;
    void XYLine1GetAvailableDataCols(Tsp_DataSeries& DS) override;
    void XYLine1GetDataColName(Tsp_DataSeries& DS, int32_t AColNum, std::string& AColName) override;
    void XYLine1GetXYCount(Tsp_DataSeries& DS) override;
    void XYLine1GetXY(Tsp_DataSeries& DS, int32_t idx) override;
    void PreDraw() override;

private:
    std::vector<double> FCounts, FPercents;
};

class TPgSenG : public TPgCustomGraph {
    Q_OBJECT

public:
    TPgSenG(TFormSheet* Sheet, void* TransferRec);
    void FormCreate() override;
    // Bytes the sensitivity matrix may take; beyond it the stage shows "Not enough memory." and the
    // series serve 0.
    static inline size_t MemoryBudget = size_t(256) << 20;
    // One series per parameter, copies of the first with point kinds by index.
    void CreateSensitivitySeries();
    // Row i (parameter i + 1) of the matrix; empty when it is not computed.
    std::vector<double> Row(int32_t i) const;

protected:
    bool ShowsFitRange() const override { return true; }
    void FormUpdateFormInitialize() override;
    void FormUpdateFormRecalc() override;
    void FormUpdateFormContents() override;
    void XYLine1GetAvailableDataCols(Tsp_DataSeries& DS) override;
    void XYLine1GetDataColName(Tsp_DataSeries& DS, int32_t AColNum, std::string& AColName) override;
    void XYLine1GetXYCount(Tsp_DataSeries& DS) override;
    void XYLine1GetXY(Tsp_DataSeries& DS, int32_t idx) override;
    void PreDraw() override;

private:
    // Fills the matrix; False after a failure or beyond the budget.
    bool ComputeSensitivities();
    int32_t FRows = 0, FCols = 0;
    std::vector<double> FMatrix;  // FRows x FCols
};

// The graph rows of the main window's view table (called by RegisterResultPages).
void RegisterGraphPages();

}  // namespace kx
