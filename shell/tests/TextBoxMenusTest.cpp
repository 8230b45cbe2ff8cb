// The text boxes' context menus carry the toolkit's standard entries, texts, shortcuts, icons and enabled
// rules. Here the clipboard is the program's own (no display), so the toolkit's menus can be built beside
// them without waiting on anybody.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/TextBoxMenus.h"

namespace kx {
namespace {

// Each entry of Menu as "text [shortcut] {icon}", with " (off)" when disabled; "-" for a separator.
std::vector<std::string> Entries(const QMenu& Menu)
{
    std::vector<std::string> out;
    for (const QAction* action : Menu.actions()) {
        if (action->isSeparator()) {
            out.emplace_back("-");
            continue;
        }
        QString entry = action->text();
        if (!action->shortcut().isEmpty())
            entry += QStringLiteral(" [%1]").arg(action->shortcut().toString());
        if (!action->icon().isNull()) entry += QStringLiteral(" {%1}").arg(action->icon().name());
        if (!action->isEnabled()) entry += QStringLiteral(" (off)");
        out.push_back(entry.toStdString());
    }
    return out;
}

QAction* Entry(const QMenu& Menu, const char* Text)
{
    for (QAction* action : Menu.actions())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == QLatin1String(Text)) return action;
    return nullptr;
}

TEST(TextBoxMenus, ALineEditsMenuIsTheToolkitsInEveryState)
{
    struct Case {
        const char* Name;
        const char* Text;
        int SelectFrom;  // -1: nothing selected
        int SelectLength;
        bool ReadOnly;
        QLineEdit::EchoMode Echo;
        const char* Typed;      // typed at the end before the menu (undo available)
        bool UndoTyped;         // and undone (redo available)
        const char* Clipboard;  // nullptr: empty
    };
    const Case cases[] = {
        {"empty", "", -1, 0, false, QLineEdit::Normal, "", false, "1\t2"},
        {"nothing selected, empty clipboard", "12.5", -1, 0, false, QLineEdit::Normal, "", false, nullptr},
        {"all selected", "12.5", 0, 4, false, QLineEdit::Normal, "", false, "x"},
        {"part selected", "12.5", 1, 2, false, QLineEdit::Normal, "", false, "x"},
        {"typed", "12.5", -1, 0, false, QLineEdit::Normal, "7", false, "x"},
        {"typed and undone", "12.5", -1, 0, false, QLineEdit::Normal, "7", true, "x"},
        {"read-only", "12.5", 0, 2, true, QLineEdit::Normal, "", false, "x"},
        {"password", "secret", 0, 3, false, QLineEdit::Password, "", false, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The program's own clipboard, empty or not: on a display the menus then ask no other program.
        QApplication::clipboard()->setText(c.Clipboard != nullptr ? QString::fromLatin1(c.Clipboard)
                                                                  : QString());
        QLineEdit edit(QString::fromLatin1(c.Text));
        edit.setEchoMode(c.Echo);
        edit.end(false);
        if (*c.Typed != '\0') QTest::keyClicks(&edit, QString::fromLatin1(c.Typed));
        if (c.UndoTyped) edit.undo();
        if (c.SelectFrom >= 0) edit.setSelection(c.SelectFrom, c.SelectLength);
        edit.setReadOnly(c.ReadOnly);
        const std::unique_ptr<QMenu> toolkits(edit.createStandardContextMenu());
        const std::unique_ptr<QMenu> ours(shell::NewTextBoxMenu(edit));
        EXPECT_EQ(Entries(*ours), Entries(*toolkits));
        // Off the display both menus ask the same clipboard: Paste's state is checked on its own too.
        const QAction* paste = Entry(*ours, "&Paste");
        ASSERT_EQ(paste != nullptr, !c.ReadOnly);
        if (paste != nullptr) {
            EXPECT_EQ(paste->isEnabled(), c.Clipboard != nullptr);
        }
    }
    QApplication::clipboard()->setText(QString());
}

// Delete chosen from the menu is an undo step of its own, as in the toolkit's menu: Undo after further typing
// takes back the typing only.
TEST(TextBoxMenus, DeleteIsAnUndoStepOfItsOwn)
{
    for (const bool toolkits : {true, false}) {
        SCOPED_TRACE(toolkits ? "toolkit's menu" : "program's menu");
        QLineEdit edit;
        QTest::keyClicks(&edit, QStringLiteral("abc"));
        edit.setSelection(1, 1);
        const std::unique_ptr<QMenu> menu(toolkits ? edit.createStandardContextMenu()
                                                   : shell::NewTextBoxMenu(edit));
        QAction* del = Entry(*menu, "Delete");
        ASSERT_NE(del, nullptr);
        del->trigger();
        EXPECT_EQ(edit.text(), QStringLiteral("ac"));
        QTest::keyClicks(&edit, QStringLiteral("X"));
        EXPECT_EQ(edit.text(), QStringLiteral("aXc"));
        edit.undo();
        EXPECT_EQ(edit.text(), QStringLiteral("ac"));
        edit.undo();
        EXPECT_EQ(edit.text(), QStringLiteral("abc"));
    }
}

// The entries of the next menu shown, which is then closed.
class ShownMenu : public QObject {
public:
    ShownMenu() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShownMenu() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::vector<std::string> Seen;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        auto* menu = qobject_cast<QMenu*>(Object);
        if (menu != nullptr && Event->type() == QEvent::Show) {
            Seen = Entries(*menu);
            QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
        }
        return false;
    }
};

// A spin box's menu as the toolkit shows it: its line's entries with the spin box's own Select All, then the
// steps it can take; shown through the application as the user's right click does.
TEST(TextBoxMenus, ASpinBoxsMenuIsTheToolkitsAtTheEndsOfItsRange)
{
    struct Case {
        const char* Name;
        int Value;
        bool ReadOnly;
    };
    const Case cases[] = {
        {"minimum", 1, false}, {"middle", 5, false}, {"maximum", 9, false}, {"read-only", 5, true}};
    QApplication::clipboard()->setText(QStringLiteral("3"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QSpinBox spin;
        spin.setRange(1, 9);
        spin.setValue(c.Value);
        spin.setReadOnly(c.ReadOnly);
        spin.show();
        const QPoint at(4, 4);
        QContextMenuEvent toolkitsRequest(QContextMenuEvent::Mouse, at, spin.mapToGlobal(at));
        ShownMenu toolkits;
        static_cast<QObject&>(spin).event(&toolkitsRequest);  // past the application's filters
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, spin.mapToGlobal(at));
        ShownMenu ours;
        QCoreApplication::sendEvent(&spin, &request);
        ASSERT_FALSE(toolkits.Seen.empty());
        EXPECT_EQ(ours.Seen, toolkits.Seen);
        EXPECT_EQ(spin.value(), c.Value);
    }
    QApplication::clipboard()->setText(QString());
}

}  // namespace
}  // namespace kx
