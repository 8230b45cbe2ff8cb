// The grid text export on a fake text source and on a real TKGrid, from one table of cases, byte for byte.

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GridText.h"
#include "core/Preferences.h"
#include "shell/KGrid.h"
#include "shell/tests/TextRecorder.h"

namespace kx {
namespace {

// Display text "d<col>.<row>", stored text "s<col>.<row>".
std::string Cell(int32_t Col, int32_t Row, bool ForDisplay)
{
    // Both the fake source and the real grid take their text from this function, so expected
    // output can be written by hand. For example, Cell(2, 3, true) gives "d2.3" and Cell(2, 3,
    // false) gives "s2.3".
    return (ForDisplay ? "d" : "s") + std::to_string(Col) + "." + std::to_string(Row);
}

// One test input. The same Shape builds both the FakeSource and the TKGrid, so any difference in
// the exported bytes comes from the grid and not from the input. Cols and Rows include the fixed
// ones.
struct Shape {
    int32_t Cols, Rows, FixedCols, FixedRows;
    // The selection is given as anchor column, anchor row, other column, other row. The cases
    // below bear this out: {3, 5, 2, 4} exports columns 2..3 and rows 4..5.
    TGridSelection Sel;
    bool Editing;
};

// Answers every TGridTextSource query straight from a Shape, so the export functions can run
// without any widget.
class FakeSource : public TGridTextSource {
public:
    explicit FakeSource(const Shape& S) : FShape(S) {}
    int32_t ColCount() const override { return FShape.Cols; }
    int32_t RowCount() const override { return FShape.Rows; }
    int32_t FixedCols() const override { return FShape.FixedCols; }
    int32_t FixedRows() const override { return FShape.FixedRows; }
    // The cell's text is appended to Out rather than returned, so the export builds one string
    // across all cells.
    void AppendCellText(int32_t ACol, int32_t ARow, bool ForDisplay, std::string& Out) const override
    {
        Out += Cell(ACol, ARow, ForDisplay);
    }
    TGridSelection Selection() const override { return FShape.Sel; }
    bool EditorMode() const override { return FShape.Editing; }

private:
    Shape FShape;
};

// Builds a TKGrid with the same counts, selection and editor state as the Shape. Its text callback
// gives the same Cell strings the FakeSource gives.
std::unique_ptr<TKGrid> MakeGrid(const Shape& S)
{
    auto grid = std::make_unique<TKGrid>();
    grid->SetFixedCols(S.FixedCols);
    grid->SetFixedRows(S.FixedRows);
    grid->SetColCount(S.Cols);
    grid->SetRowCount(S.Rows);
    grid->OnGetTextData = [](int32_t Col, int32_t Row, QString& Text, bool ForDisplay) {
        Text = QString::fromStdString(Cell(Col, Row, ForDisplay));
    };
    grid->SetSelection(S.Sel);
    // goEditing is switched on before the editor is opened. The EXPECT checks that the grid really
    // entered editor mode, so the editing cases cannot pass merely because the output is empty.
    if (S.Editing) {
        grid->SetOption(goEditing, true);
        grid->SetEditorMode(true);
        EXPECT_TRUE(grid->EditorMode());
    }
    return grid;
}

using Export = std::function<std::string(const TGridTextSource&)>;

// One row of the table. AsDisplayed is copied into the global CopyDataAsDisplayed before Run.
// Expected is the exact byte string both sources must give.
struct ExportCase {
    const char* Name;
    Shape S;
    bool AsDisplayed;
    Export Run;
    std::string Expected;
};

// These wrappers bring each export to one signature so the table can hold any of them. RowText
// captures Row by value. The cases show the format: cells are joined by tabs, each line ends in CR
// LF, and GridToText includes the fixed column and the fixed row.
const Export ToText = [](const TGridTextSource& G) { return GridToText(G); };
const Export SelectionText = [](const TGridTextSource& G) { return GridSelectionToText(G); };
const Export SelectedRows = [](const TGridTextSource& G) { return GridSelectedRowsToText(G); };
Export RowText(int32_t Row)
{
    return [Row](const TGridTextSource& G) { return GridRowToText(G, Row); };
}

// The selection exports leave out fixed cells and give "" when the selection holds no other cells.
// GridSelectedRowsToText needs whole rows. With 3 columns and 1 fixed, {2, 5, 1, 3} spans columns
// 1..2 and gives rows 3, 4 and 5 in ascending order. {2, 5, 2, 3} misses column 1 and gives "". An
// explicit false argument gives stored text even while CopyDataAsDisplayed is true. In editor mode
// every export gives "".
const ExportCase Cases[] = {
    {"headings first, every line ends in CR LF",
     {3, 2, 0, 1, {0, 1, 0, 1}, false}, true, ToText,
     "d0.0\td1.0\td2.0\r\nd0.1\td1.1\td2.1\r\n"},
    {"stored values when not copied as displayed",
     {3, 2, 0, 1, {0, 1, 0, 1}, false}, false, ToText,
     "s0.0\ts1.0\ts2.0\r\ns0.1\ts1.1\ts2.1\r\n"},
    {"fixed column and row included",
     {2, 2, 1, 1, {1, 1, 1, 1}, false}, true, ToText,
     "d0.0\td1.0\r\nd0.1\td1.1\r\n"},
    {"no fixed cells", {2, 1, 0, 0, {0, 0, 0, 0}, false}, true, ToText, "d0.0\td1.0\r\n"},
    {"one selected cell", {3, 4, 1, 1, {2, 3, 2, 3}, false}, true, SelectionText, "d2.3\r\n"},
    {"selection made upwards and leftwards",
     {4, 6, 1, 1, {3, 5, 2, 4}, false}, true, SelectionText, "d2.4\td3.4\r\nd2.5\td3.5\r\n"},
    {"only fixed rows", {3, 1, 1, 1, {1, 1, 1, 1}, false}, true, SelectionText, ""},
    {"only fixed columns", {1, 3, 1, 1, {1, 1, 1, 1}, false}, true, SelectionText, ""},
    {"row from the first non-fixed column", {3, 3, 1, 1, {1, 1, 1, 1}, false}, true, RowText(2),
     "d1.2\td2.2\r\n"},
    {"row without fixed columns", {2, 3, 0, 1, {0, 1, 0, 1}, false}, true, RowText(1), "d0.1\td1.1\r\n"},
    {"rows 5 up to 3 in the order 3, 4, 5",
     {3, 7, 1, 1, {2, 5, 1, 3}, false}, true, SelectedRows,
     "d1.3\td2.3\r\nd1.4\td2.4\r\nd1.5\td2.5\r\n"},
    {"no whole rows selected", {3, 7, 1, 1, {2, 5, 2, 3}, false}, true, SelectedRows, ""},
    {"stored rows asked for while copies follow the display",
     {3, 7, 1, 1, {2, 5, 1, 4}, false}, true,
     [](const TGridTextSource& G) { return GridSelectedRowsToText(G, false); }, "s1.4\ts2.4\r\ns1.5\ts2.5\r\n"},
    {"stored row asked for while copies follow the display", {3, 3, 1, 1, {1, 1, 1, 1}, false}, true,
     [](const TGridTextSource& G) { return GridRowToText(G, 2, false); }, "s1.2\ts2.2\r\n"},
    {"editing: no text", {3, 3, 1, 1, {1, 1, 1, 1}, true}, true, ToText, ""},
    {"editing: no selection text", {3, 3, 1, 1, {1, 1, 1, 1}, true}, true, SelectionText, ""},
    {"editing: no row text", {3, 3, 1, 1, {1, 1, 1, 1}, true}, true, RowText(1), ""},
    {"editing: no selected rows", {3, 3, 1, 1, {1, 1, 2, 1}, true}, true, SelectedRows, ""},
};

class GridTextExport : public ::testing::Test {
protected:
    // Resets the global after each test, so a case that sets it to false does not carry over into
    // later tests.
    ~GridTextExport() override { CopyDataAsDisplayed = true; }
};

TEST_F(GridTextExport, FakeSourceAndRealGridGiveTheSameBytes)
{
    // For each case, the fake source runs first and then a freshly built grid runs, against the
    // same Expected. Passing both shows the two give the same bytes. SCOPED_TRACE names the
    // failing case.
    for (const ExportCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        // The exports read this global, so it is set before both runs of the case.
        CopyDataAsDisplayed = c.AsDisplayed;
        EXPECT_EQ(c.Run(FakeSource(c.S)), c.Expected);
        // A new grid per case; it is destroyed at the end of the iteration, so no state passes
        // between cases.
        const std::unique_ptr<TKGrid> grid = MakeGrid(c.S);
        EXPECT_EQ(c.Run(*grid), c.Expected);
    }
}

TEST(KGridSelection, NothingSelectedGivesTheCurrentCellAndTheAnchorStaysWhereTheSelectionBegan)
{
    TKGrid grid;
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetColCount(4);
    grid.SetRowCount(8);
    // With nothing selected, the selection is just the current cell, anchor and other corner
    // alike.
    grid.FocusCell(2, 6);
    EXPECT_EQ(grid.Selection(), (TGridSelection{2, 6, 2, 6}));
    grid.SetSelection({3, 6, 1, 2});
    EXPECT_EQ(grid.Selection(), (TGridSelection{3, 6, 1, 2}));
    // Collapsing keeps the anchor (3, 6) and drops the other corner (1, 2).
    grid.CollapseSelection();
    EXPECT_EQ(grid.Selection(), (TGridSelection{3, 6, 3, 6}));
    // Fixed cells are never selected: the rectangle is clamped to the non-fixed ones.
    grid.SetSelection({0, 0, 2, 2});
    EXPECT_EQ(grid.Selection(), (TGridSelection{1, 1, 2, 2}));
}

TEST(KGridStructure, RowAndColumnChangesKeepGridIndicesAndReportThem)
{
    TKGrid grid;
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetColCount(3);
    grid.SetRowCount(4);
    std::vector<std::string> events;
    grid.OnRowsInsert = [&](int32_t At, int32_t N) { events.push_back("ri" + std::to_string(At) + "," + std::to_string(N)); };
    grid.OnRowsDelete = [&](int32_t At, int32_t N) { events.push_back("rd" + std::to_string(At) + "," + std::to_string(N)); };
    grid.OnColsInsert = [&](int32_t At, int32_t N) { events.push_back("ci" + std::to_string(At) + "," + std::to_string(N)); };
    grid.OnColsDelete = [&](int32_t At, int32_t N) { events.push_back("cd" + std::to_string(At) + "," + std::to_string(N)); };
    // RowCount includes the fixed row, so 4 rows plus 2 gives 6.
    grid.InsertRows(4, 2);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.model()->rowCount(), 5);  // the heading row is the header
    grid.DeleteRows(2, 10);                  // only what exists goes
    EXPECT_EQ(grid.RowCount(), 2);
    grid.DeleteRows(0, 1);                   // fixed rows cannot be deleted
    EXPECT_EQ(grid.RowCount(), 2);
    grid.SetColWidths(1, 50);
    grid.SetColWidths(2, 70);
    grid.Cols(2).FmtStr4FmtFlt = QStringLiteral("0.00");
    // The new column 1 gets the default format. The old column 1, of width 50, moves to index 2,
    // and the old column 2, of width 70 with "0.00", moves to 3.
    grid.InsertCols(1, 1);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.model()->columnCount(), 3);
    EXPECT_EQ(grid.Cols(1).FmtStr4FmtFlt, grid.DfltFmtStr4FmtFlt);
    EXPECT_EQ(grid.ColWidths(2), 50);
    // Exchanging two columns moves their widths and their formats together.
    grid.ExchangeCols(2, 3);
    EXPECT_EQ(grid.ColWidths(2), 70);
    EXPECT_EQ(grid.ColWidths(3), 50);
    EXPECT_EQ(grid.Cols(2).FmtStr4FmtFlt, QStringLiteral("0.00"));
    EXPECT_EQ(grid.Cols(2).InitialPos, 2);
    grid.DeleteCols(1, 1);
    EXPECT_EQ(grid.ColCount(), 3);
    // The notices report what actually changed. Deleting from row 2 in a 6-row grid removes 4
    // rows, so the notice is "rd2,4" and not 10. The refused delete of the fixed row adds no
    // event.
    EXPECT_EQ((std::vector<std::string>{"ri4,2", "rd2,4", "ci1,1", "cd1,1"}), events);
    // The fixed column's width is the vertical header's.
    grid.SetColWidths(0, 40);
    EXPECT_EQ(grid.verticalHeader()->width(), 40);
    EXPECT_EQ(grid.ColWidths(0), 40);
}

