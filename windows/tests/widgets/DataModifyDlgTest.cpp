/*
 * Tests the data-modify dialog opened by ShowDataModifyDlg, with three equation rows that compute
 * a result column from other columns or a constant. The fixture starts the analysis state on a
 * scratch configuration folder and installs a host UI. It then loads three points in four named
 * columns and marks the data saved. Run installs a modal-dialog responder that runs the test's
 * steps inside the dialog and records its result. Choose mimics a user's pick in a combo box. The
 * tests cover the defaults on each opening, which row's controls are enabled, Calculate writing
 * and renaming a column, faults, and destruction while a result box holds the focus.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/HostUi.h"
#include "shell/QtHostUi.h"
#include "shell/QvrEditNum.h"
#include "shell/Responders.h"
#include "shell/tests/ResponderGuard.h"
#include "windows/DlgDataModify.h"
#include "windows/tests/ProgramStateSnapshot.h"

namespace kx::testing {
namespace {

// Names of columns 1 to 4. Every column box lists them in this order, so "c" is item 2 and "s"
// item 3 until a Calculate renames one.
const QStringList Names = {"angle", "hours", "c", "s"};

class DataModifyDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state pictures read the configuration folder: a scratch one.
        ASSERT_TRUE(FConfig.isValid());
        ::setenv("KURVEX_CONFIG_DIR", FConfig.path().toLocal8Bit().constData(), 1);
        StartupAnalysisState();
        // The host UI is set after the analysis state starts; TearDown clears it before the state
        // shuts down.
        SetHostUi(&FHost);
        GlobalVars.NC = 4;
        GlobalVars.NPts = 3;
        for (int32_t c = 1; c <= 4; ++c) SetColName(c, Names[c - 1].toStdString());
        // Column 1 holds the angles 0.5, 1, 2 and column 2 the hours 1.5, 2, 0.25; the Calculate
        // test derives its expected columns from these.
        const Extended rows[3][4] = {{0.5, 1.5, 7, 1}, {1, 2, 8, 1}, {2, 0.25, 9, 1}};
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t c = 0; c < 4; ++c) SetDataValue(i + 1, c + 1, rows[i][c]);
        // Marked saved so a test can see Calculate mark it unsaved.
        DataSaved = true;
    }
    void TearDown() override
    {
        SetHostUi(nullptr);
        ShutdownAnalysisState();
        ::unsetenv("KURVEX_CONFIG_DIR");
    }

    // Runs the dialog with Steps acting on it; answers the result the steps left (0 while it is open).
    int Run(const std::function<void(TDlgDataModify&)>& Steps)
    {
        // Stays -1 if no modal dialog reaches the responder.
        int result = -1;
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
            // The reference cast throws std::bad_cast if any other dialog arrives, which fails the
            // test.
            auto& dlg = dynamic_cast<TDlgDataModify&>(dialog);
            Steps(dlg);
            result = dlg.result();
            return result;
        });
        ShowDataModifyDlg();
        return result;
    }
    static void Choose(QComboBox* Box, const QString& Text)
    {
        const int index = Box->findText(Text);
        // A missing text fails the test and returns from Choose before any index is set.
        ASSERT_GE(index, 0) << Text.toStdString();
        Box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's pick;
        // emitting it reaches the handlers a real choice would.
        emit Box->activated(index);
    }
    static std::vector<Extended> Column(int32_t Col)
    {
        std::vector<Extended> v;
        // Points are numbered from 1, so the vector holds points 1..NPts in order.
        for (int32_t i = 1; i <= GlobalVars.NPts; ++i) v.push_back(GetDataValue(i, Col));
        return v;
    }

    QTemporaryDir FConfig;
    QtHostUi FHost;
};

TEST_F(DataModifyDlgTest, EveryOpeningStartsFromTheDefaultsAndOnlyTheChosenRowIsEnabled)
{
    const auto expectDefaults = [](TDlgDataModify& dlg) {
        EXPECT_TRUE(dlg.rbEq1->isChecked());
        for (QComboBox* box : dlg.ColumnBoxes()) {
            EXPECT_EQ(box->currentIndex(), 0) << box->objectName().toStdString();
            ASSERT_EQ(box->count(), 4);
            EXPECT_EQ(box->itemText(3), "s");
        }
        EXPECT_EQ(dlg.cbxEq1Opr->currentText(), "1% Full Scale Setting");
        EXPECT_EQ(dlg.cbxEq2Opr->currentText(), "Add");
        EXPECT_EQ(dlg.cbxEq3Opr->currentText(), "^(Int. Power)");
        EXPECT_EQ(dlg.edtEq3Const->text(), "1.0");
        EXPECT_EQ(dlg.edtNewRsltColName->text(), "angle");
        EXPECT_TRUE(dlg.cbxEq1ColB->isEnabled());
        EXPECT_FALSE(dlg.cbxEq2ColA->isEnabled());
        EXPECT_FALSE(dlg.edtEq3Const->isEnabled());
        EXPECT_FALSE(dlg.lblColumnA->isEnabled());
        EXPECT_TRUE(dlg.btnCalc->isDefault());
    };
    // The first opening changes the row, the result column and an operator, then cancels. The
    // second opening must still show every default, so nothing chosen is carried over.
    const int first = Run([&](TDlgDataModify& dlg) {
        expectDefaults(dlg);
        // The result column is chosen before row 2 becomes active, and activating the row then
        // copies that column's name, c, into the name edit.
        Choose(dlg.cbxRsltColEq2, "c");
        dlg.rbEq2->click();
        EXPECT_TRUE(dlg.rbEq2->isChecked());
        EXPECT_FALSE(dlg.rbEq1->isChecked());
        EXPECT_EQ(dlg.edtNewRsltColName->text(), "c");
        for (QWidget* w : std::initializer_list<QWidget*>{dlg.cbxRsltColEq2, dlg.lblEqual[1], dlg.cbxEq2ColA,
                                                          dlg.cbxEq2Opr, dlg.cbxEq2ColB, dlg.lblColumnA})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        for (QWidget* w : std::initializer_list<QWidget*>{dlg.cbxRsltColEq1, dlg.lblEqual[0], dlg.cbxEq1ColB,
                                                          dlg.cbxRsltColEq3, dlg.lblEqual[2], dlg.edtEq3Const})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        Choose(dlg.cbxRsltColEq2, "hours");
        EXPECT_EQ(dlg.edtNewRsltColName->text(), "hours");
        Choose(dlg.cbxEq2Opr, "Divide by");
        dlg.btnCancel->click();
    });
    // Cancel closes the dialog with result 2.
    EXPECT_EQ(first, 2);
    Run([&](TDlgDataModify& dlg) {
        expectDefaults(dlg);
        dlg.reject();
    });
}

// "Hours to Sec" of column 2 into column 3 under a typed name: the values, the name in all seven column
// boxes at once with their positions kept, unsaved data, and the dialog still open for the next one.
// Destroyed while a result box holds the focus: the focus handler must not run on the dying controls.
TEST_F(DataModifyDlgTest, DestroyedWithTheFocusInAResultBoxRunsNoHandler)
{
    // Created directly rather than through Run, so the test decides when the dialog is destroyed.
    // It must be active for setFocus to take effect.
    auto* dlg = new TDlgDataModify;
    dlg->show();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    dlg->rbEq2->click();
    dlg->cbxRsltColEq2->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dlg->cbxRsltColEq2);
    dlg->edtNewRsltColName->setText(QStringLiteral("typed"));
    bool deleting = false;
    int lateCalls = 0;
    // Only text changes made after deleting is set are counted, so any made during reject are
    // ignored.
    QObject::connect(dlg->edtNewRsltColName, &QLineEdit::textChanged, [&] { lateCalls += deleting ? 1 : 0; });
    // The focus leaves the box as it goes, as the toolkit may report it while the dialog's controls are destroyed.
    QObject::connect(dlg->cbxRsltColEq2, &QObject::destroyed,
                     [](QObject* Gone) { emit qApp->focusChanged(static_cast<QWidget*>(Gone), nullptr); });
    dlg->reject();
    deleting = true;
    delete dlg;
    EXPECT_EQ(lateCalls, 0);
}

TEST_F(DataModifyDlgTest, CalculateWritesTheColumnAndShowsTheTypedNameEverywhere)
{
    const int result = Run([&](TDlgDataModify& dlg) {
        // Hours to Sec of column 2 into column 3: 1.5, 2 and 0.25 hours times 3600 give 5400, 7200
        // and 900.
        Choose(dlg.cbxEq1Opr, "Hours to Sec");
        Choose(dlg.cbxEq1ColB, "hours");
        Choose(dlg.cbxRsltColEq1, "c");
        EXPECT_EQ(dlg.edtNewRsltColName->text(), "c");
        dlg.edtNewRsltColName->setText("seconds");
        dlg.btnCalc->click();
        EXPECT_EQ(Column(3), (std::vector<Extended>{5400, 7200, 900}));
        EXPECT_EQ(ColName(3), "seconds");
        EXPECT_FALSE(DataSaved);
        for (QComboBox* box : dlg.ColumnBoxes()) EXPECT_EQ(box->itemText(2), "seconds");
        // The rename keeps each box's current index: result column 3, column B on hours, and row
        // 2's column A still on angle.
        EXPECT_EQ(dlg.cbxRsltColEq1->currentIndex(), 2);
        EXPECT_EQ(dlg.cbxEq1ColB->currentIndex(), 1);
        EXPECT_EQ(dlg.cbxEq2ColA->currentIndex(), 0);

        // Row 2: A times B, the name edit following the chosen row.
        dlg.rbEq2->click();
        // Angle times the renamed column gives 0.5 × 5400 = 2700, 1 × 7200 = 7200 and 2 × 900 =
        // 1800. The name edit follows the new result column, so column 4 keeps its name s.
        Choose(dlg.cbxRsltColEq2, "s");
        Choose(dlg.cbxEq2ColA, "angle");
        Choose(dlg.cbxEq2Opr, "Multiply by");
        Choose(dlg.cbxEq2ColB, "seconds");
        dlg.btnCalc->click();
        EXPECT_EQ(Column(4), (std::vector<Extended>{2700, 7200, 1800}));
        EXPECT_EQ(ColName(4), "s");
    });
    // 0: the dialog stayed open through both Calculates.
    EXPECT_EQ(result, 0);
}

// A kernel that raises shows one box and changes nothing; a constant that is no number does nothing at all.
TEST_F(DataModifyDlgTest, FaultsLeaveTheDataAndTheDialogAsTheyWere)
{
    // Every message box is answered OK and recorded.
    ScriptedMsgBoxes boxes(mrOk);
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    const int result = Run([&](TDlgDataModify& dlg) {
        dlg.rbEq3->click();
        Choose(dlg.cbxRsltColEq3, "c");
        Choose(dlg.cbxEq3ColA, "hours");
        Choose(dlg.cbxEq3Opr, "Divide by");
        dlg.edtNewRsltColName->setText("ratio");
        dlg.edtEq3Const->setText("0");
        // Dividing by the constant 0 makes the kernel raise, which shows exactly one Error box.
        dlg.btnCalc->click();
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, "Error");
        dlg.edtEq3Const->setText("abc");
        // A constant that is no number is refused without a box, so the count stays at one.
        dlg.btnCalc->click();
        EXPECT_EQ(boxes.Requests().size(), 1u);
        // Neither attempt renamed column 3 to ratio.
        EXPECT_EQ(dlg.cbxRsltColEq3->itemText(2), "c");
    });
    EXPECT_EQ(result, 0);
    // The whole program state matches the snapshot taken before the dialog opened.
    EXPECT_EQ(SnapshotDifferences(before, TakeProgramStateSnapshot()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kx::testing
