#pragma once

// The grid pages. TPg1Grid is the base of every page that shows a table (data, info, result and statistics
// pages): one grid Grid2 under the preview tool bar, its clipboard commands, select and unselect, saving as
// text, the grid's display settings and its column settings in the page's section. TPg2Grid adds a second
// grid Grid1 above Grid2, separated by a splitter.
//
// The text of a cell always comes from the grid's OnGetTextData, which each concrete page sets: drawing
// asks for the text as shown, the cell editor for the stored value, and every export as the preference
// CopyDataAsDisplayed says (core/GridText.h).

#include <QString>

#include <cstdint>
#include <functional>

#include "shell/KGrid.h"
#include "shell/PgPrnForm.h"

class QSplitter;

namespace kx {

// The text-properties dialog for a grid (set by the results library when it registers); True for OK.
// Empty: Properties does nothing.
std::function<bool(TKGrid& Grid)>& ShowTextPropertiesDlgHook();

// The grid-look preferences on a grid: line colour, horizontal and vertical lines, alternate-row colours.
void ApplyGridLook(TKGrid& Grid);

// The clipboard's text := GridSelectionToText(Grid), CR LF kept.
void GridSelectionToClipboard(const TKGrid& Grid);
// The clipboard's text := Text, exactly.
void SetClipboardText(const std::string& Text);

class TPg1Grid : public TPgPrnForm {
    Q_OBJECT

public:
    TPg1Grid(TFormSheet* Sheet, void* TransferRec);

    // The printable page's creation, then Grid2 without editor, the ".txt" extension and the text filters.
    void FormCreate() override;

    // The grid's OnGetTextData answer; empty without a handler.
    static QString CellText(const TKGrid& Grid, int32_t Col, int32_t Row, bool ForDisplay);
    // Pending messages; above AutoAdjRowCount rows no cell is measured: the columns are widened for the
    // numbers their formats can write (TKGrid::WidenColsForNumbers) and only row 0's height is fitted and
    // becomes the default row height; otherwise every column's width is fitted (hourglass meanwhile);
    // pending messages.
    void GridAutoSizeCols(TKGrid& Grid);
    // Only with at most AutoAdjRowCount rows: every row's height fitted, then a repaint.
    void GridAutoSizeRows(TKGrid& Grid);
    // When whole rows are selected, deletes them from the topmost selected row; then UpdateFormContents.
    virtual void DeleteSelectedRows(TKGrid& Grid);
    // Only UpdateFormContents here; the data page pastes.
    virtual void PasteFromClipboard(TKGrid& Grid);
    // Grid pages print nothing.
    virtual void PrintGrid(TKGrid& Grid);

    void FormFormDataCpyToClpbrd();
    void FormFormDataSaveAs();
    void FormFormPrint() override;
    void FormFormSettingsRead() override;
    void FormFormSettingsSave() override;
    void FormUpdateMenu() override;
    void FormShow();
    virtual void FormUpdateFormDisplay();

    // The display settings and size fitting of one grid (line colour and lines, alternate rows, font).
    void ApplyGridDisplay(TKGrid& Grid);

    TKGrid* const Grid2;

protected:
    bool HandleKxMsg(KxMsgEvent& Msg) override;
    void showEvent(QShowEvent* Event) override;
    // Saves the page's text (one or both grids) through the save-as dialog; DefaultExt may be empty.
    void SaveTextAs(const std::function<std::string()>& Text, const QString& DefaultExt);
    // The grids of the page, top to bottom.
    virtual std::vector<TKGrid*> Grids() const { return {Grid2}; }
    // Wires the page's painter and editor handlers to a grid.
    void PrepareGrid(TKGrid& Grid);
    // The menu rules of the cell editor.
    void EditorMenuRules();
    // The page's notice to the main window after a grid action: 2294, then the page's UpdateMenu.
    void MenuNotice();
    // MenuNotice from within the handling of a key or a mouse action: keys and clicks that arrive meanwhile
    // wait until it is handled, instead of being handled inside it and lost.
    void MenuNoticeHoldingInput();
};

class TPg2Grid : public TPg1Grid {
    Q_OBJECT

public:
    TPg2Grid(TFormSheet* Sheet, void* TransferRec);

    void FormCreate() override;
    void FormUpdateMenu() override;
    void FormUpdateFormDisplay() override;
    // Grid1's text, an empty line, Grid2's text.
    std::string PageText() const;

    TKGrid* const Grid1;
    QSplitter* const Splitter1;

protected:
    bool HandleKxMsg(KxMsgEvent& Msg) override;
    std::vector<TKGrid*> Grids() const override { return {Grid1, Grid2}; }
};

}  // namespace kx