TEST(KGridEditing, TheEditorStartsWithTheStoredTextAndHandsItBack)
{
    TKGrid grid;
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetOption(goEditing, true);
    grid.OnGetTextData = [](int32_t Col, int32_t Row, QString& Text, bool ForDisplay) {
        Text = QString::fromStdString(Cell(Col, Row, ForDisplay));
    };
    std::vector<std::string> events;
    QString handedBack;
    // The callback leaves the editor pointer untouched, and the grid still opens a QLineEdit, as
    // the next assertions check.
    grid.OnEditorCreate = [&](int32_t Col, int32_t Row, QWidget*&) {
        events.push_back("create " + std::to_string(Col) + "." + std::to_string(Row));
    };
    grid.OnEditorDataToGrid = [&](QWidget* Editor, int32_t, int32_t, bool&) {
        handedBack = qobject_cast<QLineEdit*>(Editor)->text();
    };
    grid.OnEditorDestroy = [&](QWidget*, int32_t, int32_t) { events.push_back("destroy"); };
    // Chooses the cell the editor opens on: column 2, row 1.
    grid.FocusCell(2, 1);
    grid.SetEditorMode(true);
    ASSERT_TRUE(grid.EditorMode());
    auto* line = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_NE(line, nullptr);
    // The editor starts with the stored text ("s") and not the displayed text ("d").
    EXPECT_EQ(line->text(), QStringLiteral("s2.1"));
    line->setText(QStringLiteral("42"));
    // Leaving editor mode hands the editor's text to OnEditorDataToGrid before OnEditorDestroy
    // runs, as the event order checked below shows.
    grid.SetEditorMode(false);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(handedBack, QStringLiteral("42"));
    EXPECT_EQ((std::vector<std::string>{"create 2.1", "destroy"}), events);
}

