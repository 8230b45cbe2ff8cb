// A column name of a million characters, as a data file may hold one: the data dialogs show it cut as the
// data grid does, open at a size that fits the screen, and leave the name whole in the data set.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/DrawnText.h"
#include "core/HostUi.h"
#include "shell/KGrid.h"
#include "shell/QtHostUi.h"
#include "shell/Responders.h"
#include "shell/tests/ResponderGuard.h"
#include "windows/DataDialogs.h"
#include "windows/DlgDataModify.h"

namespace kx::testing {
namespace {

const std::string Huge(1000000, 'N');

// A case of the cut: what it shows, and the whole text.
struct Cut {
    const char* Name;
    std::string Text;
};

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// A name cut in UTF-8 reads as the grid cuts it: at most MaxDrawnTextLength UTF-16 units, never half of a
// surrogate pair, an ellipsis after a cut.
TEST(DrawnName, CutsAsTheGridCuts)
{
    static_assert(MaxDrawnTextLength == TKGrid::MaxDrawnTextLength);
    const std::string a255(255, 'a');
    const std::string smiley = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
    std::string smileys;
    for (int i = 0; i < 200; ++i) smileys += smiley;
    std::string accents;
    for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";  // U+00E9, one unit in two bytes
    const Cut cases[] = {
        {"short", "Time [s]"},
        {"exactly the bound", std::string(256, 'a')},
        {"one beyond", std::string(257, 'a')},
        {"pair across the bound", a255 + smiley + "b"},
        {"pair ending at the bound", std::string(254, 'a') + smiley + "b"},
        {"pairs only", smileys},
        {"two-byte characters", accents},
        {"under the bound in units, over it in bytes", std::string(100, 'a') + accents.substr(0, 200)},
        {"a million", Huge},
    };
    for (const Cut& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString shown = Q(DrawnText(c.Text));
        EXPECT_EQ(shown, TKGrid::DrawnText(Q(c.Text)));
        EXPECT_LE(shown.size(), MaxDrawnTextLength + 1);
    }
}

class LongColumnName : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FConfig.isValid());
        ::setenv("KURVEX_CONFIG_DIR", FConfig.path().toLocal8Bit().constData(), 1);
        StartupAnalysisState();
        SetHostUi(&FHost);
        GlobalVars.NC = 4;
        GlobalVars.NPts = 3;
        const std::string names[] = {Huge, "hours", "c", "s"};
        for (int32_t c = 1; c <= 4; ++c) SetColName(c, names[c - 1]);
        const Extended rows[3][4] = {{0.5, 1.5, 7, 1}, {1, 2, 8, 1}, {2, 0.25, 9, 1}};
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t c = 0; c < 4; ++c) SetDataValue(i + 1, c + 1, rows[i][c]);
    }
    void TearDown() override
    {
        SetHostUi(nullptr);
        ShutdownAnalysisState();
        ::unsetenv("KURVEX_CONFIG_DIR");
    }
    // Shows the dialog as its modal run does, checks that it fits the screen, then runs Steps on it and
    // answers Result.
    static ResponderGuard<ModalDialogResponder> Answer(int32_t Result, std::function<void(QDialog&)> Steps)
    {
        return ResponderGuard<ModalDialogResponder>(Responders().ModalDialog, [=](QDialog& D) {
            D.show();
            QApplication::processEvents();
            const QRect screen = D.screen()->availableGeometry();
            EXPECT_LE(D.frameGeometry().width(), screen.width()) << D.objectName().toStdString();
            EXPECT_LE(D.frameGeometry().height(), screen.height()) << D.objectName().toStdString();
            Steps(D);
            D.hide();
            return Result;
        });
    }
    static QStringList Entries(const QListWidget& List)
    {
        QStringList out;
        for (int i = 0; i < List.count(); ++i) out << List.item(i)->text();
        return out;
    }

    const QString Shown = Q(DrawnText(Huge));
    QTemporaryDir FConfig;
    QtHostUi FHost;
};

// Sort, Fill and Move list the names cut; Move hands them back whole in their new order.
TEST_F(LongColumnName, ListDialogsShowTheNameCutAndKeepItWhole)
{
    const QStringList listed = {Shown, "hours", "c", "s"};
    {
        auto answer = Answer(QDialog::Accepted, [&](QDialog& D) {
            EXPECT_EQ(Entries(*dynamic_cast<TDlgSortData&>(D).lbxColNames), listed);
        });
        int32_t column = 0, first = 1, last = 3;
        EXPECT_TRUE(ShowSortDataDlg(column, first, last, QStringLiteral("Sort")));
        EXPECT_EQ(column, 1);
    }
    {
        auto answer = Answer(QDialog::Accepted, [&](QDialog& D) {
            EXPECT_EQ(Entries(*dynamic_cast<TDialogDataColFill&>(D).ColNamesLB), listed);
        });
        int32_t column = -1, first = 0, last = 0;
        Extended start = 0, step = 1;
        EXPECT_TRUE(ShowColFillDlg(QStringLiteral("Fill"), column, first, last, start, step));
        EXPECT_EQ(column, 0);
    }
    {
        auto answer = Answer(QDialog::Accepted, [&](QDialog& D) {
            auto& move = dynamic_cast<TDialogDataColMove&>(D);
            EXPECT_EQ(Entries(*move.lbxColNames), listed);
            move.btnDownClick();
            EXPECT_EQ(Entries(*move.lbxColNames), (QStringList{"hours", Shown, "c", "s"}));
        });
        TTaggedNames list;
        for (int32_t c = 1; c <= 4; ++c) list.emplace_back(Q(ColName(c)), c);
        ASSERT_TRUE(ShowColMoveDlg(QStringLiteral("Move"), list));
        ASSERT_EQ(list.size(), 4u);
        // (Whole names are compared as truth values: a failure must not print a megabyte.)
        EXPECT_TRUE(list[1] == std::make_pair(Q(Huge), 1));
        EXPECT_EQ(list[0], std::make_pair(QStringLiteral("hours"), 2));
    }
    EXPECT_TRUE(ColName(1) == Huge);
}

// Modify shows the name cut in its seven column boxes and in the new-name edit; Calculate with the name
// proposed leaves it whole, a name typed replaces it.
TEST_F(LongColumnName, ModifyShowsTheNameCutAndCalculateKeepsItWhole)
{
    auto answer = Answer(2, [&](QDialog& D) {
        auto& dlg = dynamic_cast<TDlgDataModify&>(D);
        for (QComboBox* box : dlg.ColumnBoxes()) EXPECT_EQ(box->itemText(0), Shown) << box->objectName().toStdString();
        EXPECT_EQ(dlg.edtNewRsltColName->text(), Shown);
        // Row 1: hours to seconds into the long-named column.
        const int op = dlg.cbxEq1Opr->findText(QStringLiteral("Hours to Sec"));
        ASSERT_GE(op, 0);
        dlg.cbxEq1Opr->setCurrentIndex(op);
        dlg.cbxEq1ColB->setCurrentIndex(1);
        dlg.btnCalc->click();
        EXPECT_EQ(GetDataValue(2, 1), 7200);
        EXPECT_TRUE(ColName(1) == Huge);
        dlg.edtNewRsltColName->setText(QStringLiteral("seconds"));
        dlg.btnCalc->click();
        EXPECT_EQ(ColName(1), "seconds");
        EXPECT_EQ(dlg.cbxEq2ColA->itemText(0), QStringLiteral("seconds"));
    });
    ShowDataModifyDlg();
}

}  // namespace
}  // namespace kx::testing
