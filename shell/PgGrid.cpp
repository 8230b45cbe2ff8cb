/*
 * The grid pages, built on TPgPrnForm. TPg1Grid hosts one grid, Grid2, in the page layout, and
 * TPg2Grid puts a second grid, Grid1, above it in a vertical splitter. The constructors connect
 * grid events to menu refreshes and the page's data events (copy, print to clipboard, save as,
 * display update) to the grid-to-text helpers. HandleKxMsg sends edit commands to the cell
 * editor's line edit while the editor has focus, and otherwise to the grid selection. TPg2Grid
 * handles select all and unselect all itself and passes every other message to TPg1Grid. Menu
 * refreshes send QVRM_UPDATEMENU to the main window before the page's own UpdateMenu.
 */
#include "shell/PgGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include <exception>

#include "core/AtomicFile.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/ClipboardState.h"
#include "shell/FileDialogs.h"
#include "shell/GridColumnSettings.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainFormState.h"
#include "shell/MessageBoxes.h"

namespace kx {

namespace {

inline constexpr const char* rscfileext_txt = ".txt";
// Each mask is a description|pattern pair; FormCreate joins the three with rscfilefilterseparator
// into one filter string, with text first.
inline constexpr const char* rscfilefiltermask_txt = "Text (*.txt)|*.txt";
inline constexpr const char* rscfilefilterseparator = "|";
inline constexpr const char* rscfilefiltermask_tdf = "Tab delimited (*.tdf)|*.tdf";
inline constexpr const char* rscfilefiltermask_all = "All files(*.*)|*.*";
inline constexpr const char* rscsaveformsdataas = "Save Form's Data As:";

// The grid's design: five columns of width 64 and five rows of height 21, one fixed row and column.
void DesignGrid(TKGrid& Grid)
{
    Grid.SetDefaultColWidth(64);
    Grid.SetDefaultRowHeight(21);
    Grid.SetFixedCols(1);
    Grid.SetFixedRows(1);
    Grid.SetColCount(5);
    Grid.SetRowCount(5);
    Grid.DfltHAlign = TKHAlign::halLeft;
    Grid.DfltVAlign = TKVAlign::valTop;
}

// The line edit inside a cell editor, or nullptr.
QLineEdit* EditorLine(const TKGrid& Grid)
{
    QWidget* editor = Grid.Editor();
    if (editor == nullptr) return nullptr;
    // The editor is either the line edit itself or a widget containing one; findChild returns the
    // first QLineEdit it finds among the descendants.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line;
    return editor->findChild<QLineEdit*>();
}

}  // namespace

// One hook for the whole process, created empty on the first call; the QVRM_EDITPROPERTIES handler
// calls it only once it is assigned.
std::function<bool(TKGrid& Grid)>& ShowTextPropertiesDlgHook()
{
    static std::function<bool(TKGrid& Grid)> hook;
    return hook;
}

void SetClipboardText(const std::string& Text)
{
    QApplication::clipboard()->setText(QString::fromStdString(Text));
}

void GridSelectionToClipboard(const TKGrid& Grid)
{
    SetClipboardText(GridSelectionToText(Grid));
}

// ---- TPg1Grid ----

TPg1Grid::TPg1Grid(TFormSheet* Sheet, void* TransferRec) : TPgPrnForm(Sheet, TransferRec), Grid2(new TKGrid(this))
{
    setWindowTitle(QStringLiteral("Grid1Wndw"));
    Grid2->setObjectName(QStringLiteral("Grid2"));
    // The design runs before PrepareGrid, and the grid takes all spare height of the page layout
    // (stretch 1).
    DesignGrid(*Grid2);
    PageLayout()->addWidget(Grid2, 1);
    PrepareGrid(*Grid2);
    // A click on a cell refreshes both the main window's commands and the page's own.
    Grid2->OnMouseClickCell = [this](int32_t, int32_t) { MenuNotice(); };
    // A selection dragged over the cells or made with the keys updates the commands as a click does.
    Grid2->OnSelectionChange = [this] { MenuNoticeHoldingInput(); };
    // Copy and print to clipboard both put the whole of Grid2's text on the clipboard.
    OnFormDataCpyToClpbrd = [this] { FormFormDataCpyToClpbrd(); };
    OnFormPrintToClpbrd = [this] { FormFormDataCpyToClpbrd(); };
    OnFormDataSaveAs = [this] { FormFormDataSaveAs(); };
    OnUpdateFormDisplay = [this] { FormUpdateFormDisplay(); };
}

void TPg1Grid::PrepareGrid(TKGrid& Grid)
{
    // The handlers capture the grid by pointer. CellText is static, so OnDrawCell always paints
    // the display form of the text through the grid's default drawing.
    TKGrid* grid = &Grid;
    Grid.OnDrawCell = [grid](QPainter& Painter, int32_t Col, int32_t Row, const QRect& R, TKGridDrawState State) {
        grid->DefaultDrawCell(Painter, Col, Row, R, State, CellText(*grid, Col, Row, true));
    };
    // The editor starts with the stored value; the grid itself assigns nothing.
    Grid.OnEditorDataFromGrid = [grid](QWidget* Editor, int32_t Col, int32_t Row, bool& AssignText) {
        // The editor receives the stored form (ForDisplay false), not the formatted display text;
        // AssignText false stops the grid from overwriting it.
        if (auto* line = qobject_cast<QLineEdit*>(Editor)) line->setText(CellText(*grid, Col, Row, false));
        AssignText = false;
    };
    Grid.OnEnter = [this] {
        update();
        SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
    };
}

void TPg1Grid::FormCreate()
{
    // The base class's creation runs first, then the grid starts out of editing mode.
    TPgPrnForm::FormCreate();
    Grid2->SetEditorMode(false);
    FormDataFileNameExt = QString::fromLatin1(rscfileext_txt);
    // The Dflt copies keep the starting values. FormFormDataSaveAs offers FormDataFileNameExtDflt
    // as the default extension even after a save has changed FormDataFileNameExt.
    FormDataFileNameExtDflt = FormDataFileNameExt;
    FormDataFileNameFilterMask = QString::fromLatin1(rscfilefiltermask_txt) + rscfilefilterseparator +
                                 rscfilefiltermask_tdf + rscfilefilterseparator + rscfilefiltermask_all;
    FormDataFileNameFilterMaskDflt = FormDataFileNameFilterMask;
}

QString TPg1Grid::CellText(const TKGrid& Grid, int32_t Col, int32_t Row, bool ForDisplay)
{
    return Grid.GetCellText(Col, Row, ForDisplay);
}

void TPg1Grid::showEvent(QShowEvent* Event)
{
    TPgPrnForm::showEvent(Event);
    // Only program-made shows run FormShow; a spontaneous show (sent by the window system) does
    // not.
    if (!Event->spontaneous()) FormShow();
}

void TPg1Grid::FormShow()
{
    // Focus goes to the first cell that is not fixed; with one fixed row and column that is cell
    // (1,1).
    for (TKGrid* grid : Grids()) grid->FocusCell(grid->FixedCols(), grid->FixedRows());
}

void TPg1Grid::FormFormDataCpyToClpbrd()
{
    SetClipboardText(GridToText(*Grid2));
}

void TPg1Grid::SaveTextAs(const std::function<std::string()>& Text, const QString& DefaultExt)
{
    // Nothing is saved while any grid has its cell editor open.
    for (TKGrid* grid : Grids())
        if (grid->EditorMode()) return;
    QString fileName = FormDataFileName;
    // On cancel the method returns, leaving the path, name and extension as they were.
    if (!SaveAsFileDlg(QString::fromLatin1(rscsaveformsdataas), FormDataFileNameFilterMask, AppFormDataPath,
                       DefaultExt, fileName))
        return;
    const QFileInfo info(fileName);
    // Example: "/d/out.tdf" gives path "/d/", name "out.tdf" and extension ".tdf"; a name with no
    // suffix gives an empty extension.
    AppFormDataPath = info.absolutePath() + QLatin1Char('/');
    FormDataFileName = info.fileName();
    FormDataFileNameExt = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    try {
        // Text is called only once a file has been chosen, so no text is built when the dialog is
        // cancelled.
        WriteFileAtomically(fileName.toStdString(), Text());
    } catch (const std::exception& e) {
        // The previous file is untouched: the text went to a temporary file that never replaced it.
        qvrErrorMsg(QString::fromStdString(e.what()));
    }
}

void TPg1Grid::FormFormDataSaveAs()
{
    SaveTextAs([this] { return GridToText(*Grid2); }, FormDataFileNameExtDflt);
}

void TPg1Grid::FormFormPrint()
{
    PrintGrid(*Grid2);
}

void TPg1Grid::PrintGrid(TKGrid& /*Grid*/) {}

void TPg1Grid::FormFormSettingsRead()
{
    // Base settings are read first; when EnsureIniFile fails, the column settings of every grid
    // are skipped.
    TPgPrnForm::FormFormSettingsRead();
    if (!EnsureIniFile(IniFile, IniFileName)) return;
    for (TKGrid* grid : Grids()) ReadGridColumnSettings(IniFile, IniFileName, SettingsSection, grid);
}

void TPg1Grid::FormFormSettingsSave()
{
    TPgPrnForm::FormFormSettingsSave();
    if (!EnsureIniFile(IniFile, IniFileName)) return;
    for (TKGrid* grid : Grids()) WriteGridColumnSettings(IniFile, IniFileName, SettingsSection, grid, false);
}

void ApplyGridLook(TKGrid& Grid)
{
    Grid.SetLineColor(GridLinesClr);
    Grid.SetOption(goHorzLine, GridLinesHorizontalShow);
    Grid.SetOption(goVertLine, GridLinesVerticalShow);
    // The alternate colours are copied only when the option is on; when it is off the colours are
    // left as they were, and SetOption2 switches the alternation off.
    if (AlternateRowClrs) {
        Grid.AlternateColor1 = AlternateRowClr1;
        Grid.AlternateColor2 = AlternateRowClr2;
    }
    Grid.SetOption2(go2ColorAlternateRows, AlternateRowClrs);
}

void TPg1Grid::ApplyGridDisplay(TKGrid& Grid)
{
    // A default-constructed QFont puts the grid back on the application's font.
    Grid.setFont(QFont());
    ApplyGridLook(Grid);
    // Columns are sized before rows, so row heights are measured with the new column widths.
    GridAutoSizeCols(Grid);
    GridAutoSizeRows(Grid);
}

void TPg1Grid::FormUpdateFormDisplay()
{
    ApplyGridDisplay(*Grid2);
    MenuNotice();
}

void TPg1Grid::MenuNotice()
{
    // The main window's update has run when the send returns: the page's own update comes after it.
    SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
    UpdateMenu();
}

void TPg1Grid::MenuNoticeHoldingInput()
{
    // While the guard exists, user input is held back, so drag and key events cannot reach the
    // grid during the refresh.
    const shell::UserInputExcluded noInput;
    MenuNotice();
}

void TPg1Grid::GridAutoSizeCols(TKGrid& Grid)
{
    // Pending events are processed before and after the sizing; the hourglass cursor shows only
    // during the measuring itself.
    shell::AppProcessMessages();
    {
        HourglassCursor hourglass;
        if (Grid.RowCount() > AutoAdjRowCount) {
            // Too many rows to measure: the columns make room for any number their formats write, and the
            // heading row is fitted to the widths they then have.
            Grid.WidenColsForNumbers();
            if (Grid.RowCount() > 0) Grid.SetDefaultRowHeight(Grid.MeasureRowHeight(0));
        } else {
            // Every column is sized, the fixed ones included.
            for (int32_t col = 0; col < Grid.ColCount(); ++col) Grid.AutoSizeCol(col);
        }
    }
    shell::AppProcessMessages();
}

void TPg1Grid::GridAutoSizeRows(TKGrid& Grid)
{
    // Above AutoAdjRowCount rows, the row heights are left as they are.
    if (Grid.RowCount() > AutoAdjRowCount) return;
    shell::AppProcessMessages();
    for (int32_t row = 0; row < Grid.RowCount(); ++row) Grid.AutoSizeRow(row);
    Grid.viewport()->update();
    shell::AppProcessMessages();
}

void TPg1Grid::DeleteSelectedRows(TKGrid& Grid)
{
    if (GridWholeRowsSelected(Grid)) {
        const TGridSelection sel = Grid.Selection();
        // Example: a selection of rows 3 to 5 deletes 3 rows starting at row 3. Without a
        // whole-row selection nothing is deleted, but the contents are still updated.
        Grid.DeleteRows(sel.Top(), sel.Bottom() - sel.Top() + 1);
    }
    UpdateFormContents();
}

void TPg1Grid::PasteFromClipboard(TKGrid& /*Grid*/)
{
    UpdateFormContents();
}

void TPg1Grid::EditorMenuRules()
{
    // Outside preview mode and with the editor focused, these rules replace the base class's
    // command states: copy, cut and delete need selected text, and paste needs text on the
    // clipboard.
    if (PreviewMode() || !Grid2->EditorFocused()) return;
    QLineEdit* line = EditorLine(*Grid2);
    const bool selected = line != nullptr && line->hasSelectedText();
    for (int32_t id : {QVRM_EDITCOPY, QVRM_EDITCUT, QVRM_EDITDELETE}) EnableMainCommand(id, selected);
    EnableMainCommand(QVRM_EDITPASTE, shell::ClipboardHoldsText());
}

void TPg1Grid::FormUpdateMenu()
{
    TPgPrnForm::FormUpdateMenu();
    EditorMenuRules();
}

bool TPg1Grid::HandleKxMsg(KxMsgEvent& Msg)
{
    // Decided once, before the switch: without a line edit in the focused editor, the commands
    // take the grid path.
    QLineEdit* editor = Grid2->EditorFocused() ? EditorLine(*Grid2) : nullptr;
    switch (Msg.Msg) {
        case QVRM_EDITCOPY:
            if (editor != nullptr) {
                editor->copy();
            } else {
                GridSelectionToClipboard(*Grid2);
                // After copying, the selection shrinks back to a single cell.
                Grid2->CollapseSelection();
            }
            UpdateFormContents();
            return true;
        case QVRM_EDITCUT:
            if (editor != nullptr) {
                editor->cut();
            } else if (GridWholeRowsSelected(*Grid2)) {
                SetClipboardText(GridSelectedRowsToText(*Grid2));
                DeleteSelectedRows(*Grid2);
            }
            return true;
        case QVRM_EDITDELETE:
            // In the editor, delete is done with cut, so the removed text also lands on the
            // clipboard.
            if (editor != nullptr) editor->cut();
            return true;
        case QVRM_EDITPASTE:
            if (editor != nullptr) {
                editor->paste();
            } else {
                PasteFromClipboard(*Grid2);
                ContentsPending = true;
            }
            return true;
        case QVRM_EDITPROPERTIES:
            if (ShowTextPropertiesDlgHook() && ShowTextPropertiesDlgHook()(*Grid2)) {
                ContentsPending = true;
                UpdateForm();
            }
            return true;
        case QVRM_EDITSELECTALL:
        case QVRM_EDITUNSELECTALL:
            // With no rows below the fixed ones (for example RowCount 1 and FixedRows 1), both
            // commands do nothing.
            if (Grid2->RowCount() <= Grid2->FixedRows()) return true;
            if (Msg.Msg == QVRM_EDITSELECTALL)
                Grid2->SetSelection({Grid2->FixedCols(), Grid2->FixedRows(), Grid2->ColCount() - 1,
                                     Grid2->RowCount() - 1});
            else
                Grid2->CollapseSelection();
            UpdateFormDisplay();
            MenuNotice();
            return true;
        case QVRM_EDITCOLDELETE:
        case QVRM_EDITCOLINSERT:
        case QVRM_EDITDATASORT:
        // These commands are answered here without any action, so they never reach the base class.
        case QVRM_EDITROWDELETE: return true;
        default: return TPgPrnForm::HandleKxMsg(Msg);
    }
}

// ---- TPg2Grid ----

TPg2Grid::TPg2Grid(TFormSheet* Sheet, void* TransferRec)
    : TPg1Grid(Sheet, TransferRec), Grid1(new TKGrid), Splitter1(new QSplitter(Qt::Vertical, this))
{
    setWindowTitle(QStringLiteral("Pg2Grid"));
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither pane can be dragged down to nothing; with its stretch factor of 0, Grid1 keeps its
    // height on resize while Grid2 takes the rest, starting from 202 and 262.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setHandleWidth(5);
    Splitter1->setOpaqueResize(true);
    // Grid2 moves from the page's layout into the splitter, under Grid1.
    PageLayout()->removeWidget(Grid2);
    // Grid1 was made without a parent; adding it to the splitter gives it one.
    Splitter1->addWidget(Grid1);
    Splitter1->addWidget(Grid2);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({202, 262});
    PageLayout()->addWidget(Splitter1, 1);

    Grid1->setFrameShape(QFrame::NoFrame);
    Grid1->SetDefaultColWidth(64);
    Grid1->SetDefaultRowHeight(28);
    Grid1->SetColCount(2);
    // Column 1 starts 435 wide and, being the last column, stretches to the grid's width; word
    // breaking lets long text wrap inside the cells.
    Grid1->SetColWidths(1, 435);
    Grid1->SetStretchLastCol(true);
    Grid1->SetDfltTextAttributes(taWordBreak);
    Grid1->FixedColor = clScrollBar;
    Grid2->SelectedColor = clBtnFace;
    PrepareGrid(*Grid1);
    Grid1->OnClick = [this] { SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0); };
    // Both grids share one click handler, which only refreshes the main window's commands.
    Grid2->OnClick = Grid1->OnClick;
    Grid1->OnMouseClickCell = [this](int32_t, int32_t) { SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0); };
    // Leaving Grid1 closes its editor.
    Grid1->OnExit = [this] { Grid1->SetEditorMode(false); };
    OnFormDataCpyToClpbrd = [this] { SetClipboardText(PageText()); };
    OnFormPrintToClpbrd = OnFormDataCpyToClpbrd;
    // Unlike TPg1Grid, no default extension is offered.
    OnFormDataSaveAs = [this] { SaveTextAs([this] { return PageText(); }, QString()); };
    OnFormPrint = [this] {
        PrintGrid(*Grid1);
        PrintGrid(*Grid2);
    };
}