// Every fixed column stays where it is while the grid scrolls sideways, and none can be selected.
TEST(KGridFixedColumns, StayInPlaceWhileTheGridScrollsSideways)
{
    TKGrid grid;
    grid.SetFixedCols(2);
    grid.SetFixedRows(1);
    grid.SetColCount(12);
    grid.SetRowCount(6);
    grid.OnGetTextData = [](int32_t Col, int32_t Row, QString& Text, bool) {
        Text = QStringLiteral("c%1r%2").arg(Col).arg(Row);
    };
    grid.SetColWidths(0, 40);
    grid.SetColWidths(1, 60);
    for (int32_t c = 2; c < 12; ++c) grid.SetColWidths(c, 150);
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The two fixed columns, 40 and 60 wide, are drawn in the vertical header, so its width is
    // their sum.
    EXPECT_EQ(grid.verticalHeader()->width(), 100);
    // The on-screen width of the fixed strip, including the left frame. Everything right of it in
    // the 400-pixel window is data cells.
    const int strip = grid.frameWidth() + 100;
    // Above the horizontal scroll bar, which spans the whole width.
    const int height = grid.viewport()->geometry().bottom();
    const auto picture = [&](int Left, int Width) { return grid.grab(QRect(Left, 0, Width, height)).toImage(); };
    const QImage fixedBefore = picture(0, strip);
    const QImage dataBefore = picture(strip, 400 - strip);
    QScrollBar* bar = grid.horizontalScrollBar();
    // Ten data columns of 150 pixels (1500 in all) cannot fit in 400 pixels, so the bar must have
    // room to scroll.
    ASSERT_GT(bar->maximum(), 0);
    // Scrolls fully right. The fixed strip must look identical pixel for pixel, while the data
    // area must change.
    bar->setValue(bar->maximum());
    EXPECT_EQ(picture(0, strip), fixedBefore);
    EXPECT_NE(picture(strip, 400 - strip), dataBefore);

    // Column 0 is fixed, so the rectangle is clamped to column 2, the first non-fixed column. Row
    // 1 is already non-fixed and stays.
    grid.SetSelection({0, 1, 11, 3});
    EXPECT_EQ(grid.Selection(), (TGridSelection{2, 1, 11, 3}));
}

