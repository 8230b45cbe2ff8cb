// The text-properties dialog on a result page's grid through the page's Properties command.

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

#include "results/dialogs/DlgTextProperties.h"
#include "results/dialogs/ResultDialogs.h"
#include "results/pages/GraphPages.h"
#include "results/pages/ResultPages.h"
#include "results/tests/dialogs/DialogFixture.h"
#include "shell/KGrid.h"
#include "shell/KxMessages.h"
#include "shell/PgGrid.h"
#include "shell/tests/FormTestSupport.h"
#include "shell/tests/ResponderGuard.h"

namespace kx::testing {
namespace {

class TextPropertiesTest : public ResultDialogFixture {
protected:
    void SetUp() override
    {
        ResultDialogFixture::SetUp();
        // Deviations and variance are set before the page is added, so the page's first UpdateForm
        // fills its grid from these values.
        PDev(1) = 0.5L;
        PDev(2) = 0.25L;
        FitVariance = 0.0625L;
        RegisterResultDialogs();
        Page = static_cast<TPgFit*>(AddPage(PageFactory<TPgFit>(), &Notebook, "Fit", 0, nullptr));
        Page->UpdateForm();
        // The wrapper is installed after the first UpdateForm, so the initial fill is not counted
        // and Recomputed starts at 0; the previous handler is captured by value and still called,
        // so the page behaves as before while each contents update adds one.
        const TNotifyEvent contents = Page->OnUpdateFormContents;
        Page->OnUpdateFormContents = [this, contents] {
            ++Recomputed;
            if (contents) contents();
        };
    }
    void TearDown() override
    {
        // Both hooks are cleared so a later test does not inherit a replaced dialog or
        // graph-properties editor.
        ShowTextPropertiesDlgHook() = nullptr;
        TPgCustomGraph::EditGraphProperties = nullptr;
        ResultDialogFixture::TearDown();
    }
    // The Properties command with Script driving the dialog.
    void Properties(const std::function<void(TDlgTextProperties&, TPgTextProperties&)>& Script)
    {
        // For the life of the guard a modal dialog is not waited on: Script drives it, and
        // mrCancel is reported as the modal result whatever button Script clicked.
        ResponderGuard<ModalDialogResponder> modal(Responders().ModalDialog, [&](QDialog& D) {
            auto& dialog = dynamic_cast<TDlgTextProperties&>(D);
            Script(dialog, *qobject_cast<TPgTextProperties*>(dialog.GetActiveChildForm()));
            return mrCancel;
        });
        // The message is what opens the dialog; the responder above runs inside this call, so
        // Script has finished when it returns.
        SendKxMsg(Page, QVRM_EDITPROPERTIES, 0, 0);
    }
    QStringList Formats() const
    {
        QStringList out;
        // Formats are gathered in column order so they can be compared with QStringList(cols,
        // format).
        for (int32_t c = 0; c < Page->Grid2->ColCount(); ++c) out << Page->Grid2->Cols(c).FmtStr4FmtFlt;
        return out;
    }
    TPgFit* Page = nullptr;
    int Recomputed = 0;
};

TEST_F(TextPropertiesTest, FormatsReachTheGridAtOnceAndOkRecomputesThePage)
{
    TKGrid& grid = *Page->Grid2;
    const int32_t cols = grid.ColCount();
    // Three columns are needed because the script edits column 1, checks column 2 and copies a
    // format across all of them.
    ASSERT_GE(cols, 3);
    Properties([&](TDlgTextProperties& D, TPgTextProperties& P) {
        EXPECT_EQ(D.windowTitle(), "Properties");
        EXPECT_EQ(D.property("HelpContext").toInt(), 30815);
        EXPECT_TRUE(D.PageControl1->tabBar()->isHidden());
        EXPECT_TRUE(D.btnReset->isHidden());
        // The dialog grid is transposed: one row per page column plus a heading row, so page
        // column c appears on dialog row c + 1.
        EXPECT_EQ(P.Grid1->RowCount(), cols + 1);
        EXPECT_EQ(P.Grid1->GetCellText(0, 0, true), "Col. Heading");
        EXPECT_EQ(P.Grid1->GetCellText(1, 0, true), "Number Format");
        // Example of the transposition: dialog cell (0, 2) shows the heading of page column 1.
        EXPECT_EQ(P.Grid1->GetCellText(0, 2, true), grid.GetCellText(1, 0, true));
        // The button stays disabled until a Number Format cell has focus.
        EXPECT_FALSE(P.btnSetNumFmts->isEnabled());

        // Editing a format: OK is disabled while the editor is open, the text goes to column 1 at once.
        P.Grid1->FocusCell(1, 2);
        EXPECT_TRUE(P.btnSetNumFmts->isEnabled());
        P.Grid1->SetEditorMode(true);
        auto* editor = qobject_cast<QComboBox*>(P.Grid1->Editor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->count(), 25);
        EXPECT_EQ(editor->currentText(), grid.Cols(1).FmtStr4FmtFlt);
        EXPECT_FALSE(D.btnOK->isEnabled());
        editor->setCurrentText("0.0#");
        P.Grid1->SetEditorMode(false);
        // Events are processed so closing the editor takes effect on OK before it is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(D.btnOK->isEnabled());
        EXPECT_EQ(grid.Cols(1).FmtStr4FmtFlt, "0.0#");
        EXPECT_EQ(grid.Cols(2).FmtStr4FmtFlt, grid.DfltFmtStr4FmtFlt);

        // "Set All to Selected" copies the first selected format from the top to every column, column 0
        // included; Reset gives every column the grid's default.
        P.Grid1->SetSelection({1, 3, 1, 2});
        P.btnSetNumFmts->click();
        // Every page column receives "0.0#", including columns outside the selection.
        EXPECT_EQ(Formats(), QStringList(cols, "0.0#"));
        P.btnResetNumFmts->click();
        EXPECT_EQ(Formats(), QStringList(cols, "0.000E+0000"));
        // Column 0 is changed directly on the page grid just before Cancel, so the check below
        // shows Cancel restores nothing.
        grid.Cols(0).FmtStr4FmtFlt = "0";
        D.btnCancel->click();
    });
    // Cancel undoes nothing and the page is not recomputed.
    EXPECT_EQ(grid.Cols(0).FmtStr4FmtFlt, "0");
    EXPECT_EQ(Recomputed, 0);

    // A second run that only clicks OK yields exactly one recomputation.
    Properties([&](TDlgTextProperties& D, TPgTextProperties&) { D.btnOK->click(); });
    EXPECT_EQ(Recomputed, 1);
}

TEST_F(TextPropertiesTest, ImageAtTheDesignSize)
{
    // The output folder must exist before the picture is saved into it.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KX_TEST_OUTPUT_DIR)));
    Properties([&](TDlgTextProperties& D, TPgTextProperties&) {
        // The dialog is shown and events processed so its layout is done before the grab.
        D.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(D.grab().save(QStringLiteral(KX_TEST_OUTPUT_DIR "/dialog-text-properties.png")));
        D.btnCancel->click();
    });
}

}  // namespace
}  // namespace kx::testing
