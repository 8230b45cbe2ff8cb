/*
 * Declares a graph-dialog tab that keeps its own five work fonts in an array indexed by TWorkFont,
 * and a flag for the font reset button. Code outside the tab reads them through WorkFont and
 * ResetFontsPressed, while the tab's private handlers read and write the public controls.
 */
#pragma once

// The "&General" tab of the graph-properties dialog: the plot's titles, fonts, colours, borders and legend.

#include <array>

#include "results/dialogs/PgGrfTab.h"
#include "shell/KxFont.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kx {

class TPgGrfPlot : public TPgGrfTab {
    Q_OBJECT

public:
    static constexpr int TabHelpContext = 30820;
    // The work fonts, in this order.
    enum TWorkFont { wfTitle, wfSubTitle, wfAxisLabel, wfAxisNumber, wfLegend };

    TPgGrfPlot(TFormSheet* Sheet, void* TransferRec, Tsp_XYPlot& APlot);

    void FormCreate() override;

    QCheckBox* const chkTitleVisible;
    QLineEdit* const edtTitle;
    QPushButton* const btnResetTitle;
    QCheckBox* const chkSubTitleVisible;
    QLineEdit* const edtSubTitle;
    QPushButton* const btnResetSubTitle;
    QPushButton* const btnFontTitle;
    QPushButton* const btnFontSubTitle;
    QPushButton* const btnFontAxisLabel;
    QPushButton* const btnFontAxisNumber;
    QPushButton* const btnFontLegend;
    QPushButton* const btnFontReset;
    TColorBox* const clrbxOutside;
    TColorPanel* const pnlOutsideBkgrdColor;
    TColorBox* const clrbxInside;
    TColorPanel* const pnlInsideBkgrdColor;
    QComboBox* const cbOutsideBorderStyle;
    QComboBox* const cbInsideBorderStyle;
    QGroupBox* const pnl3;
    QCheckBox* const chkLegendVisible;
    QGroupBox* const rgLegendLocation;
    QButtonGroup* const LegendLocationButtons;  // button i is TLegendLocation i
    QComboBox* const ddcLegendNumFmt;
    TColorBox* const clrbxLegendBkgrd;
    TColorPanel* const pnlLegendBkgrdColor;

    // Indexes FWorkFonts directly by the enum value, so the five enumerators must stay in step
    // with the array's size of five; for example, wfLegend is 4, the last slot.
    const TKxFont& WorkFont(TWorkFont Which) const { return FWorkFonts[Which]; }
    bool ResetFontsPressed() const { return FResetFonts; }

private:
    void FormTransferDataToForm();
    void FormTransferDataFromForm();
    void FormEnableControls();
    void TitleExit(QLineEdit* Edit, QCheckBox* Visible, void (Tsp_XYPlot::*SetText)(const std::string&));
    void FontButtonClick(TWorkFont Which);
    void btnFontResetClick();
    void btnResetTitleClick(bool SubTitle);

    // One entry per TWorkFont value, in the same order as the enum.
    std::array<TKxFont, 5> FWorkFonts;
    // Starts false; ResetFontsPressed reports it.
    bool FResetFonts = false;
};

}  // namespace kx