// A left-button drag from From to To on W (a click where they are the same), through the test's mouse.
void Drag(QWidget* W, QPoint From, QPoint To, Qt::KeyboardModifiers Modifiers = {})
{
    QTest::mousePress(W, Qt::LeftButton, Modifiers, From);
    // For a click, no move event is sent, so the press and release land on the same point.
    if (To != From) QTest::mouseMove(W, To);
    QTest::mouseRelease(W, Qt::LeftButton, Modifiers, To);
}

// A click on a fixed cell selects its row, a drag over them the rows, Shift+click extends; each fires the
// fixed-cell notice with the grid column under the press and the row it ended on. A drag over the cells and
// a selection made with the keys fire the selection notice; a plain click fires the click notices instead.
TEST(KGridFixedColumns, ClicksAndDragsSelectRowsAndEachSelectionChangeIsReported)
{
    TKGrid grid;
    grid.SetFixedCols(2);
    grid.SetFixedRows(1);
    grid.SetColCount(4);
    grid.SetRowCount(9);
    grid.SetColWidths(0, 40);
    grid.SetColWidths(1, 60);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    std::vector<std::string> events;
    grid.OnMouseClickCellFixed = [&](int32_t Col, int32_t Row) {
        events.push_back("fixed " + std::to_string(Col) + "." + std::to_string(Row));
    };
    grid.OnMouseClickCell = [&](int32_t Col, int32_t Row) {
        events.push_back("cell " + std::to_string(Col) + "." + std::to_string(Row));
    };
    grid.OnSelectionChange = [&] { events.push_back("selection"); };
    QHeaderView* rows = grid.verticalHeader();
    const auto rowAt = [&](int32_t Row, int X) {
        // Header sections count model rows, and grid row 0 is the horizontal header, so grid row
        // Row is section Row - 1. The y coordinate is the middle of that section.
        return QPoint(X, rows->sectionViewportPosition(Row - 1) + rows->sectionSize(Row - 1) / 2);
    };
    // The centre of the cell on screen, taken from the grid's model index for that column and row.
    const auto cellAt = [&](int32_t Col, int32_t Row) { return grid.visualRect(grid.ModelIndexOf(Col, Row)).center(); };

    // x = 50 falls in the second fixed column (pixels 40..100), so the notice gives column 1. The
    // row becomes selected from the last column (3) to the first non-fixed column (2).
    Drag(rows->viewport(), rowAt(3, 50), rowAt(3, 50));
    EXPECT_EQ(grid.Selection(), (TGridSelection{3, 3, 2, 3}));
    // At x = 10 the press is on column 0. The notice reports the row the drag ended on, 5, and the
    // anchor stays at row 3.
    Drag(rows->viewport(), rowAt(3, 10), rowAt(5, 10));
    EXPECT_EQ(grid.Selection(), (TGridSelection{3, 3, 2, 5}));
    // Shift+click extends from the anchor row 3 to row 7.
    Drag(rows->viewport(), rowAt(7, 10), rowAt(7, 10), Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection(), (TGridSelection{3, 3, 2, 7}));
    // Selecting rows through the fixed cells fires only the fixed-cell notice and no selection
    // notice.
    EXPECT_EQ(events, (std::vector<std::string>{"fixed 1.3", "fixed 0.5", "fixed 0.7"}));

    events.clear();
    // The plain click fires the cell notice. The drag that follows fires one selection notice.
    Drag(grid.viewport(), cellAt(2, 2), cellAt(2, 2));
    Drag(grid.viewport(), cellAt(2, 2), cellAt(3, 4));
    EXPECT_EQ(grid.Selection(), (TGridSelection{2, 2, 3, 4}));
    grid.setFocus();
    // Shift+Down moves the other corner from row 4 to row 5 and fires the second selection notice.
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection(), (TGridSelection{2, 2, 3, 5}));
    QTest::keyClick(&grid, Qt::Key_F2);  // changes nothing
    EXPECT_EQ(events, (std::vector<std::string>{"cell 2.2", "selection", "selection"}));
}

