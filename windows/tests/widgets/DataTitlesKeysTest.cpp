// The data titles dialog from the keyboard alone, inside the real main window offscreen: File > New by its
// shortcut, then the title, Tab, the subtitle and Enter, all typed at once through the window system.

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/WindowMessages.h"
#include "shell/KGrid.h"
#include "shell/QtHostUi.h"
#include "shell/tests/MainFormTestSupport.h"
#include "shell/tests/QueuedInput.h"
#include "windows/DataDialogs.h"
#include "windows/WindowsRegistration.h"

namespace kx::testing {
namespace {

class DataTitlesKeys : public MainFormFixture {
protected:
    void SetUp() override
    {
        SetHostUi(&FHost);
        ASSERT_TRUE(RecreateDataTables(40, 6));
        RegisterWindows();
        Make();
        Form->show();
        Form->activateWindow();
        QApplication::setActiveWindow(Form.get());
    }
    void TearDown() override
    {
        MainFormCommandHooks() = {};
        Form.reset();
        RunDeferredDeletes();
        SetHostUi(nullptr);
    }
    QtHostUi FHost;
};

// The dialog opens with the keyboard in "Title:", its text selected, and Tab goes on to "Sub-Title:",
// selecting it, so that a keyboard user's title and subtitle replace the ones shown; so for New (which
// shows the present titles too) and for Edit > Data Titles.
TEST_F(DataTitlesKeys, TitleAndSubtitleTypedAtOnceReachTheDataSet)
{
    DataTitle = "old";
    DataSubTitle = "old sub";
    const QString typed[] = {QStringLiteral("Run 7\tcold\r"), QStringLiteral("Run 8\tdry\r")};
    int runs = 0;
    ResponderGuard<ModalDialogResponder> modal(Responders().ModalDialog, [&](QDialog& D) {
        // Shown and active first, as it is by the time a user's keys reach it.
        D.show();
        D.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&D));
        QueueText(D, typed[runs++ % 2]);
        return D.exec();
    });
    QueueKey(*Form, Qt::Key_N, Qt::ControlModifier);
    DeliverWaitingInput();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(DataTitle, "Run 7");
    EXPECT_EQ(DataSubTitle, "cold");

    Form->UpdateMenu();
    Form->UpdateActiveChildMenu();
    ASSERT_TRUE(Form->ExecuteCommand(QVRM_EDITDATATITLES));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(DataTitle, "Run 8");
    EXPECT_EQ(DataSubTitle, "dry");
}

// A column name in the grid's editor, its cell clicked and opened with F2, then OK clicked: a name longer
// than a line edit holds (a million characters) left unchanged stays whole; a name that the edit holds (300
// characters) is edited whole.
TEST_F(DataTitlesKeys, LongNamesStayWholeInTheCellEditor)
{
    struct Case {
        size_t Length;
        const char* Keys;  // after F2
        std::string Added;
    };
    const Case cases[] = {
        {1'000'000, "", ""},
        {300, "End y", "y"},
    };
    GlobalVars.NC = 3;
    GlobalVars.NPts = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Length);
        const std::string name(c.Length, 'x');
        SetColName(1, name);
        ResponderGuard<ModalDialogResponder> modal(Responders().ModalDialog, [&](QDialog& D) {
            auto& dialog = dynamic_cast<TDlgDtaTitles&>(D);
            D.show();
            D.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&D));
            TKGrid& grid = *dialog.Page()->ColNamesGrid;
            // The name's cell may be wider than the grid: the click lands on its part in view.
            const QRect cell = grid.visualRect(grid.ModelIndexOf(1, 1)).intersected(grid.viewport()->rect());
            QueueClick(*grid.viewport(), cell.center());
            QueueKey(grid, Qt::Key_F2);
            for (const TypedKey& key : KeysOf(QString::fromLatin1(c.Keys))) QueueKey(grid, key);
            DeliverWaitingInput();
            EXPECT_NE(grid.Editor(), nullptr);
            QueueClick(*dialog.btnOK, dialog.btnOK->rect().center());
            return D.exec();
        });
        ASSERT_TRUE(Form->ExecuteCommand(QVRM_EDITDATATITLES));
        EXPECT_EQ(ColName(1).size(), name.size() + c.Added.size());
        EXPECT_TRUE(ColName(1) == name + c.Added);
    }
}

}  // namespace
}  // namespace kx::testing
