#include "shell/KGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QValidator>

#include <algorithm>
#include <string>
#include <utility>

#include "core/FormatFloat.h"
#include "shell/QvrEditNum.h"
#include "shell/Responders.h"

namespace kx {

// ---- model: sizes only, every text asked of the grid ----

class TKGridModel : public QAbstractTableModel {
public:
    explicit TKGridModel(TKGrid* Grid) : QAbstractTableModel(Grid), FGrid(Grid) {}

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override
    {
        return Parent.isValid() ? 0 : std::max(0, FGrid->RowCount() - FGrid->HeaderRows());
    }
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override
    {
        return Parent.isValid() ? 0 : std::max(0, FGrid->ColCount() - FGrid->HeaderCols());
    }
    QVariant data(const QModelIndex& Index, int Role) const override
    {
        if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::EditRole)) return {};
        int32_t col = 0;
        int32_t row = 0;
        FGrid->GridCellOf(Index, col, row);
        if (Role == Qt::EditRole) return FGrid->GetCellText(col, row, false);
        return TKGrid::DrawnText(FGrid->GetCellText(col, row, true));
    }
    // The grid keeps no text: the editor events move it.
    bool setData(const QModelIndex& Index, const QVariant&, int) override
    {
        emit dataChanged(Index, Index);
        return true;
    }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Role != Qt::DisplayRole) return {};
        // The headers measure and draw what they are given.
        if (Orientation == Qt::Horizontal)
            return TKGrid::DrawnText(FGrid->GetCellText(Section + FGrid->HeaderCols(), 0, true));
        return TKGrid::DrawnText(FGrid->GetCellText(0, Section + FGrid->HeaderRows(), true));
    }
    Qt::ItemFlags flags(const QModelIndex& Index) const override
    {
        if (!Index.isValid()) return Qt::NoItemFlags;
        int32_t col = 0;
        int32_t row = 0;
        FGrid->GridCellOf(Index, col, row);
        if (FGrid->IsFixedCell(col, row)) return Qt::ItemIsEnabled;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if ((FGrid->Options() & goEditing) != 0) f |= Qt::ItemIsEditable;
        return f;
    }

    void Reset(const std::function<void()>& Change)
    {
        beginResetModel();
        Change();
        endResetModel();
    }
    void InsertRows(int First, int Last)
    {
        beginInsertRows(QModelIndex(), First, Last);
    }
    void EndInsertRows() { endInsertRows(); }
    void RemoveRows(int First, int Last) { beginRemoveRows(QModelIndex(), First, Last); }
    void EndRemoveRows() { endRemoveRows(); }
    void InsertCols(int First, int Last) { beginInsertColumns(QModelIndex(), First, Last); }
    void EndInsertCols() { endInsertColumns(); }
    void RemoveCols(int First, int Last) { beginRemoveColumns(QModelIndex(), First, Last); }
    void EndRemoveCols() { endRemoveColumns(); }
    void Changed()
    {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
    }

private:
    TKGrid* FGrid;
};

// ---- delegate: painting through OnDrawCell, the grid lines, the editor events ----

class TKGridDelegate : public QStyledItemDelegate {
public:
    explicit TKGridDelegate(TKGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        int32_t col = 0;
        int32_t row = 0;
        FGrid->GridCellOf(Index, col, row);
        TKGridDrawState state = 0;
        if (FGrid->IsFixedCell(col, row)) state |= gdFixed;
        if ((Option.state & QStyle::State_Selected) != 0) state |= gdSelected;
        if (Index == FGrid->currentIndex()) state |= gdFocused;
        FGrid->PaintCell(*Painter, col, row, Option.rect, state);
    }

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const override
    {
        int32_t col = 0;
        int32_t row = 0;
        FGrid->GridCellOf(Index, col, row);
        QWidget* editor = nullptr;
        Fire(FGrid->OnEditorCreate, col, row, editor);
        if (editor == nullptr)
            editor = new QLineEdit(Parent);
        else if (editor->parentWidget() != Parent)
            editor->setParent(Parent);
        editor->setAutoFillBackground(true);
        FGrid->FEditor = editor;
        return editor;
    }

    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override
    {
        int32_t col = 0;
        int32_t row = 0;
        FGrid->GridCellOf(Index, col, row);
        bool assign = true;
        Fire(FGrid->OnEditorDataFromGrid, Editor, col, row, assign);
        if (auto* edit = qobject_cast<QLineEdit*>(Editor); assign && edit != nullptr)
            edit->setText(FGrid->GetCellText(col, row, false));
    }

    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override
    {
        int32_t col = 0;
        int32_t row = 0;
        FGrid->GridCellOf(Index, col, row);
        // A number outside its editor's range (the edit showed the range box for it) never reaches the cell:
        // an edit that ends with it, by the focus going to that box for one, leaves the cell's value as it was.
        if (auto* number = qobject_cast<TqvrEditNum*>(Editor); number != nullptr && number->OutOfRange()) return;
        bool assign = true;
        // The handler processes messages: the editor may be closed and freed meanwhile.
        const QPointer<QWidget> editor(Editor);
        Fire(FGrid->OnEditorDataToGrid, Editor, col, row, assign);
        if (editor == nullptr) return;
        if (auto* edit = qobject_cast<QLineEdit*>(Editor); assign && edit != nullptr)
            Model->setData(Index, edit->text(), Qt::EditRole);
    }