void TPg2Grid::FormCreate()
{
    TPg1Grid::FormCreate();
    Grid1->SetEditorMode(false);
}

std::string TPg2Grid::PageText() const
{
    // The page text is Grid1's text, a CRLF, then Grid2's text.
    return GridToText(*Grid1) + "\r\n" + GridToText(*Grid2);
}

void TPg2Grid::FormUpdateFormDisplay()
{
    // Grid1 is refreshed first; the base then refreshes Grid2 and runs MenuNotice.
    ApplyGridDisplay(*Grid1);
    TPg1Grid::FormUpdateFormDisplay();
}

void TPg2Grid::FormUpdateMenu()
{
    TPg1Grid::FormUpdateMenu();
    // These run after the editor rules, so on this page copy, select all and unselect all are
    // always disabled, even when text is selected.
    for (int32_t id : {QVRM_EDITCOPY, QVRM_EDITSELECTALL, QVRM_EDITUNSELECTALL}) EnableMainCommand(id, false);
}

bool TPg2Grid::HandleKxMsg(KxMsgEvent& Msg)
{
    // Null when the focus is not on a grid itself, for example in a cell editor.
    auto* active = qobject_cast<TKGrid*>(focusWidget());
    switch (Msg.Msg) {
        case QVRM_EDITSELECTALL:
            // Select all changes no selection here; it only refreshes the commands, and only when
            // the focused grid has a row or column beyond the fixed ones.
            if (active != nullptr &&
                (active->RowCount() > active->FixedRows() || active->ColCount() > active->FixedCols()))
                SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
            return true;
        case QVRM_EDITUNSELECTALL:
            if (active != nullptr) SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
            return true;
        default: return TPg1Grid::HandleKxMsg(Msg);
    }
}

}  // namespace kx
