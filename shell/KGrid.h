#pragma once

// TKGrid: the program's grid control, a virtual grid on QTableView. It stores no cell text: every text it
// shows, edits or exports comes from OnGetTextData. It keeps what the pages configure per column (width,
// initial position, the four number-format texts) and grid-wide defaults, a one-rectangle selection, and
// the cell editor's events.
//
// Coordinates: every public index, count and selection is a grid coordinate as the program counts it,
// from 0 with the fixed rows and columns included. The first fixed row and every fixed column are drawn
// by the view's headers, so they stay in place while scrolling and are never selected (the first fixed
// column as a heading, further ones as cells painted in FixedColor); further fixed rows are ordinary cells
// painted in FixedColor. The conversion between grid and model indices lives in ModelIndexOf and GridCellOf
// and nowhere else.
//
// Rows have one default height (no per-row measuring) unless AutoSizeRow or SetRowHeights set them, so a
// grid of a million rows costs nothing until it is painted.

#include <QPointer>
#include <QString>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/DrawnText.h"
#include "core/GridText.h"
#include "shell/FormEvents.h"
#include "shell/KxFont.h"

class QFontMetrics;
class QHeaderView;
class QMouseEvent;
class QPainter;

namespace kx {

class TKGridModel;

enum TKGridOption : uint32_t {
    goHorzLine = 1u << 0,     // horizontal lines between rows
    goVertLine = 1u << 1,     // vertical lines between columns
    goEditing = 1u << 2,      // cells can be edited in place
    goRangeSelect = 1u << 3,  // the selection can span several cells
    goColMoving = 1u << 4,    // columns can be dragged by their heading
};
enum TKGridOption2 : uint32_t {
    go2ColorAlternateRows = 1u << 0,  // non-fixed rows alternate between AlternateColor1 and 2
    go2EnterAppendsRow = 1u << 1,     // Enter on the last row appends a row
};
enum TKTextAttribute : uint32_t {
    taWordBreak = 1u << 0,    // wrap text at word boundaries
    taEndEllipsis = 1u << 1,  // elide text that does not fit
};
enum class TKHAlign { halLeft, halCenter, halRight };
enum class TKVAlign { valTop, valCenter, valBottom };

// How a cell is drawn.
enum TKGridDrawStateFlag : uint32_t {
    gdFixed = 1u << 0,     // a fixed cell
    gdSelected = 1u << 1,  // inside the selection
    gdFocused = 1u << 2,   // the current cell
};
using TKGridDrawState = uint32_t;

// One column's settings.
struct TKGridCol {
    int32_t Width = 64;
    int32_t FittedWidth = 0;  // the width the grid's own size fitting last gave the column; 0 before any
    int32_t InitialPos = 0;  // the column's index when it was made; exchanges carry it along
    QString FmtStr4Fmt;
    QString FmtStr4FmtFlt;
    QString FmtStr4FmtCurr;
    QString FmtStr4FmtDT;
};

// The text of one cell: the handler sets AText; ForDisplay asks for the text as shown rather than stored.
using TKGridGetTextDataEvent = std::function<void(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay)>;
// Draws one cell entirely (the grid lines are drawn afterwards by the grid).
using TKGridDrawCellEvent =
    std::function<void(QPainter& Painter, int32_t ACol, int32_t ARow, const QRect& R, TKGridDrawState State)>;
using TKGridCellEvent = std::function<void(int32_t ACol, int32_t ARow)>;
// The editor for a cell: the handler may set AEditor (a new widget); left nullptr, a line edit is used.
using TKGridEditorCreateEvent = std::function<void(int32_t ACol, int32_t ARow, QWidget*& AEditor)>;
// Data between editor and grid: AssignText (True on entry) lets the grid move the text itself.
using TKGridEditorDataEvent =
    std::function<void(QWidget* AEditor, int32_t ACol, int32_t ARow, bool& AssignText)>;
using TKGridEditorDestroyEvent = std::function<void(QWidget* AEditor, int32_t ACol, int32_t ARow)>;
// The editor is open on the cell, has the keyboard focus and its first selection.
using TKGridEditorSelectEvent = std::function<void(QWidget* AEditor, int32_t ACol, int32_t ARow)>;
// Rows or columns inserted or deleted by the grid: At is the first grid index, Count how many.
using TKGridRangeEvent = std::function<void(int32_t At, int32_t Count)>;
// A column dragged from grid column From to To. The grid itself moves nothing: the handler moves the data,
// and the grid then shows it again in its own order.
using TKGridMovedEvent = std::function<void(int32_t From, int32_t To)>;

class TKGrid : public QTableView, public TGridTextSource {
    Q_OBJECT

public:
    explicit TKGrid(QWidget* Parent = nullptr);
    ~TKGrid() override;

    // ---- size ----
    int32_t ColCount() const override { return static_cast<int32_t>(FCols.size()); }
    int32_t RowCount() const override { return FRowCount; }
    int32_t FixedCols() const override { return FFixedCols; }
    int32_t FixedRows() const override { return FFixedRows; }
    // Counts below the fixed counts are raised to them; new columns take the defaults.
    void SetColCount(int32_t Value);
    void SetRowCount(int32_t Value);
    void SetFixedCols(int32_t Value);
    void SetFixedRows(int32_t Value);