    // Qt ends an edit on Enter with a queued commit, so that the editor sees the key first. Keys typed right
    // behind the Enter would still reach the open editor (a digit appended to the value, Escape dropping it)
    // or meet the commit inside their own handling, which frees the editor in use. The grid keeps Qt's order
    // (the text checked, the editor's own handling of the key, the commit) within the Enter's own handling:
    // the next key acts on the closed cell, at any typing speed, as it does after a pause.
    //
    // The editor's handling of the user's keys, clicks and input runs from here. That handling may process
    // messages (the pages update their commands at each change of the text), and a message processed there
    // may end the edit: the window losing the keyboard closes the editor. The message processing holds the
    // closed editor's deletion until the handling has returned (DeferredDeletesHeld). The view installs this
    // filter on the editor when it creates it, and the editors carry no filter of their own, so that calling
    // the editor's event() here passes over no other filter.
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Event == FPassingOn) return false;
        auto* editor = qobject_cast<QWidget*>(Object);
        if (editor == nullptr || editor != FGrid->FEditor || !IsUserInput(Event->type()))
            return QStyledItemDelegate::eventFilter(Object, Event);
        const bool enter =
            Event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Return ||
                                                  static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Enter);
        // A multi-line editor takes Enter as a line break.
        if (!enter || qobject_cast<QTextEdit*>(editor) != nullptr ||
            qobject_cast<QPlainTextEdit*>(editor) != nullptr) {
            // Tab, Escape and Enter end the edit here, before the editor sees them.
            if (QStyledItemDelegate::eventFilter(Object, Event)) return true;
            // The editor's own handling, as the toolkit would call it next: its answer goes back to the
            // toolkit, which passes a key the editor ignored on to the grid.
            return PassOn(Event, [editor, Event] { return static_cast<QObject*>(editor)->event(Event); });
        }
        if (!Acceptable(*editor)) return true;
        const QPointer<QWidget> alive(editor);
        const QPointer<TKGridDelegate> self(this);
        PassOn(Event, [editor, Event] { return QCoreApplication::sendEvent(editor, Event); });
        if (self == nullptr || alive == nullptr || alive != FGrid->FEditor) return true;
        emit commitData(editor);
        if (alive != nullptr && alive == FGrid->FEditor)
            emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        return true;
    }

    void destroyEditor(QWidget* Editor, const QModelIndex& Index) const override
    {
        int32_t col = 0;
        int32_t row = 0;
        FGrid->GridCellOf(Index, col, row);
        if (FGrid->FEditor == Editor) FGrid->FEditor = nullptr;
        Fire(FGrid->OnEditorDestroy, Editor, col, row);
        QStyledItemDelegate::destroyEditor(Editor, Index);
    }

private:
    static bool IsUserInput(QEvent::Type Type)
    {
        switch (Type) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::InputMethod:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel: return true;
            default: return false;
        }
    }

    // Runs Handle, the editor's own handling of Event, which passes this filter again.
    template <typename THandle>
    bool PassOn(QEvent* Event, THandle Handle)
    {
        const QPointer<TKGridDelegate> self(this);  // the grid may go with its page meanwhile
        QEvent* const outer = std::exchange(FPassingOn, Event);
        // Also when the handling throws: the application object stops the exception and the grid goes on.
        const auto restore = qScopeGuard([&] {
            if (self != nullptr) FPassingOn = outer;
        });
        return Handle();
    }

    // As Qt checks an editor before its commit on Enter: a line edit's validator may fix the text up, and a
    // text it still rejects keeps the editor open, and so does a number outside its editor's range, with a
    // beep; a spin box that follows no key reads its text now.
    static bool Acceptable(QWidget& Editor)
    {
        if (auto* number = qobject_cast<TqvrEditNum*>(&Editor); number != nullptr && number->OutOfRange()) {
            Beep();
            return false;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(&Editor); edit != nullptr && !edit->hasAcceptableInput()) {
            if (const QValidator* validator = edit->validator()) {
                QString text = edit->text();
                validator->fixup(text);
                edit->setText(text);
            }
            return edit->hasAcceptableInput();
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(&Editor);
            spin != nullptr && !spin->keyboardTracking())
            spin->interpretText();
        return true;
    }

    TKGrid* FGrid;
    // The event on its way to the editor itself from here.
    QEvent* FPassingOn = nullptr;
};

// ---- row header: every fixed column, so that none scrolls sideways ----

