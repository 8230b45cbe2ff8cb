/*
 * Declares the data-series tab, whose public controls are built in the constructor, and a Series()
 * accessor that reads TransferRec as a Tsp_DataSeries. The tab also keeps two recalculation flags,
 * exposed through CurveFlag and BandFlag.
 */
#pragma once

// A data-series tab of the graph-properties dialog: whether the series is shown, its data columns, point
// markers, point connectors, error bars, calculated curve and confidence band.

#include <QString>

#include "results/dialogs/PgGrfTab.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QWidget;

namespace kx {

class Tsp_DataSeries;

class TPgGrfSeries : public TPgGrfTab {
    Q_OBJECT

public:
    static constexpr int TabHelpContext = 30830;
    static constexpr int DesignClientWidth = 608;
    static constexpr int DesignClientHeight = 343;

    // TransferRec: the edited series.
    TPgGrfSeries(TFormSheet* Sheet, void* TransferRec, Tsp_XYPlot& APlot);

    void FormDestroy() override;

    // Each call casts TransferRec anew, so TransferRec must point to a Tsp_DataSeries for the
    // tab's whole life.
    Tsp_DataSeries& Series() const { return *TransferRecAs<Tsp_DataSeries>(); }

    QCheckBox* const chkSeriesActive;
    QWidget* const pnl1;
    QWidget* const pnl2;
    QWidget* const pnl3;
    QLabel* const lblDataColumns;
    QComboBox* const cbxDataColX;
    QComboBox* const cbxDataColY;
    QCheckBox* const chkPtsVisible;
    QSpinBox* const spedtPointSize;
    QComboBox* const cbxPointKind;
    TColorBox* const clrbxPtsInside;
    TColorPanel* const pnlPointColor;
    TColorBox* const clrbxPtsOutside;
    TColorPanel* const pnlPointBorderColor;
    QLabel* const lblPointConnectors;
    QCheckBox* const chkPtConnectorsVisible;
    QComboBox* const cbxLineKind;
    QSpinBox* const spedtLineWidth;
    TColorBox* const clrbxPtConnector;
    TColorPanel* const pnlLineColor;
    QLabel* const lblErrorBars;
    QCheckBox* const chkErrorBarsVisible;
    QSpinBox* const spedtErrorBarWidth;
    TColorBox* const clrbxErrorBar;
    TColorPanel* const pnlErrorBarColor;
    QCheckBox* const chkCalcdCurveVisible;
    QSpinBox* const spedtCalcdCurveNumOfPts;
    QSpinBox* const spedtCalcdCurveLineWidth;
    TColorBox* const clrbxCalcdCurve;
    TColorPanel* const pnlCalcdCurveColor;
    QCheckBox* const chkConfidenceBandVisible;
    QComboBox* const cbxConfidenceBandPercent;
    QSpinBox* const spedtConfidenceBandLineWidth;
    TColorBox* const clrbxConfidenceBand;
    TColorPanel* const pnlConfidenceBandColor;

    // The recalculation flags the tab writes back on OK.
    bool CurveFlag() const { return FCurveFlag; }
    bool BandFlag() const { return FBandFlag; }

private:
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
    void FormEnableControls();
    void cbxDataColXChange();
    void cbxDataColYChange();
    void spedtCalcdCurveNumOfPtsExit();
    void cbxConfidenceBandPercentExit();

    // Copied from the series on load and raised by the Y column, point count and band handlers.
    // The series receives both flags again in FormTransferDataFromForm.
    bool FCurveFlag = false;
    bool FBandFlag = false;
    // The focus-out watcher on the band percent box; its Qt parent is the tab. It is kept here so
    // that FormDestroy can uninstall it.
    QObject* FExitWatch = nullptr;
};

}  // namespace kx