    // ---- cell text ----
    // OnGetTextData's answer; empty without a handler.
    QString GetCellText(int32_t ACol, int32_t ARow, bool ForDisplay) const;
    void AppendCellText(int32_t ACol, int32_t ARow, bool ForDisplay, std::string& Out) const override;

    // ---- selection ----
    // The anchor (Col1, Row1) and the current cell (Col2, Row2); with nothing selected the current cell.
    TGridSelection Selection() const override;
    // Selects the rectangle (clamped to the non-fixed cells) and makes (Col2, Row2) the current cell.
    void SetSelection(const TGridSelection& Value);
    // The current cell.
    int32_t Col() const { return Selection().Col2; }
    int32_t Row() const { return Selection().Row2; }
    // Moves the current cell there; the selection becomes that cell.
    void FocusCell(int32_t ACol, int32_t ARow);
    // The selection shrinks to its anchor cell.
    void CollapseSelection();

    // ---- editing ----
    bool EditorMode() const override { return FEditor != nullptr; }
    // True opens the editor on the current cell (with goEditing); False closes it, keeping its text.
    void SetEditorMode(bool Value);
    QWidget* Editor() const { return FEditor; }
    // The editor exists and has the keyboard focus.
    bool EditorFocused() const;

    // ---- rows and columns ----
    void InsertRows(int32_t At, int32_t Count);
    void DeleteRows(int32_t At, int32_t Count);
    void InsertCols(int32_t At, int32_t Count);
    void DeleteCols(int32_t At, int32_t Count);
    void ExchangeRows(int32_t A, int32_t B);
    void ExchangeCols(int32_t A, int32_t B);
    TKGridCol& Cols(int32_t ACol) { return FCols.at(static_cast<size_t>(ACol)); }
    const TKGridCol& Cols(int32_t ACol) const { return FCols.at(static_cast<size_t>(ACol)); }
    int32_t ColWidths(int32_t ACol) const;
    void SetColWidths(int32_t ACol, int32_t Value);
    int32_t RowHeights(int32_t ARow) const;
    void SetRowHeights(int32_t ARow, int32_t Value);
    int32_t DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int32_t Value) { FDefaultColWidth = Value; }
    int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
    // Every row that has no height of its own takes it.
    void SetDefaultRowHeight(int32_t Value);

    // ---- size fitting ----
    // The widest text of the column (fixed rows included) plus the padding.
    void AutoSizeCol(int32_t ACol);
    // The column is widened, if need be, to hold Text as AutoSizeCol measures it.
    void WidenColFor(int32_t ACol, const QString& Text);
    // For a grid too long to measure cell by cell: each column is fitted to the widest text its number format
    // (FmtStr4FmtFlt, else the grid's default) can write, each fixed column to its last row's text (the
    // largest point number). No other cell is asked for its text, however many rows there are. A column is
    // made narrower only while it has the width an earlier fitting gave it, never below a width the user,
    // the page or the stored settings set.
    void WidenColsForNumbers();
    // The tallest text of the row at the columns' widths plus the padding.
    void AutoSizeRow(int32_t ARow);
    int32_t MeasureRowHeight(int32_t ARow) const;

    // ---- look ----
    uint32_t Options() const { return FOptions; }
    void SetOptions(uint32_t Value);
    uint32_t Options2() const { return FOptions2; }
    void SetOptions2(uint32_t Value);
    void SetOption(TKGridOption Option, bool On) { SetOptions(On ? FOptions | Option : FOptions & ~Option); }
    void SetOption2(TKGridOption2 Option, bool On)
    {
        SetOptions2(On ? FOptions2 | Option : FOptions2 & ~Option);
    }
    TColor LineColor = clSilver;
    TColor AlternateColor1 = clWindow;
    TColor AlternateColor2 = cl3DLight;
    TColor FixedColor = clBtnFace;
    TColor SelectedColor = clHighlight;
    void SetLineColor(TColor Value);
    // The last column takes the rest of the grid's width.
    void SetStretchLastCol(bool Value);

    QString DfltFmtStr4Fmt = QStringLiteral("G");
    QString DfltFmtStr4FmtFlt = QStringLiteral("0.000E+0000");
    QString DfltFmtStr4FmtCurr = QStringLiteral("#,##0.00");
    QString DfltFmtStr4FmtDT = QStringLiteral("YYYY-MM-DD");
    uint32_t DfltTextAttributes = 0;   // TKTextAttribute bits
    uint8_t DfltTextFontStyles = 0;    // TFontStyle bits
    TKHAlign DfltHAlign = TKHAlign::halLeft;
    TKVAlign DfltVAlign = TKVAlign::valCenter;
    int32_t DfltHPadding = 2;
    int32_t DfltVPadding = 0;
    void SetDfltTextAttributes(uint32_t Value);

