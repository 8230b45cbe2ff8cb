#pragma once

// The data page "DataWndw": the data set as one editable grid, a row per point and a column per data
// column, and the data commands the main window routes to it while it is the active page. The page keeps
// no copy of the data: each cell is read from the data store when the grid asks for it and each change goes
// straight into the store. After a change of the data set made elsewhere, marking the page's contents stage
// (message 2232) and updating it rebuilds the grid's size from NPts and NC.

#include <cstdint>

#include <QString>

#include "shell/PgGrid.h"

class QLineEdit;

namespace kx {

inline constexpr const char* rscptnbr = "Pt#";
inline constexpr const char* rscfilldatacol = "Fill a data column with values";
inline constexpr const char* rscmovedatacols = "Move (arrange) data columns";
inline constexpr const char* rscsortdataoncol = "Sort data on column";

class TPgData : public TPg1Grid {
    Q_OBJECT

public:
    TPgData(TFormSheet* Sheet, void* TransferRec);

    void FormCreate() override;
    void FormUpdateMenu() override;
    void PasteFromClipboard(TKGrid& Grid) override;
    // The stages, then the grid and its headings repainted: names and values may have changed elsewhere.
    void UpdateForm() override;
    // The grid's Enter-appends-a-row option follows ReturnAppendsRow.
    void FormActivate();

    // The number of whole rows (the selection spans every data column) or whole columns (it spans every
    // data row of two or more) selected; 0 when the selection is not of that kind.
    int32_t WholeRowsSelected() const;
    int32_t WholeColsSelected() const;

protected:
    bool HandleKxMsg(KxMsgEvent& Msg) override;
    void showEvent(QShowEvent* Event) override;

private:
    void FormUpdateFormContents();
    void Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay) const;
    void Grid2EditorCreate(int32_t ACol, int32_t ARow, QWidget*& AEditor);
    void Grid2EditorDataToGrid(QWidget* AEditor, int32_t ACol, int32_t ARow, bool& AssignText);
    void Grid2ColsDelete(int32_t At, int32_t Count);
    void Grid2ColsInsert(int32_t At, int32_t Count);
    void Grid2ColumnMoved(int32_t From, int32_t To);
    void Grid2RowsDelete(int32_t At, int32_t Count);
    void Grid2RowsInsert(int32_t At, int32_t Count);

    void EditColDelete();
    void EditColFill();
    void EditColInsert();
    void EditColMove();
    void EditCopy();
    void EditCut();
    void EditDataSort();
    void EditDelete();
    void EditRowDelete();
    void EditPaste();
    void EditRowAdd();

    // Deletes the whole columns selected when at least three data columns stay.
    void DeleteSelectedCols();
    // Deletes the whole rows selected, else the focused point when AllowOnePtDelete is on.
    void DeleteRowsOrFocusedPoint();
    // The cell editor's line edit when it has the focus, else nullptr.
    QLineEdit* FocusedEditor() const;
    // Progress bar 1 of the main window's status line.
    void Progress(int32_t Percent);
    // The contents stage when it is pending.
    void ContentsIfPending();
    // DataSaved := False, 2294, pending messages, menu update.
    void Changed();

    // The text the cell editor started with.
    QString FEditorStartText;
    // Set when an edited text could not be stored (it is no number).
    bool FEditRejected = false;
};

}  // namespace kx