// The first fixed column is drawn as a heading, as the header draws it; further fixed columns as the fixed
// cells they are, through the grid's cell painting. The header's width is the sum of their widths.
// A press on it selects its row, a drag over it the rows, Shift extends (the table view's own row selection
// through the clickable header); the release fires the grid's fixed-cell click.
class TKGridRowHeader : public QHeaderView {
public:
    explicit TKGridRowHeader(TKGrid* Grid) : QHeaderView(Qt::Vertical, Grid), FGrid(Grid)
    {
        setSectionsClickable(true);
    }

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override
    {
        const int32_t row = LogicalIndex + FGrid->HeaderRows();
        int x = Rect.left();
        for (int32_t col = 0; col < FGrid->HeaderCols(); ++col) {
            const bool last = col + 1 == FGrid->HeaderCols();
            const QRect r(x, Rect.top(), last ? Rect.right() - x + 1 : FGrid->ColWidths(col), Rect.height());
            if (col == 0) {
                Painter->save();
                QHeaderView::paintSection(Painter, r, LogicalIndex);
                Painter->restore();
            } else {
                FGrid->PaintCell(*Painter, col, row, r, gdFixed);
            }
            x += r.width();
        }
    }
    void mousePressEvent(QMouseEvent* Event) override
    {
        FPressedCol = 0;
        for (int x = FGrid->ColWidths(0); FPressedCol + 1 < FGrid->HeaderCols() && Event->position().x() >= x;
             x += FGrid->ColWidths(FPressedCol))
            ++FPressedCol;
        FPressed = Event->button() == Qt::LeftButton && logicalIndexAt(Event->position().toPoint()) >= 0;
        QHeaderView::mousePressEvent(Event);
    }
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        QHeaderView::mouseReleaseEvent(Event);
        if (!std::exchange(FPressed, false)) return;
        // The row the click or the drag ended on: the current row, which the header's row selection set.
        const QModelIndex current = FGrid->currentIndex();
        if (current.isValid()) Fire(FGrid->OnMouseClickCellFixed, FPressedCol, current.row() + FGrid->HeaderRows());
    }

private:
    TKGrid* FGrid;
    int32_t FPressedCol = 0;
    bool FPressed = false;
};

// ---- TKGrid ----

TKGrid::TKGrid(QWidget* Parent) : QTableView(Parent), FModel(new TKGridModel(this))
{
    setVerticalHeader(new TKGridRowHeader(this));
    setModel(FModel);
    setItemDelegate(new TKGridDelegate(this));
    // The delegate draws the lines: QTableView can only show both kinds or none.
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(FDefaultRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ApplyEditTriggers();
    ApplyHeaders();
    // The corner between the headers is cell (0, 0): it shows that cell's text.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& Index) {
        int32_t col = 0;
        int32_t row = 0;
        GridCellOf(Index, col, row);
        FClicked = true;
        Fire(OnClick);
        Fire(OnMouseClickCell, col, row);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { FSelectionChanged = true; });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FSelectionChanged = true; });
    // A right-click on a heading selects its row or column first (see HeaderRightPress).
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TKGrid::SectionMoved);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int Section) { Fire(OnMouseClickCellFixed, Section + HeaderCols(), 0); });
}

TKGrid::~TKGrid() = default;

TKGridCol TKGrid::NewCol(int32_t Index) const
{
    TKGridCol col;
    col.Width = FDefaultColWidth;
    col.InitialPos = Index;
    col.FmtStr4Fmt = DfltFmtStr4Fmt;
    col.FmtStr4FmtFlt = DfltFmtStr4FmtFlt;
    col.FmtStr4FmtCurr = DfltFmtStr4FmtCurr;
    col.FmtStr4FmtDT = DfltFmtStr4FmtDT;
    return col;
}

QModelIndex TKGrid::ModelIndexOf(int32_t ACol, int32_t ARow) const
{
    return FModel->index(ARow - HeaderRows(), ACol - HeaderCols());
}

void TKGrid::GridCellOf(const QModelIndex& Index, int32_t& ACol, int32_t& ARow) const
{
    ACol = Index.column() + HeaderCols();
    ARow = Index.row() + HeaderRows();
}

void TKGrid::ApplyHeaders()
{
    horizontalHeader()->setVisible(FFixedRows > 0);
    verticalHeader()->setVisible(FFixedCols > 0);
    ApplyColWidths();
}

void TKGrid::ApplyColWidths()
{
    for (int32_t c = HeaderCols(); c < ColCount(); ++c)
        horizontalHeader()->resizeSection(c - HeaderCols(), FCols[static_cast<size_t>(c)].Width);
    ApplyHeaderColsWidth();
}

void TKGrid::ApplyHeaderColsWidth()
{
    int32_t width = 0;
    for (int32_t c = 0; c < HeaderCols() && c < ColCount(); ++c) width += FCols[static_cast<size_t>(c)].Width;
    if (HeaderCols() == 0) return;
    verticalHeader()->setFixedWidth(width);
    // The cells move over by the header's new width at once, not at the next resize of the grid.
    updateGeometries();
}