// What a cell draws of its text: all of it while it fits; too wide for a single line, its beginning and an
// ellipsis; a word-wrapped cell wraps instead.
TEST(KGridDrawing, ATextWiderThanItsCellKeepsItsBeginningAndEndsInAnEllipsis)
{
    // fitted is the exact width of the narrow text. The wide text must be wider than it, or the
    // "too wide" cases would test nothing.
    const QFontMetrics metrics(QApplication::font());
    const QString narrow = QStringLiteral("2.240E+0002");
    const QString wide = QStringLiteral("-1.066E+0003");
    const int fitted = metrics.horizontalAdvance(narrow);
    ASSERT_GT(metrics.horizontalAdvance(wide), fitted);
    struct Case {
        const char* Name;
        QString Text;
        int Width;
        uint32_t Attributes;
        bool Whole;
    };
    // A width equal to the text's advance still counts as fitting. Without taEndEllipsis the cut
    // is the same as with it. A word-wrapped cell returns the whole text for wrapping.
    const Case cases[] = {
        {"fits exactly", narrow, fitted, 0, true},
        {"fits with room", wide, 2 * fitted, 0, true},
        {"empty", QString(), 0, 0, true},
        {"too wide", wide, fitted, 0, false},
        {"too wide, ellipsis asked for", wide, fitted, taEndEllipsis, false},
        {"word-wrapped", wide, fitted, taWordBreak, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString drawn = TKGrid::CellDrawText(metrics, c.Text, c.Width, c.Attributes);
        if (c.Whole) {
            EXPECT_EQ(drawn, c.Text);
        } else {
            // A cut text must keep its beginning, here including the minus sign, end in U+2026 and
            // fit within the width.
            EXPECT_TRUE(drawn.startsWith(QStringLiteral("-1.0"))) << drawn.toStdString();
            EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
            EXPECT_LE(metrics.horizontalAdvance(drawn), c.Width);
        }
    }
}

// What the grid measures and draws of a text is cut after MaxDrawnTextLength characters, never inside a
// surrogate pair; shorter texts are left whole.
TEST(KGridDrawing, DrawnTextsEndAfterMaxDrawnTextLengthCharacters)
{
    constexpr int Max = TKGrid::MaxDrawnTextLength;
    const QString ellipsis(QChar(0x2026));
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    // Length is counted in UTF-16 units. With Max - 1 letters, the pair would take units Max - 1
    // and Max, so it is dropped whole rather than split. With Max - 2 letters, the pair ends
    // exactly at Max and is kept.
    const struct {
        const char* Name;
        QString Text;
        QString Drawn;
    } cases[] = {
        {"short", QStringLiteral("abc"), QStringLiteral("abc")},
        {"at the limit", QString(Max, QLatin1Char('a')), QString(Max, QLatin1Char('a'))},
        {"one more", QString(Max + 1, QLatin1Char('a')), QString(Max, QLatin1Char('a')) + ellipsis},
        {"pair across the limit", QString(Max - 1, QLatin1Char('a')) + face + QStringLiteral("b"),
         QString(Max - 1, QLatin1Char('a')) + ellipsis},
        {"pair before the limit", QString(Max - 2, QLatin1Char('a')) + face + QStringLiteral("bc"),
         QString(Max - 2, QLatin1Char('a')) + face + ellipsis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TKGrid::DrawnText(c.Text), c.Drawn);
    }
}

// A text of a million characters (a column name read whole from a file) is measured and drawn as its
// first characters and an ellipsis, in the cells and in both headers; the editor still gets all of it.
TEST(KGridDrawing, AMillionCharacterTextIsMeasuredAndDrawnOnlyToItsBeginning)
{
    const QString huge(1000000, QLatin1Char('W'));
    const QString shown = TKGrid::DrawnText(huge);
    TKGrid grid;
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetDfltTextAttributes(taWordBreak);
    grid.OnGetTextData = [&huge](int32_t, int32_t, QString& Text, bool) { Text = huge; };
    const QFontMetrics metrics(grid.font());
    // The fitted width is the width of the shortened text plus padding on both sides plus one.
    // This shows that AutoSizeCol and WidenColFor measure DrawnText and not the million
    // characters.
    const int32_t fitted = metrics.horizontalAdvance(shown) + 2 * grid.DfltHPadding + 1;
    grid.AutoSizeCol(1);
    EXPECT_EQ(grid.ColWidths(1), fitted);
    grid.WidenColFor(0, huge);
    EXPECT_EQ(grid.ColWidths(0), fitted);
    grid.SetColWidths(1, 100);  // wrapped, at most a character a line
    // Each wrapped line holds at least one of the at most MaxDrawnTextLength characters, and lines
    // are metrics.height() + 1 high. The bound allows one line more.
    EXPECT_LE(grid.MeasureRowHeight(1), (TKGrid::MaxDrawnTextLength + 1) * (metrics.height() + 1));
    // Both headers and the cell's display role give the shortened text.
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), shown);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical).toString(), shown);
    EXPECT_EQ(grid.model()->data(grid.ModelIndexOf(1, 1)).toString(), shown);
    // The edit role still gives the full text, so the editor receives all of it.
    EXPECT_EQ(grid.model()->data(grid.ModelIndexOf(1, 1), Qt::EditRole).toString(), huge);
    // Even with a width of 1 << 20 and word wrap, the drawn text is the shortened one.
    EXPECT_EQ(TKGrid::CellDrawText(metrics, huge, 1 << 20, taWordBreak), shown);
}