    // What the grid measures and draws of a text at most: a longer one is cut there and ends in an ellipsis,
    // so that a cell or heading holding megabytes (a column name read whole from a file) costs no more to
    // lay out and paint than a line that fills a screen. The text itself is left as it is.
    static constexpr int MaxDrawnTextLength = ::kx::MaxDrawnTextLength;
    static QString DrawnText(const QString& Text);

    // The text DefaultDrawCell draws into a text rectangle Width pixels wide, of DrawnText(Text): a
    // word-wrapped text as it is; a single-line text as it is while it fits, else its beginning with an
    // ellipsis at the end, so that a number too wide for its cell keeps its sign and leading digits and
    // shows that it was cut.
    static QString CellDrawText(const QFontMetrics& Metrics, const QString& Text, int Width, uint32_t Attributes);
    // Draws a cell as the grid does: background by state and row, then Text with the defaults.
    void DefaultDrawCell(QPainter& Painter, int32_t ACol, int32_t ARow, const QRect& R, TKGridDrawState State,
                         const QString& Text) const;
    // The background a cell is drawn with.
    QColor CellBackground(int32_t ARow, TKGridDrawState State) const;
    // Draws a cell through OnDrawCell (else DefaultDrawCell), then its grid lines.
    void PaintCell(QPainter& Painter, int32_t ACol, int32_t ARow, const QRect& R, TKGridDrawState State) const;

    // ---- events ----
    TKGridGetTextDataEvent OnGetTextData;
    TKGridDrawCellEvent OnDrawCell;
    TNotifyEvent OnClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKGridCellEvent OnMouseClickCell;
    TKGridCellEvent OnMouseClickCellFixed;
    TKGridEditorCreateEvent OnEditorCreate;
    TKGridEditorDataEvent OnEditorDataFromGrid;
    TKGridEditorDataEvent OnEditorDataToGrid;
    TKGridEditorDestroyEvent OnEditorDestroy;
    TKGridEditorSelectEvent OnEditorSelect;
    // After a mouse or key action on the cells that changed the selection or the current cell and was no
    // click (a click fires OnClick and OnMouseClickCell).
    TNotifyEvent OnSelectionChange;
    TKGridRangeEvent OnRowsInsert;
    TKGridRangeEvent OnRowsDelete;
    TKGridRangeEvent OnColsInsert;
    TKGridRangeEvent OnColsDelete;
    TKGridMovedEvent OnColumnMoved;
    // While it answers True, the user changes nothing through the grid: no cell editor opens, a column
    // dragged by its heading goes back to its place and Enter on the last row appends no row. Scrolling,
    // selecting and the program's own changes go on.
    std::function<bool()> ChangesLocked;

    // ---- grid <-> model ----
    // Rows and columns drawn by the headers: the first fixed row, every fixed column.
    int32_t HeaderRows() const { return FFixedRows > 0 ? 1 : 0; }
    int32_t HeaderCols() const { return FFixedCols; }
    // The model index of a grid cell drawn as a cell; invalid for header cells and outside the grid.
    QModelIndex ModelIndexOf(int32_t ACol, int32_t ARow) const;
    // The grid cell of a model index.
    void GridCellOf(const QModelIndex& Index, int32_t& ACol, int32_t& ARow) const;
    bool IsFixedCell(int32_t ACol, int32_t ARow) const { return ACol < FFixedCols || ARow < FFixedRows; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    using QTableView::edit;
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    friend class TKGridModel;
    friend class TKGridDelegate;

    void ApplyHeaders();
    // Gives the column room for a text TextWidth pixels wide. A wider column keeps its width, unless
    // MayNarrow and its width is still the one the last fitting gave it.
    void FitColTo(int32_t ACol, int TextWidth, bool MayNarrow);
    // Sets the width as the grid's own fitting.
    void SetFittedColWidth(int32_t ACol, int32_t Value);
    void ApplyColWidths();
    // The row header's width: the fixed columns' widths together.
    void ApplyHeaderColsWidth();
    void ApplyEditTriggers();
    void SectionMoved(int LogicalIndex, int OldVisual, int NewVisual);
    TKGridCol NewCol(int32_t Index) const;
    bool FocusInside(const QWidget* W) const;
    void HandleKey(QKeyEvent* Event);
    // Fires OnSelectionChange when the selection or the current cell changed since the flag was cleared.
    void SelectionChangeNotice();
    // A right press on a heading of Header.
    void HeaderRightPress(const QHeaderView& Header, const QMouseEvent& Event);
    bool Locked() const { return ChangesLocked && ChangesLocked(); }

    TKGridModel* FModel;
    std::vector<TKGridCol> FCols;
    int32_t FRowCount = 0;
    int32_t FFixedCols = 0;
    int32_t FFixedRows = 0;
    int32_t FDefaultColWidth = 64;
    int32_t FDefaultRowHeight = 21;
    uint32_t FOptions = goHorzLine | goVertLine | goRangeSelect;
    uint32_t FOptions2 = 0;
    QPointer<QWidget> FEditor;
    bool FSelectionChanged = false;  // set by the selection model, cleared when a mouse or key action begins
    bool FClicked = false;           // the view reported a click during the current mouse release
};

}  // namespace kx