void TKGrid::ApplyEditTriggers()
{
    setEditTriggers((FOptions & goEditing) != 0 ? QAbstractItemView::DoubleClicked |
                                                      QAbstractItemView::EditKeyPressed |
                                                      QAbstractItemView::AnyKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
    setSelectionMode((FOptions & goRangeSelect) != 0 ? QAbstractItemView::ContiguousSelection
                                                     : QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionsMovable((FOptions & goColMoving) != 0);
}

void TKGrid::SectionMoved(int LogicalIndex, int OldVisual, int NewVisual)
{
    // The header's move is undone at once, so that the visual order always equals the grid's order; the
    // handler moves what the columns show and the grid redraws.
    {
        const QSignalBlocker blocker(horizontalHeader());
        horizontalHeader()->moveSection(NewVisual, OldVisual);
    }
    static_cast<void>(LogicalIndex);
    const int32_t from = OldVisual + HeaderCols();
    const int32_t to = NewVisual + HeaderCols();
    if (from != to && !Locked()) Fire(OnColumnMoved, from, to);
    FModel->Reset([] {});
    ApplyColWidths();
}

void TKGrid::SetOptions(uint32_t Value)
{
    FOptions = Value;
    ApplyEditTriggers();
    viewport()->update();
}

void TKGrid::SetOptions2(uint32_t Value)
{
    FOptions2 = Value;
    viewport()->update();
}

void TKGrid::SetLineColor(TColor Value)
{
    LineColor = Value;
    viewport()->update();
}

void TKGrid::SetStretchLastCol(bool Value)
{
    horizontalHeader()->setStretchLastSection(Value);
}

void TKGrid::SetDfltTextAttributes(uint32_t Value)
{
    DfltTextAttributes = Value;
    setWordWrap((Value & taWordBreak) != 0);
    viewport()->update();
}

void TKGrid::SetColCount(int32_t Value)
{
    Value = std::max(Value, FFixedCols);
    const int32_t old = ColCount();
    if (Value == old) return;
    const int32_t headerCols = HeaderCols();
    // Model columns are the grid columns after the header columns; the header columns are no model columns.
    const int32_t oldModel = std::max(0, old - headerCols);
    const int32_t newModel = std::max(0, Value - headerCols);
    if (newModel > oldModel) {
        FModel->InsertCols(oldModel, newModel - 1);
        for (int32_t c = old; c < Value; ++c) FCols.push_back(NewCol(c));
        FModel->EndInsertCols();
    } else if (newModel < oldModel) {
        FModel->RemoveCols(newModel, oldModel - 1);
        FCols.resize(static_cast<size_t>(Value));
        FModel->EndRemoveCols();
    } else {
        // Only the header columns change (the count stays within the fixed columns).
        while (ColCount() < Value) FCols.push_back(NewCol(ColCount()));
        FCols.resize(static_cast<size_t>(Value));
    }
    ApplyColWidths();
}

void TKGrid::SetRowCount(int32_t Value)
{
    Value = std::max(Value, FFixedRows);
    const int32_t old = FRowCount;
    if (Value == old) return;
    const int32_t oldModel = std::max(0, old - HeaderRows());
    const int32_t newModel = std::max(0, Value - HeaderRows());
    if (newModel > oldModel) {
        FModel->InsertRows(oldModel, newModel - 1);
        FRowCount = Value;
        FModel->EndInsertRows();
    } else if (newModel < oldModel) {
        FModel->RemoveRows(newModel, oldModel - 1);
        FRowCount = Value;
        FModel->EndRemoveRows();
    } else {
        FRowCount = Value;
    }
}

void TKGrid::SetFixedCols(int32_t Value)
{
    Value = std::max(0, Value);
    if (Value == FFixedCols) return;
    FModel->Reset([&] {
        FFixedCols = Value;
        while (ColCount() < FFixedCols) FCols.push_back(NewCol(ColCount()));
    });
    ApplyHeaders();
}

void TKGrid::SetFixedRows(int32_t Value)
{
    Value = std::max(0, Value);
    if (Value == FFixedRows) return;
    const int32_t height = FDefaultRowHeight;
    FModel->Reset([&] {
        FFixedRows = Value;
        FRowCount = std::max(FRowCount, FFixedRows);
    });
    if (HeaderRows() > 0) horizontalHeader()->setFixedHeight(height);
    ApplyHeaders();
}

QString TKGrid::GetCellText(int32_t ACol, int32_t ARow, bool ForDisplay) const
{
    QString text;
    if (OnGetTextData) OnGetTextData(ACol, ARow, text, ForDisplay);
    return text;
}

void TKGrid::AppendCellText(int32_t ACol, int32_t ARow, bool ForDisplay, std::string& Out) const
{
    const QByteArray text = GetCellText(ACol, ARow, ForDisplay).toUtf8();
    Out.append(text.constData(), static_cast<size_t>(text.size()));
}

// ---- selection ----

TGridSelection TKGrid::Selection() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return {FFixedCols, FFixedRows, FFixedCols, FFixedRows};
    int32_t col = 0;
    int32_t row = 0;
    GridCellOf(current, col, row);
    TGridSelection sel{col, row, col, row};
    const QItemSelection ranges = selectionModel()->selection();
    if (ranges.isEmpty()) return sel;
    // One rectangle: the bounding box of what is selected; the anchor is the corner opposite the current cell.
    int top = ranges.front().top();
    int bottom = ranges.front().bottom();
    int left = ranges.front().left();
    int right = ranges.front().right();
    for (const QItemSelectionRange& range : ranges) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    if (current.row() < top || current.row() > bottom || current.column() < left || current.column() > right)
        return sel;
    sel.Col1 = (current.column() == left ? right : left) + HeaderCols();
    sel.Row1 = (current.row() == top ? bottom : top) + HeaderRows();
    return sel;
}

void TKGrid::SetSelection(const TGridSelection& Value)
{
    const int32_t lastCol = ColCount() - 1;
    const int32_t lastRow = RowCount() - 1;
    if (lastCol < FFixedCols || lastRow < FFixedRows) return;
    auto clampCol = [&](int32_t c) { return std::clamp(c, FFixedCols, lastCol); };
    auto clampRow = [&](int32_t r) { return std::clamp(r, FFixedRows, lastRow); };
    const QModelIndex anchor = ModelIndexOf(clampCol(Value.Col1), clampRow(Value.Row1));
    const QModelIndex current = ModelIndexOf(clampCol(Value.Col2), clampRow(Value.Row2));
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    const QModelIndex topLeft =
        FModel->index(std::min(anchor.row(), current.row()), std::min(anchor.column(), current.column()));
    const QModelIndex bottomRight =
        FModel->index(std::max(anchor.row(), current.row()), std::max(anchor.column(), current.column()));
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    viewport()->update();
}

void TKGrid::FocusCell(int32_t ACol, int32_t ARow)
{
    SetSelection({ACol, ARow, ACol, ARow});
    const QModelIndex index = currentIndex();
    if (index.isValid()) scrollTo(index);
}

void TKGrid::CollapseSelection()
{
    const TGridSelection sel = Selection();
    SetSelection({sel.Col1, sel.Row1, sel.Col1, sel.Row1});
}

// ---- editing ----

void TKGrid::SetEditorMode(bool Value)
{
    if (Value) {
        if (FEditor == nullptr && (FOptions & goEditing) != 0 && currentIndex().isValid()) edit(currentIndex());
        return;
    }
    if (QWidget* editor = FEditor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool TKGrid::EditorFocused() const
{
    return FEditor != nullptr && FEditor->hasFocus();
}

// ---- rows and columns ----

void TKGrid::InsertRows(int32_t At, int32_t Count)
{
    At = std::clamp(At, FFixedRows, FRowCount);
    if (Count <= 0) return;
    FModel->InsertRows(At - HeaderRows(), At - HeaderRows() + Count - 1);
    FRowCount += Count;
    FModel->EndInsertRows();
    Fire(OnRowsInsert, At, Count);
}

void TKGrid::DeleteRows(int32_t At, int32_t Count)
{
    if (At < FFixedRows || At >= FRowCount) return;
    Count = std::min(Count, FRowCount - At);
    if (Count <= 0) return;
    FModel->RemoveRows(At - HeaderRows(), At - HeaderRows() + Count - 1);
    FRowCount -= Count;
    FModel->EndRemoveRows();
    Fire(OnRowsDelete, At, Count);
}

void TKGrid::InsertCols(int32_t At, int32_t Count)
{
    At = std::clamp(At, FFixedCols, ColCount());
    if (Count <= 0) return;
    FModel->InsertCols(At - HeaderCols(), At - HeaderCols() + Count - 1);
    for (int32_t i = 0; i < Count; ++i) FCols.insert(FCols.begin() + At + i, NewCol(ColCount()));
    FModel->EndInsertCols();
    ApplyColWidths();
    Fire(OnColsInsert, At, Count);
}

void TKGrid::DeleteCols(int32_t At, int32_t Count)
{
    if (At < FFixedCols || At >= ColCount()) return;
    Count = std::min(Count, ColCount() - At);
    if (Count <= 0) return;
    FModel->RemoveCols(At - HeaderCols(), At - HeaderCols() + Count - 1);
    FCols.erase(FCols.begin() + At, FCols.begin() + At + Count);
    FModel->EndRemoveCols();
    ApplyColWidths();
    Fire(OnColsDelete, At, Count);
}

void TKGrid::ExchangeRows(int32_t A, int32_t B)
{
    if (A == B || A < 0 || B < 0 || A >= FRowCount || B >= FRowCount) return;
    const int32_t heightA = RowHeights(A);
    SetRowHeights(A, RowHeights(B));
    SetRowHeights(B, heightA);
    FModel->Changed();
}

void TKGrid::ExchangeCols(int32_t A, int32_t B)
{
    if (A == B || A < 0 || B < 0 || A >= ColCount() || B >= ColCount()) return;
    FCols[static_cast<size_t>(A)].Width = ColWidths(A);
    FCols[static_cast<size_t>(B)].Width = ColWidths(B);
    std::swap(FCols[static_cast<size_t>(A)], FCols[static_cast<size_t>(B)]);
    ApplyColWidths();
    FModel->Changed();
}

int32_t TKGrid::ColWidths(int32_t ACol) const
{
    if (ACol < 0 || ACol >= ColCount()) return 0;
    if (ACol < HeaderCols()) return FCols[static_cast<size_t>(ACol)].Width;
    return horizontalHeader()->sectionSize(ACol - HeaderCols());
}

void TKGrid::SetColWidths(int32_t ACol, int32_t Value)
{
    if (ACol < 0 || ACol >= ColCount()) return;
    FCols[static_cast<size_t>(ACol)].Width = Value;
    if (ACol < HeaderCols())
        ApplyHeaderColsWidth();
    else
        horizontalHeader()->resizeSection(ACol - HeaderCols(), Value);
}

int32_t TKGrid::RowHeights(int32_t ARow) const
{
    if (ARow < 0 || ARow >= FRowCount) return 0;
    if (ARow < HeaderRows()) return horizontalHeader()->height();
    return verticalHeader()->sectionSize(ARow - HeaderRows());
}

void TKGrid::SetRowHeights(int32_t ARow, int32_t Value)
{
    if (ARow < 0 || ARow >= FRowCount) return;
    if (ARow < HeaderRows())
        horizontalHeader()->setFixedHeight(Value);
    else
        verticalHeader()->resizeSection(ARow - HeaderRows(), Value);
}

void TKGrid::SetDefaultRowHeight(int32_t Value)
{
    FDefaultRowHeight = Value;
    if (HeaderRows() > 0) horizontalHeader()->setFixedHeight(Value);
    if (verticalHeader()->defaultSectionSize() == Value) return;
    {
        // The header resizes every row and reports each one; the view needs no report per row, only its
        // geometry afterwards (a million reports would each queue a row update).
        const QSignalBlocker quiet(verticalHeader());
        verticalHeader()->setDefaultSectionSize(Value);
    }
    updateGeometries();
    viewport()->update();
}

// ---- size fitting ----

void TKGrid::AutoSizeCol(int32_t ACol)
{
    if (ACol < 0 || ACol >= ColCount()) return;
    const QFontMetrics metrics(font());
    int width = 0;
    for (int32_t row = 0; row < FRowCount; ++row)
        width = std::max(width, metrics.horizontalAdvance(DrawnText(GetCellText(ACol, row, true))));
    SetFittedColWidth(ACol, width + 2 * DfltHPadding + 1);
}

void TKGrid::SetFittedColWidth(int32_t ACol, int32_t Value)
{
    SetColWidths(ACol, Value);
    FCols[static_cast<size_t>(ACol)].FittedWidth = Value;
}

void TKGrid::FitColTo(int32_t ACol, int TextWidth, bool MayNarrow)
{
    const int32_t width = TextWidth + 2 * DfltHPadding + 1;
    const int32_t now = ColWidths(ACol);
    if (now < width || (MayNarrow && now > width && now == FCols[static_cast<size_t>(ACol)].FittedWidth))
        SetFittedColWidth(ACol, width);
}

void TKGrid::WidenColFor(int32_t ACol, const QString& Text)
{
    if (ACol < 0 || ACol >= ColCount()) return;
    FitColTo(ACol, QFontMetrics(font()).horizontalAdvance(DrawnText(Text)), false);
}

void TKGrid::WidenColsForNumbers()
{
    const QFontMetrics metrics(font());
    QHash<QString, int> formatWidths;  // the columns mostly share one format
    for (int32_t col = 0; col < ColCount(); ++col) {
        if (col < FFixedCols) {
            if (FRowCount > FFixedRows)
                FitColTo(col, metrics.horizontalAdvance(DrawnText(GetCellText(col, FRowCount - 1, true))), true);
            continue;
        }
        const QString& format = FCols[static_cast<size_t>(col)].FmtStr4FmtFlt.isEmpty()
                                    ? DfltFmtStr4FmtFlt
                                    : FCols[static_cast<size_t>(col)].FmtStr4FmtFlt;
        auto known = formatWidths.constFind(format);
        if (known == formatWidths.constEnd()) {
            int width = 0;
            for (const std::string& text : FormatFloatWidestTexts(format.toStdString()))
                width = std::max(width, metrics.horizontalAdvance(DrawnText(QString::fromStdString(text))));
            known = formatWidths.insert(format, width);
        }
        FitColTo(col, *known, true);
    }
}

int32_t TKGrid::MeasureRowHeight(int32_t ARow) const
{
    const QFontMetrics metrics(font());
    const bool wrap = (DfltTextAttributes & taWordBreak) != 0;
    int height = metrics.height();
    for (int32_t col = 0; col < ColCount(); ++col) {
        if (!wrap) break;
        const QString text = DrawnText(GetCellText(col, ARow, true));
        if (text.isEmpty()) continue;
        const int width = std::max(1, ColWidths(col) - 2 * DfltHPadding);
        height = std::max(height, metrics.boundingRect(QRect(0, 0, width, 1 << 20),
                                                       Qt::TextWordWrap, text).height());
    }
    return height + 2 * DfltVPadding + 1;
}

void TKGrid::AutoSizeRow(int32_t ARow)
{
    if (ARow < 0 || ARow >= FRowCount) return;
    SetRowHeights(ARow, MeasureRowHeight(ARow));
}

// ---- drawing ----

QColor TKGrid::CellBackground(int32_t ARow, TKGridDrawState State) const
{
    if ((State & gdFixed) != 0) return TColorToQColor(FixedColor);
    if ((State & gdSelected) != 0) return TColorToQColor(SelectedColor);
    if ((FOptions2 & go2ColorAlternateRows) != 0)
        return TColorToQColor((ARow - FFixedRows) % 2 == 0 ? AlternateColor1 : AlternateColor2);
    return palette().color(QPalette::Base);
}

void TKGrid::PaintCell(QPainter& Painter, int32_t ACol, int32_t ARow, const QRect& R, TKGridDrawState State) const
{
    Painter.save();
    if (OnDrawCell)
        OnDrawCell(Painter, ACol, ARow, R, State);
    else
        DefaultDrawCell(Painter, ACol, ARow, R, State, GetCellText(ACol, ARow, true));
    Painter.restore();
    // The lines, in the grid's line colour, on the right and bottom edge of each cell.
    if ((FOptions & (goHorzLine | goVertLine)) == 0) return;
    Painter.save();
    Painter.setPen(QPen(TColorToQColor(LineColor), 1));
    if ((FOptions & goHorzLine) != 0) Painter.drawLine(R.left(), R.bottom(), R.right(), R.bottom());
    if ((FOptions & goVertLine) != 0) Painter.drawLine(R.right(), R.top(), R.right(), R.bottom());
    Painter.restore();
}

void TKGrid::DefaultDrawCell(QPainter& Painter, int32_t /*ACol*/, int32_t ARow, const QRect& R,
                             TKGridDrawState State, const QString& Text) const
{
    Painter.fillRect(R, CellBackground(ARow, State));
    QFont font = Painter.font();
    font.setBold((DfltTextFontStyles & fsBold) != 0);
    font.setItalic((DfltTextFontStyles & fsItalic) != 0);
    font.setUnderline((DfltTextFontStyles & fsUnderline) != 0);
    font.setStrikeOut((DfltTextFontStyles & fsStrikeOut) != 0);
    Painter.setFont(font);
    const bool highlighted = (State & gdSelected) != 0 && SelectedColor == clHighlight;
    Painter.setPen(palette().color(highlighted ? QPalette::HighlightedText : QPalette::Text));
    int flags = 0;
    switch (DfltHAlign) {
        case TKHAlign::halLeft: flags |= Qt::AlignLeft; break;
        case TKHAlign::halCenter: flags |= Qt::AlignHCenter; break;
        case TKHAlign::halRight: flags |= Qt::AlignRight; break;
    }
    switch (DfltVAlign) {
        case TKVAlign::valTop: flags |= Qt::AlignTop; break;
        case TKVAlign::valCenter: flags |= Qt::AlignVCenter; break;
        case TKVAlign::valBottom: flags |= Qt::AlignBottom; break;
    }
    const QRect textRect = R.adjusted(DfltHPadding, DfltVPadding, -DfltHPadding - 1, -DfltVPadding - 1);
    if ((DfltTextAttributes & taWordBreak) != 0) flags |= Qt::TextWordWrap;
    Painter.drawText(textRect, flags,
                     CellDrawText(Painter.fontMetrics(), Text, textRect.width(), DfltTextAttributes));
}

QString TKGrid::DrawnText(const QString& Text)
{
    if (Text.size() <= MaxDrawnTextLength) return Text;
    // Never between the two halves of a surrogate pair.
    qsizetype keep = MaxDrawnTextLength;
    if (Text.at(keep - 1).isHighSurrogate()) --keep;
    return Text.left(keep) + QChar(0x2026);
}

QString TKGrid::CellDrawText(const QFontMetrics& Metrics, const QString& Text, int Width, uint32_t Attributes)
{
    const QString drawn = DrawnText(Text);
    // A right-aligned text clipped by its cell would lose its first characters, a minus sign among them.
    if ((Attributes & taWordBreak) != 0 || Metrics.horizontalAdvance(drawn) <= Width) return drawn;
    return Metrics.elidedText(drawn, Qt::ElideRight, Width);
}

bool TKGrid::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::RightButton) {
        for (QHeaderView* header : {horizontalHeader(), verticalHeader()})
            if (Watched == header->viewport()) HeaderRightPress(*header, *static_cast<QMouseEvent*>(Event));
    }
    auto* corner = qobject_cast<QAbstractButton*>(Watched);
    if (corner == nullptr || Event->type() != QEvent::Paint || corner->parentWidget() != this)
        return QTableView::eventFilter(Watched, Event);
    // One heading for each fixed column, side by side.
    QStylePainter painter(corner);
    const QRect all = corner->rect();
    int x = all.left();
    for (int32_t col = 0; col < std::max(HeaderCols(), 1); ++col) {
        const bool last = col + 1 >= HeaderCols();
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.state |= QStyle::State_Enabled;  // the corner takes no clicks, but it is no disabled cell
        option.rect = QRect(x, all.top(), last ? all.right() - x + 1 : ColWidths(col), all.height());
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = DrawnText(GetCellText(col, 0, true));
        option.textAlignment = Qt::AlignCenter;
        painter.drawControl(QStyle::CE_Header, option);
        x += option.rect.width();
    }
    return true;
}

// ---- keys and focus ----

bool TKGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    const bool opening = FEditor == nullptr;
    if (opening && Trigger != QAbstractItemView::NoEditTriggers && Locked()) return false;
    if (!QTableView::edit(Index, Trigger, Event)) return false;
    // The view has selected the new editor's text and given it the focus (and the key that opened it).
    if (opening && FEditor != nullptr) {
        int32_t col = 0;
        int32_t row = 0;
        GridCellOf(Index, col, row);
        Fire(OnEditorSelect, FEditor.data(), col, row);
    }
    return true;
}