// A right-aligned cell fitted to "2.240E+0002" that then holds "-1.066E+0003" (a fit's new parameter value)
// shows the minus sign.
TEST(KGridDrawing, ARightAlignedCellFittedToANarrowerValueShowsTheNewValuesSign)
{
    TKGrid grid;
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.DfltHAlign = TKHAlign::halRight;
    QString value = QStringLiteral("2.240E+0002");
    grid.OnGetTextData = [&](int32_t Col, int32_t Row, QString& Text, bool) {
        // Row 0 holds the header texts and column 0 holds "1". Only the data cell (1, 1) reads
        // value, so it can change after the column is sized.
        Text = Row == 0 ? QStringLiteral("A1") : Col == 0 ? QStringLiteral("1") : value;
    };
    grid.resize(300, 120);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The column is fitted to "2.240E+0002". The wider value set next overflows it without the
    // column being resized.
    grid.AutoSizeCol(1);
    value = QStringLiteral("-1.066E+0003");
    testing::TextRecorder recorder(grid.viewport()->size(), grid.viewport()->logicalDpiY());
    grid.viewport()->render(&recorder);
    // As the test uses the recorder, Texts() lists the strings drawn during the render. Only the
    // new value contains "1.0", so the filter must leave exactly one entry.
    const QStringList drawn = recorder.Texts().filter(QStringLiteral("1.0"));
    ASSERT_EQ(drawn.size(), 1) << recorder.Texts().join(QLatin1Char('|')).toStdString();
    // The text keeps its beginning, including the minus sign, and the ellipsis sits at its end,
    // even though the cell is right-aligned.
    EXPECT_TRUE(drawn[0].startsWith(QStringLiteral("-1.0"))) << drawn[0].toStdString();
    EXPECT_TRUE(drawn[0].endsWith(QChar(0x2026))) << drawn[0].toStdString();
}

}  // namespace
}  // namespace kx
