#include "windows/PgData.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

#include "core/AnalysisState.h"
#include "core/DataFileCommands.h"
#include "core/DataSort.h"
#include "core/DataStore.h"
#include "core/FormatFloat.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/WindowMessages.h"
#include "shell/ClipboardState.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainFormState.h"
#include "shell/QvrEditNum.h"
#include "shell/Responders.h"
#include "windows/DataDialogs.h"
#include "windows/logic/DataPageRules.h"

namespace kx {

namespace {

QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

// Runs Finish when the scope ends, also when an exception passes.
template <typename F>
class Finally {
public:
    explicit Finally(F Finish) : FFinish(std::move(Finish)) {}
    ~Finally() { FFinish(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F FFinish;
};

}  // namespace

TPgData::TPgData(TFormSheet* Sheet, void* TransferRec) : TPg1Grid(Sheet, TransferRec)
{
    setWindowTitle(QStringLiteral("DataWndw"));
    HelpContext = 30215;
    Grid2->SetOptions(goHorzLine | goVertLine | goEditing | goRangeSelect | goColMoving);
    Grid2->DfltHAlign = TKHAlign::halRight;
    Grid2->SetDefaultColWidth(96);
    Grid2->OnGetTextData = [this](int32_t C, int32_t R, QString& T, bool D) { Grid2GetTextData(C, R, T, D); };
    Grid2->OnEditorCreate = [this](int32_t C, int32_t R, QWidget*& E) { Grid2EditorCreate(C, R, E); };
    Grid2->OnEditorDataFromGrid = [this](QWidget*, int32_t C, int32_t R, bool&) {
        FEditorStartText = Grid2->GetCellText(C, R, false);
    };
    Grid2->OnEditorDataToGrid = [this](QWidget* E, int32_t C, int32_t R, bool& A) {
        Grid2EditorDataToGrid(E, C, R, A);
    };
    Grid2->OnEditorDestroy = [](QWidget*, int32_t, int32_t) { DataSaved = false; };
    Grid2->OnColsDelete = [this](int32_t At, int32_t Count) { Grid2ColsDelete(At, Count); };
    Grid2->OnColsInsert = [this](int32_t At, int32_t Count) { Grid2ColsInsert(At, Count); };
    Grid2->OnColumnMoved = [this](int32_t From, int32_t To) { Grid2ColumnMoved(From, To); };
    Grid2->OnRowsDelete = [this](int32_t At, int32_t Count) { Grid2RowsDelete(At, Count); };
    Grid2->OnRowsInsert = [this](int32_t At, int32_t Count) { Grid2RowsInsert(At, Count); };
    // A fit, a run or a generation reads the data set as it goes: while one is under way the grid only
    // shows it.
    Grid2->ChangesLocked = [] { return CommandsLocked(); };
    Grid2->OnMouseClickCellFixed = [this](int32_t, int32_t) { MenuNotice(); };
    // An editor opened with its text selected enables Copy and Delete at once.
    Grid2->OnEditorSelect = [this](QWidget*, int32_t, int32_t) { MenuNoticeHoldingInput(); };
    // The grid page's entry notice makes the main window disable the data commands; the page enables its
    // own again at once (a popup menu that took the focus gives it back just before its command runs).
    Grid2->OnEnter = [this, enter = Grid2->OnEnter] {
        if (enter) enter();
        UpdateMenu();
    };
    // Work on the data set (a fit) first stores a value still being typed, as leaving its cell does; a text
    // that is no number fails the check (with the cell's beep) and keeps the work from starting.
    OnFormDataValidate = [this](bool& AIsValid) {
        if (Grid2->Editor() == nullptr) return;
        FEditRejected = false;
        Grid2->SetEditorMode(false);
        AIsValid = !FEditRejected;
    };
    OnUpdateFormContents = [this] { FormUpdateFormContents(); };
    OnFormDataSave = [] { SaveCurrentData(); };
    OnFormDataSaveAs = [] { SaveDataFileAsDialog(); };
}

void TPgData::FormCreate()
{
    TPg1Grid::FormCreate();
    Grid2->DfltFmtStr4FmtFlt = Q(DfltNbrFmt);
    Grid2->SetRowCount(GlobalVars.NPts + 1);
    Grid2->SetColCount(GlobalVars.NC + 1);
    for (int32_t c = 0; c < Grid2->ColCount(); ++c) Grid2->Cols(c).FmtStr4FmtFlt = Grid2->DfltFmtStr4FmtFlt;
    FormActivate();
    InitializePending = true;
    UpdateForm();
}

void TPgData::UpdateForm()
{
    TPg1Grid::UpdateForm();
    Grid2->viewport()->update();
    Grid2->horizontalHeader()->viewport()->update();
}

void TPgData::showEvent(QShowEvent* Event)
{
    TPg1Grid::showEvent(Event);
    FormActivate();
}

void TPgData::FormActivate()
{
    Grid2->SetOption2(go2EnterAppendsRow, ReturnAppendsRow);
}

void TPgData::FormUpdateFormContents()
{
    // Clicks and keys wait while the grid changes its size and fits its columns (which processes messages):
    // an editor started meanwhile could outlive its cell. An editor still open is closed first.
    const shell::UserInputExcluded noInput;
    Grid2->SetEditorMode(false);
    Grid2->SetRowCount(GlobalVars.NPts + 1);
    Grid2->SetColCount(GlobalVars.NC + 1);
    GridAutoSizeCols(*Grid2);
    // Above AutoAdjRowCount rows no width is fitted: the point numbers still get room for the largest.
    Grid2->WidenColFor(0, QString::number(GlobalVars.NPts));
    Grid2->viewport()->update();
}

void TPgData::ContentsIfPending()
{
    UpdateFormContents();
}

void TPgData::Grid2GetTextData(int32_t ACol, int32_t ARow, QString& AText, bool ForDisplay) const
{
    const kxl_global_vars& g = GlobalVars;
    // While an edit runs the grid may still be larger than the data set.
    if (ACol > g.NC || ARow > g.NPts) return;
    if (ARow == 0) {
        AText = ACol == 0 ? QString::fromLatin1(rscptnbr) : Q(ColName(ACol));
        return;
    }
    if (ACol == 0) {
        AText = QString::number(ARow);
        return;
    }
    const Extended v = GetDataValue(ARow, ACol);
    if (ForDisplay) {
        QString fmt = Grid2->Cols(ACol).FmtStr4FmtFlt;
        if (fmt.isEmpty()) fmt = Grid2->DfltFmtStr4FmtFlt;
        AText = Q(FormatFloat(fmt.toStdString(), v));
    } else {
        AText = Q(FormatGeneralFloat(v, 15, DecimalSeparator()));
    }
}

// ---- cell editing ----

void TPgData::Grid2EditorCreate(int32_t ACol, int32_t ARow, QWidget*& AEditor)
{
    if (ACol < 1 || ARow < 1) return;
    // The grid registers the editor only after this returns: a key processed meanwhile would start a second
    // editor on the same cell.
    const shell::UserInputExcluded noInput;
    auto* edit = new TqvrEditNum(Grid2->viewport());
    edit->Min = -1E4900L;
    edit->Max = 1E4900L;
    AEditor = edit;
    // Copy, Cut and Delete follow the selection inside the editor. The selection changes inside the editor's
    // own handling of a key (the first typed character replaces the selected text): the menu update then
    // takes no further key, which would be handled inside that one and lost.
    connect(edit, &QLineEdit::selectionChanged, this, [this] { MenuNoticeHoldingInput(); });
    DataSaved = false;
    SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
    UpdateMenu();
}

void TPgData::Grid2EditorDataToGrid(QWidget* AEditor, int32_t ACol, int32_t ARow, bool& AssignText)
{
    AssignText = false;
    auto* edit = qobject_cast<TqvrEditNum*>(AEditor);
    if (edit == nullptr || ACol < 1 || ACol > GlobalVars.NC || ARow < 1 || ARow > GlobalVars.NPts) return;
    // The editor shows the value rounded to 15 digits: an untouched text stores nothing, so a cell only
    // opened and left keeps its full value.
    if (edit->text() == FEditorStartText) return;
    // An editor still open when a run began stores nothing under the run.
    if (CommandsLocked()) {
        Beep();
        return;
    }
    // The value as the editor's own check reads the text (blanks and line ends around it are no part of it,
    // Nan is no number): a text the editor refused never reaches the data.
    Extended v = 0;
    if (edit->ReadText(v) != TqvrEditNum::TextCheck::InRange) {
        FEditRejected = true;
        Beep();
        return;
    }
    SetDataValue(ARow, ACol, v);
    DataSaved = false;
    SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
}

// ---- structural events ----

void TPgData::Grid2ColsDelete(int32_t At, int32_t Count)
{
    if (Count < 1 || GlobalVars.NC < 4) return;
    HourglassCursor hourglass;
    Finally after([this] {
        DataSaved = false;
        ContentsPending = true;
        UpdateForm();
        MenuNotice();
    });
    for (int32_t i = At + Count - 1; i >= At; --i) DeleteDataColumn(i);
}

void TPgData::Grid2ColsInsert(int32_t /*At*/, int32_t Count)
{
    for (int32_t i = 0; i < Count; ++i) AddXColumn();
    Grid2->CollapseSelection();
    DataSaved = false;
}

void TPgData::Grid2ColumnMoved(int32_t From, int32_t To)
{
    if (From < 1 || To < 1 || From > GlobalVars.NC || To > GlobalVars.NC) return;
    ApplyColumnExchanges(DragExchanges(From, To));
    DataSaved = false;
    MenuNotice();
}

void TPgData::Grid2RowsDelete(int32_t At, int32_t Count)
{
    HourglassCursor hourglass;
    const shell::UserInputExcluded noInput;
    Progress(0);
    Finally after([this] {
        Progress(0);
        DataSaved = false;
        ContentsPending = true;
        MenuNotice();
    });
    const int32_t count = std::min(Count, GlobalVars.NPts - At + 1);
    if (At >= 1 && count > 0) DeleteDataPoints(At, count);
    FitRangeIntoData();
}

void TPgData::Grid2RowsInsert(int32_t /*At*/, int32_t Count)
{
    AppendDataPoints(Count);  // at the end, whatever At; nothing beyond MaxPts
    ContentsPending = true;
    GridAutoSizeRows(*Grid2);
    DataSaved = false;
    MenuNotice();
}

// ---- selection ----

int32_t TPgData::WholeRowsSelected() const
{
    if (Grid2->RowCount() <= 1 || Grid2->ColCount() <= 1 || !GridWholeRowsSelected(*Grid2)) return 0;
    const TGridSelection sel = Grid2->Selection();
    return sel.Bottom() - sel.Top() + 1;
}

int32_t TPgData::WholeColsSelected() const
{
    const int32_t rows = Grid2->RowCount() - 1;
    if (rows < 2 || Grid2->ColCount() <= 1) return 0;
    const TGridSelection sel = Grid2->Selection();
    if (sel.Top() != 1 || sel.Bottom() != rows) return 0;
    return sel.Right() - sel.Left() + 1;
}

QLineEdit* TPgData::FocusedEditor() const
{
    return Grid2->EditorFocused() ? qobject_cast<QLineEdit*>(Grid2->Editor()) : nullptr;
}

void TPgData::Progress(int32_t Percent)
{
    SendMsgToMainForm(QVRM_STATUSPROGRESS, 1, Percent);
}

void TPgData::Changed()
{
    DataSaved = false;
    MenuNotice();
}

// ---- commands ----

void TPgData::DeleteSelectedCols()
{
    const int32_t n = ColumnsToDelete(WholeColsSelected(), GlobalVars.NC);
    if (n < 1) return;
    Grid2->DeleteCols(Grid2->Selection().Left(), n);
    Grid2->CollapseSelection();
}

void TPgData::EditColDelete()
{
    DeleteSelectedCols();
    Changed();
}

void TPgData::EditColFill()
{
    int32_t column = 0;
    int32_t first = 1;
    int32_t last = GlobalVars.NPts;
    Extended start = 0;
    Extended step = 1;
    if (ShowColFillDlg(QString::fromLatin1(rscfilldatacol), column, first, last, start, step)) {
        FillColumnLinear(column + 1, first, last, start, step);
        ContentsPending = true;
        UpdateForm();
    }
    Changed();
}

void TPgData::EditColInsert()
{
    const int32_t nc = GlobalVars.NC;
    if (nc >= GlobalVars.MaxNC) return;
    Grid2->InsertCols(nc - 1, std::max(WholeColsSelected(), 1));
    Grid2->CollapseSelection();
    // The grid's columns beyond MaxNC go again.
    ContentsPending = true;
    UpdateFormContents();
    Changed();
}

void TPgData::EditColMove()
{
    TTaggedNames list;
    for (int32_t c = 1; c <= GlobalVars.NC; ++c) list.emplace_back(Q(ColName(c)), c);
    if (ShowColMoveDlg(QString::fromLatin1(rscmovedatacols), list)) {
        std::vector<int32_t> tags;
        for (const auto& entry : list) tags.push_back(entry.second);
        const TColumnExchanges exchanges = MoveListExchanges(tags);
        for (const auto& [a, b] : exchanges) Grid2->ExchangeCols(a, b);
        ApplyColumnExchanges(exchanges);
        if (!exchanges.empty()) DataSaved = false;
        SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
    }
    UpdateMenu();
    UpdateForm();
    Grid2->viewport()->update();
}

void TPgData::EditCopy()
{
    if (QLineEdit* editor = FocusedEditor()) {
        editor->copy();
    } else if (WholeRowsSelected() > 0) {
        SetClipboardText(GridSelectedRowsToText(*Grid2));
        Grid2->CollapseSelection();
    }
    MenuNotice();
}

void TPgData::DeleteRowsOrFocusedPoint()
{
    const int32_t s = WholeRowsSelected();
    const int32_t row = Grid2->Selection().Row1;
    if (s >= 1) {
        Grid2->DeleteRows(Grid2->Selection().Top(), s);
        Grid2->CollapseSelection();
    } else if (row >= 1 && row <= GlobalVars.NPts && AllowOnePtDelete) {
        Grid2->DeleteRows(row, 1);
    }
}

void TPgData::EditCut()
{
    if (QLineEdit* editor = FocusedEditor()) {
        editor->cut();
    } else {
        // The points leave the data set: the clipboard takes their stored values, not the rounded display,
        // so that Paste gives them back as they were.
        const bool forDisplay = false;
        const int32_t row = Grid2->Selection().Row1;
        if (WholeRowsSelected() > 0) {
            SetClipboardText(GridSelectedRowsToText(*Grid2, forDisplay));
            DeleteSelectedRows(*Grid2);
            Grid2->CollapseSelection();
            DataSaved = false;
        } else if (row >= 1 && row <= GlobalVars.NPts && AllowOnePtDelete) {
            SetClipboardText(GridRowToText(*Grid2, row, forDisplay));
            Grid2->DeleteRows(row, 1);
        }
        SendMsgToMainForm(QVRM_UPDATECAPTION, 0, 0);
    }
    ContentsIfPending();
    MenuNotice();
}

void TPgData::EditDataSort()
{
    int32_t column = 1;
    int32_t first = GlobalVars.FirstPt;
    int32_t last = GlobalVars.LastPt;
    if (ShowSortDataDlg(column, first, last, QString::fromLatin1(rscsortdataoncol))) {
        HourglassCursor hourglass;
        DataSortRunning = true;
        Finally after([this] {
            DisplayPending = true;
            UpdateForm();
            DataSaved = false;
            DataSortRunning = false;
        });
        SortDataRowsByColumn(column, first, last, StatusDlgDisplaySorting);
    }
    MenuNotice();
}

void TPgData::EditDelete()
{
    if (QLineEdit* editor = FocusedEditor()) {
        editor->cut();
    } else if (WholeRowsSelected() > 0) {
        DeleteRowsOrFocusedPoint();
        SendMsgToMainForm(QVRM_UPDATECAPTION, 0, 0);
    } else if (WholeColsSelected() > 0) {
        DeleteSelectedCols();
    }
    DataSaved = false;
    ContentsIfPending();
    MenuNotice();
}

void TPgData::EditRowDelete()
{
    DeleteRowsOrFocusedPoint();
    DataSaved = false;
    ContentsIfPending();
    SendMsgToMainForm(QVRM_UPDATECAPTION, 0, 0);
    MenuNotice();
}

void TPgData::EditRowAdd()
{
    const int32_t r = Grid2->RowCount();
    Grid2->InsertRows(r, RowsToAdd(WholeRowsSelected()));
    DataSaved = false;
    ContentsIfPending();
    Grid2->FocusCell(1, r);
    SendMsgToMainForm(QVRM_UPDATECAPTION, 0, 0);
    MenuNotice();
}

void TPgData::EditPaste()
{
    if (QLineEdit* editor = FocusedEditor()) {
        editor->paste();
    } else {
        QPointer<TPgData> self(this);
        PasteFromClipboard(*Grid2);
        if (self == nullptr) return;  // the page was closed while the paste processed messages
        SendMsgToMainForm(QVRM_UPDATECAPTION, 0, 0);
    }
    SendMsgToMainForm(QVRM_UPDATEMENU, 0, 0);
    DataSaved = false;
    ContentsIfPending();
    MenuNotice();
}

void TPgData::PasteFromClipboard(TKGrid& Grid)
{
    if (!DeleteSelectedRowsOnPaste) Grid2->CollapseSelection();
    const QString text = QApplication::clipboard()->text();
    bool pasted = true;
    if (!text.isEmpty() && &Grid == Grid2) {
        QPointer<TPgData> self(this);
        TPasteState state;
        static_cast<TDataSetShape&>(state) = CurrentDataSetShape();
        state.SelectedRows = WholeRowsSelected();
        state.FirstSelectedPt = Grid2->Selection().Top();
        state.FocusedRow = Grid2->Selection().Row1;
        state.DeleteSelectedRowsOnPaste = DeleteSelectedRowsOnPaste;
        state.NewSigmaYIsOne = NewSigmaYIsOne;
        int32_t after = 0;
        {
            // Clicks and keys wait while the paste processes messages: they cannot start another edit.
            const shell::UserInputExcluded noInput;
            HourglassCursor hourglass;
            const std::string utf8 = text.toStdString();
            const auto progress = [self](int32_t Percent) {
                if (self != nullptr) self->Progress(Percent);
            };
            progress(0);
            const int32_t points = GlobalVars.NPts;
            pasted = PasteTextIntoDataSet(utf8, state, progress, &after);
            // The analysis range follows a paste that changed the number of points.
            if (GlobalVars.NPts != points) FitRangeIntoData();
            if (self == nullptr) return;
            ContentsPending = true;
            UpdateFormContents();
            if (pasted) Grid2->FocusCell(1, after + 1);
            Progress(0);
        }
        if (self == nullptr) return;
    }
    if (pasted) Changed();
}

void TPgData::FormUpdateMenu()
{
    TPg1Grid::FormUpdateMenu();
    if (PreviewMode()) return;
    TDataPageState state;
    static_cast<TDataSetShape&>(state) = CurrentDataSetShape();
    state.DataSaved = DataSaved;
    state.WholeRows = WholeRowsSelected();
    state.WholeCols = WholeColsSelected();
    const QLineEdit* editor = FocusedEditor();
    state.EditorSelection = editor != nullptr && editor->hasSelectedText();
    state.ClipboardText = shell::ClipboardHoldsText();
    state.AllowOnePtDelete = AllowOnePtDelete;
    for (const auto& [id, enabled] : DataPageCommandStates(state)) EnableMainCommand(id, enabled);
    shell::AppProcessMessages();
}

bool TPgData::HandleKxMsg(KxMsgEvent& Msg)
{
    switch (Msg.Msg) {
        case QVRM_EDITCOLDELETE: EditColDelete(); return true;
        case QVRM_EDITCOLFILL: EditColFill(); return true;
        case QVRM_EDITCOLINSERT: EditColInsert(); return true;
        case QVRM_EDITCOLMOVE: EditColMove(); return true;
        case QVRM_EDITCOPY: EditCopy(); return true;
        case QVRM_EDITCUT: EditCut(); return true;
        case QVRM_EDITDATASORT: EditDataSort(); return true;
        case QVRM_EDITDELETE: EditDelete(); return true;
        case QVRM_EDITROWDELETE: EditRowDelete(); return true;
        case QVRM_EDITPASTE: EditPaste(); return true;
        case QVRM_EDITROWADD: EditRowAdd(); return true;
        default: return TPg1Grid::HandleKxMsg(Msg);
    }
}

}  // namespace kx