void TKGrid::SelectionChangeNotice()
{
    if (std::exchange(FSelectionChanged, false)) Fire(OnSelectionChange);
}

void TKGrid::mousePressEvent(QMouseEvent* Event)
{
    FSelectionChanged = false;
    if (Event->button() == Qt::RightButton) {
        // A right-click opens the page's popup for the selection. On a selected cell the selection and the
        // current cell stay: Qt would move the current cell into the rectangle, which would then no longer
        // lie between the anchor and the current cell (whole rows would count as part of a row). Elsewhere
        // the clicked cell becomes the selection, and the commands follow it before the popup shows.
        const QModelIndex index = indexAt(Event->position().toPoint());
        if (index.isValid() && selectionModel()->isSelected(index)) {
            Event->accept();
            return;
        }
        QTableView::mousePressEvent(Event);
        SelectionChangeNotice();
        return;
    }
    QTableView::mousePressEvent(Event);
}

void TKGrid::HeaderRightPress(const QHeaderView& Header, const QMouseEvent& Event)
{
    // As on the cells: a right-click opens the page's popup for the selection. On the heading of a row (a
    // column) that the selection holds whole, the selection stays; on any other heading the row (column)
    // is selected as a left click selects it, and the commands follow before the popup shows. The header
    // itself takes no right button.
    const int section = Header.logicalIndexAt(Event.position().toPoint());
    if (section < 0) return;
    const TGridSelection sel = Selection();
    const auto [top, bottom] = std::minmax(sel.Row1, sel.Row2);
    const auto [left, right] = std::minmax(sel.Col1, sel.Col2);
    const bool rows = Header.orientation() == Qt::Vertical;
    const int32_t at = section + (rows ? HeaderRows() : HeaderCols());
    const bool inside = rows ? top <= at && at <= bottom && left <= FixedCols() && right >= ColCount() - 1
                             : left <= at && at <= right && top <= FixedRows() && bottom >= RowCount() - 1;
    if (inside) return;
    FSelectionChanged = false;
    if (rows)
        selectRow(section);
    else
        selectColumn(section);
    SelectionChangeNotice();
}

