#pragma once

// The "&Left Axis" and "&Bottom Axis" tabs of the graph-properties dialog: one axis of the plot (its
// caption, scale, limits, scale factor, ticks, labels and grid lines) and which values of the series it
// carries.

#include <string>

#include "results/dialogs/PgGrfTab.h"
#include "shell/InterfaceUtils.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kx {

class Tsp_Axis;
class TqvrEditNum;

class TPgGrfAxis : public TPgGrfTab {
    Q_OBJECT

public:
    static constexpr int TabHelpContext = 30825;
    // The limits of the number edits' checks.
    static constexpr double LimitMax = 1E308;
    // Scale factors at most this in size (1000 x sqrt(1E-308)) become 1.
    static constexpr double TinyScaleFactor = 1E-151;

    // TransferRec: the plot's LeftAxis or BottomAxis.
    TPgGrfAxis(TFormSheet* Sheet, void* TransferRec, Tsp_XYPlot& APlot);

    void FormCreate() override;

    Tsp_Axis& Axis() const { return *TransferRecAs<Tsp_Axis>(); }
    // dsLeft on the left-axis tab, dsBottom on the bottom-axis tab.
    Tsp_WhichAxis Side() const;

    QButtonGroup* const XYValuesButtons;    // 0 "X-Values    ", 1 "Y-Values"
    QButtonGroup* const ScaleStyleButtons;  // 0 "Linear    ", 1 "Log"
    QGroupBox* const rgAxisXYValuesToPlot;
    QCheckBox* const chkAxisCaptionVisible;
    QLineEdit* const edtAxisCaption;
    QPushButton* const btnResetAxisCaption;
    QGroupBox* const rgAxisScaleStyle;
    QCheckBox* const chkAxisScaleRevesed;
    QCheckBox* const chkAxisAutoScale;
    TqvrEditNum* const edtAxisMin;
    TqvrEditNum* const edtAxisMax;
    TqvrEditNum* const edtAxisScaleFactor;
    QComboBox* const ddbAxisScaleFactorFmt;
    QCheckBox* const chkAxisTicksVisible;
    QSpinBox* const spedtAxisNumOfTicks;
    QCheckBox* const chkAxisTickLabelsVisible;
    QComboBox* const ddbAxisNumFmt;
    QCheckBox* const chkAxisGridVisible;
    QSpinBox* const spedtAxisGridAttrWidth;
    TColorBox* const clrbxGridLines;
    TColorPanel* const pnlAxisGridColor;

    // Immediate mode, as the user leaves the tab or the dialog: a pair of typed limits that is not a range
    // waits on the edits' exits for the other limit to be typed (so that one limit typed past the other on
    // the way to a new range is no step of its own); here it is applied as the axis takes any pair, ordered,
    // or widened when both are equal. With Refuse, a limit that the log axis cannot take (0) is refused with
    // a message, and the answer is its edit, for the dialog to stay open with the focus there; else nullptr.
    TqvrEditNum* TakeWaitingLimits(bool Refuse);

    // The limits as they were at the last TransferDataToForm.
    double SavedMin() const { return FSavedMin; }
    double SavedMax() const { return FSavedMax; }

private:
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
    void FormEnableControls();
    void AxisDataValidate(bool& AIsValid);
    void XYValuesClick(int Item);
    void btnResetAxisCaptionClick();
    void chkAxisAutoScaleClick();
    void LimitExit(TqvrEditNum* Edit, bool IsMin);
    void edtAxisScaleFactorExit();
    // The name of the first series' X column (Item 0) or Y column (Item 1); empty without a series.
    std::string FirstSeriesColName(int Item) const;
    // The caption edit shows Caption cut as every shown name is (a column name may be megabytes long);
    // CaptionOfEdit gives Caption whole while the edit shows it so, else the text typed.
    void ShowCaption(const std::string& Caption);
    std::string CaptionOfEdit() const;
    // The limits as the edits show them: the values, or 10^ of them on a log axis.
    QString LimitText(double Limit) const;
    void ShowLimits();
    // A limit text as the axis takes it (its decimal logarithm on a log axis); raises on a text that does
    // not convert and on 0 on a log axis.
    double LimitOfText(const QString& Text) const;
    // The limit a number edit holds, on a log axis its decade; False for a text the axis cannot take.
    bool TypedLimit(const TqvrEditNum* Edit, double& Limit) const;

    double FSavedMin = 0;
    double FSavedMax = 0;
    TShownText FCaption;
};

// FloatToStr: the general format with 15 significant digits and the user's decimal separator.
QString GrfFloatToStr(long double Value);

}  // namespace kx
