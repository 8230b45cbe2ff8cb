#include "shell/TextBoxMenus.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include "shell/ClipboardState.h"

namespace kx::shell {

namespace {

// An entry's text with its shortcut after a tab, as the toolkit writes the entries of its text menus.
QString EntryText(const QString& Text, QKeySequence::StandardKey Key)
{
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)) return Text;
    return Text + QLatin1Char('\t') + QKeySequence(Key).toString(QKeySequence::NativeText);
}

// The toolkit's own Delete of a line edit's menu: the selection removed as an undo step of its own, so that
// Undo after further typing gives the text without the selection back. It is a slot of the line's text
// control, which has no public interface; without it, the same removal, joined to the typing after it.
void DeleteSelected(QLineEdit& Edit)
{
    if (!Edit.hasSelectedText()) return;
    for (QObject* child : Edit.children())
        if (child->inherits("QWidgetLineControl") && QMetaObject::invokeMethod(child, "_q_deleteSelected"))
            return;
    Edit.del();
}

template <typename TSlot>
QAction* AddEntry(QMenu& Menu, const QString& Text, const char* IconName, bool Enabled, QLineEdit* Receiver,
                  TSlot Slot)
{
    QAction* action = Menu.addAction(Text);
    action->setEnabled(Enabled);
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(IconName));
    if (!icon.isNull()) action->setIcon(icon);
    QObject::connect(action, &QAction::triggered, Receiver, Slot);
    return action;
}

bool AllSelected(const QLineEdit& Edit)
{
    return !Edit.text().isEmpty() && Edit.selectionStart() == 0 &&
           Edit.selectionLength() == Edit.text().size();
}

// The line edit of Spin (the spin box keeps its accessor to itself and its subclasses).
QLineEdit* LineOf(QAbstractSpinBox& Spin)
{
    return Spin.findChild<QLineEdit*>(QStringLiteral("qt_spinbox_lineedit"), Qt::FindDirectChildrenOnly);
}

// Whether Spin can step up and down now (a protected member of the spin box, reached through its type).
QAbstractSpinBox::StepEnabled StepsOf(const QAbstractSpinBox& Spin)
{
    struct Steps : QAbstractSpinBox {
        using QAbstractSpinBox::stepEnabled;
    };
    return (Spin.*(&Steps::stepEnabled))();
}

constexpr const char* SelectAllName = "kx_select_all";

class TextBoxMenuFilter : public QObject {
public:
    explicit TextBoxMenuFilter(QObject* Parent) : QObject(Parent) {}

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Event->type() != QEvent::ContextMenu) return false;
        auto* widget = qobject_cast<QWidget*>(Object);
        // A disabled widget takes no input: the event goes on to its parent as the toolkit sends it.
        if (widget == nullptr || !widget->isEnabled() ||
            widget->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        auto& event = *static_cast<QContextMenuEvent*>(Event);
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
            ShowSpinBoxMenu(*spin, event);
            return true;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            QMenu* menu = NewTextBoxMenu(*edit);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(event.globalPos());
            event.accept();
            return true;
        }
        return false;
    }

private:
    // As the toolkit shows a spin box's menu: modal, under the mouse or, from the keyboard, at the box's
    // middle.
    static void ShowSpinBoxMenu(QAbstractSpinBox& Spin, QContextMenuEvent& Event)
    {
        const QPointer<QMenu> menu = NewSpinBoxMenu(Spin);
        if (menu == nullptr) return;
        const QPoint pos =
            Event.reason() == QContextMenuEvent::Mouse
                ? Event.globalPos()
                : Spin.mapToGlobal(QPoint(Event.pos().x(), 0)) + QPoint(Spin.width() / 2, Spin.height() / 2);
        menu->exec(pos);
        delete menu.data();
        Event.accept();
    }
};

}  // namespace

QMenu* NewTextBoxMenu(QLineEdit& Edit)
{
    auto* menu = new QMenu(&Edit);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const bool editable = !Edit.isReadOnly();
    const bool selected = Edit.hasSelectedText();
    const bool shown = Edit.echoMode() == QLineEdit::Normal;
    QLineEdit* edit = &Edit;
    if (editable) {
        AddEntry(*menu, EntryText(QLineEdit::tr("&Undo"), QKeySequence::Undo), "edit-undo",
                 Edit.isUndoAvailable(), edit, &QLineEdit::undo);
        AddEntry(*menu, EntryText(QLineEdit::tr("&Redo"), QKeySequence::Redo), "edit-redo",
                 Edit.isRedoAvailable(), edit, &QLineEdit::redo);
        menu->addSeparator();
        AddEntry(*menu, EntryText(QLineEdit::tr("Cu&t"), QKeySequence::Cut), "edit-cut", selected && shown,
                 edit, &QLineEdit::cut);
    }
    AddEntry(*menu, EntryText(QLineEdit::tr("&Copy"), QKeySequence::Copy), "edit-copy", selected && shown,
             edit, &QLineEdit::copy);
    if (editable) {
        AddEntry(*menu, EntryText(QLineEdit::tr("&Paste"), QKeySequence::Paste), "edit-paste",
                 ClipboardHoldsText(), edit, &QLineEdit::paste);
        AddEntry(*menu, QLineEdit::tr("Delete"), "edit-delete", selected && !Edit.text().isEmpty(), edit,
                 [edit] { DeleteSelected(*edit); });
    }
    menu->addSeparator();
    QAction* all =
        AddEntry(*menu, EntryText(QLineEdit::tr("Select All"), QKeySequence::SelectAll), "edit-select-all",
                 !Edit.text().isEmpty() && !AllSelected(Edit), edit, &QLineEdit::selectAll);
    all->setObjectName(QString::fromLatin1(SelectAllName));
    return menu;
}

QMenu* NewSpinBoxMenu(QAbstractSpinBox& Spin)
{
    QLineEdit* line = LineOf(Spin);
    if (line == nullptr) return nullptr;
    QMenu* menu = NewTextBoxMenu(*line);
    QAbstractSpinBox* spin = &Spin;
    // The line's Select All gives way to the spin box's, which selects the text without prefix and suffix.
    QAction* lineAll = menu->findChild<QAction*>(QString::fromLatin1(SelectAllName));
    auto* all = new QAction(QAbstractSpinBox::tr("&Select All"), menu);
    all->setShortcut(QKeySequence::SelectAll);
    QObject::connect(all, &QAction::triggered, spin, &QAbstractSpinBox::selectAll);
    menu->insertAction(lineAll, all);
    menu->removeAction(lineAll);
    menu->addSeparator();
    const QAbstractSpinBox::StepEnabled steps = StepsOf(Spin);
    QAction* up = menu->addAction(QAbstractSpinBox::tr("&Step up"));
    up->setEnabled((steps & QAbstractSpinBox::StepUpEnabled) != 0);
    QObject::connect(up, &QAction::triggered, spin, &QAbstractSpinBox::stepUp);
    QAction* down = menu->addAction(QAbstractSpinBox::tr("Step &down"));
    down->setEnabled((steps & QAbstractSpinBox::StepDownEnabled) != 0);
    QObject::connect(down, &QAction::triggered, spin, &QAbstractSpinBox::stepDown);
    menu->addSeparator();
    return menu;
}

void InstallTextBoxMenus()
{
    static QPointer<TextBoxMenuFilter> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || installed != nullptr) return;
    installed = new TextBoxMenuFilter(app);
    app->installEventFilter(installed);
}

}  // namespace kx::shell