void TKGrid::mouseReleaseEvent(QMouseEvent* Event)
{
    FClicked = false;
    QTableView::mouseReleaseEvent(Event);
    // A click has had its own notice; a drag over the cells has not.
    if (std::exchange(FClicked, false))
        FSelectionChanged = false;
    else
        SelectionChangeNotice();
}

void TKGrid::keyPressEvent(QKeyEvent* Event)
{
    FSelectionChanged = false;
    HandleKey(Event);
    SelectionChangeNotice();
}

void TKGrid::HandleKey(QKeyEvent* Event)
{
    // Tab after the last cell and Shift+Tab before the first leave the grid for the window's next or
    // previous control, as Ctrl+Tab and Ctrl+Shift+Tab always do; in between Tab moves from cell to cell.
    if (Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab) {
        const bool back = Event->key() == Qt::Key_Backtab || (Event->modifiers() & Qt::ShiftModifier) != 0;
        const QModelIndex current = currentIndex();
        const bool edge = !current.isValid() || (back ? current.row() == 0 && current.column() == 0
                                                      : current.row() == model()->rowCount() - 1 &&
                                                            current.column() == model()->columnCount() - 1);
        if (edge || (Event->modifiers() & Qt::ControlModifier) != 0) {
            QWidget::focusNextPrevChild(!back);
            Event->accept();
            return;
        }
    }
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (enter && FEditor == nullptr && currentIndex().isValid()) {
        // Enter moves down a row; on the last row it first appends one when the option says so.
        const TGridSelection sel = Selection();
        if (sel.Row2 == FRowCount - 1 && (FOptions2 & go2EnterAppendsRow) != 0 && !Locked())
            InsertRows(FRowCount, 1);
        if (sel.Row2 < FRowCount - 1) FocusCell(sel.Col2, sel.Row2 + 1);
        Event->accept();
        return;
    }
    QTableView::keyPressEvent(Event);
}

bool TKGrid::FocusInside(const QWidget* W) const
{
    for (; W != nullptr; W = W->parentWidget())
        if (W == this) return true;
    return false;
}

void TKGrid::focusInEvent(QFocusEvent* Event)
{
    QTableView::focusInEvent(Event);
    // Focus coming back from the grid's own editor is no entry.
    if (Event->reason() != Qt::OtherFocusReason || FEditor == nullptr) Fire(OnEnter);
}

void TKGrid::focusOutEvent(QFocusEvent* Event)
{
    QTableView::focusOutEvent(Event);
    if (!FocusInside(QApplication::focusWidget())) Fire(OnExit);
}

}  // namespace kx
