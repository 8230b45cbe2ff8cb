/*
 * Drives the import-text dialog through the modal responder: each test calls Run, whose Steps act
 * on the live dialog and whose answer is the dialog's own result, while Browse answers the file
 * dialog and records every request in Calls. SetUp points the configuration folder at a scratch
 * directory and starts the analysis state with one row of three values under the name
 * previous.dta, marked saved. It also writes semi.txt with semicolon separators and decimal
 * commas. TearDown undoes these steps in reverse order. The tests cover the dialog's starting
 * state, an OK that imports nothing, and a successful import.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/HostUi.h"
#include "shell/QtHostUi.h"
#include "shell/Responders.h"
#include "shell/tests/ResponderGuard.h"
#include "windows/DlgImportText.h"
#include "windows/logic/ImportText.h"
#include "windows/tests/ProgramStateSnapshot.h"

namespace kx::testing {
namespace {

class ImportTextDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path below lives in this temporary directory, so the test stops here if it could
        // not be made.
        ASSERT_TRUE(FDir.isValid());
        // The state pictures read the configuration folder: a scratch one.
        ::setenv("KURVEX_CONFIG_DIR", Path("config").c_str(), 1);
        StartupAnalysisState();
        SetHostUi(&FHost);
        GlobalVars.NC = 3;
        GlobalVars.NPts = 1;
        // One row of the values 1, 2 and 3, so a successful import is seen to replace NPts 1 with
        // 2.
        for (int32_t c = 1; c <= 3; ++c) SetDataValue(1, c, c);
        DataFileName = Path("previous.dta");
        DataSaved = true;
        ImportFileName.clear();
        // Headed t, u, v; read with ';' as separator and ',' as decimal mark, the second data
        // row's middle field 5,25 becomes 5.25, which the last test finds at row 2, column 2.
        Write("semi.txt", "t;u;v\n1,5;2;3\n4;5,25;6\n");
    }
    void TearDown() override
    {
        // The host UI is unhooked before the state shuts down, the reverse of SetUp's order.
        SetHostUi(nullptr);
        ShutdownAnalysisState();
        ::unsetenv("KURVEX_CONFIG_DIR");
        // The first test presets ImportFileName, so it is cleared again for whichever test runs
        // next.
        ImportFileName.clear();
    }

    std::string Path(const char* Name) const { return FDir.filePath(QString::fromUtf8(Name)).toStdString(); }
    void Write(const char* Name, const QByteArray& Bytes) const
    {
        QFile file(QString::fromStdString(Path(Name)));
        // ASSERT in a void helper returns only from Write, so a failed open leaves the test
        // running without the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
    }

    // Runs the dialog with Steps acting on it; answers the dialog's result.
    int32_t Run(const std::function<void(TDlgImportText&)>& Steps)
    {
        // The guard replaces the modal loop only while Run lasts; ShowImportTextDlg gets back
        // whatever result the dialog holds after Steps.
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
            auto& dlg = dynamic_cast<TDlgImportText&>(dialog);
            Steps(dlg);
            return dlg.result();
        });
        return ShowImportTextDlg();
    }
    // Browse answered with Name (Cancel when empty); records the calls.
    void Browse(TDlgImportText& Dlg, const std::string& Name)
    {
        // Each request is copied before it is answered; returning false acts as a cancelled browse
        // and leaves Call.FileName as the dialog proposed it.
        ResponderGuard<FileDialogResponder> guard(Responders().FileDialog, [&](FileDialogCall& Call) {
            Calls.push_back(Call);
            if (Name.empty()) return false;
            Call.FileName = QString::fromStdString(Name);
            return true;
        });
        Dlg.btnBrowse->click();
    }
    // Chooses semicolons and decimal commas, then presses OK.
    static void SemicolonsAndCommas(TDlgImportText& Dlg)
    {
        // In these button groups the semicolon separator has id 2 and the decimal comma id 0; the
        // first test finds ids 4 and 1 checked by default.
        Dlg.SepItems->button(2)->click();
        Dlg.DecItems->button(0)->click();
        Dlg.btnOk->click();
    }

    // Every file-dialog request seen by Browse, in order; tests clear it before counting.
    std::vector<FileDialogCall> Calls;
    QTemporaryDir FDir;
    QtHostUi FHost;
};

// Each run starts from the form's choices whatever was kept; OK and Refresh wait for an existing file; a
// cancelled browse keeps the earlier choice.
TEST_F(ImportTextDlgTest, EveryRunStartsEmptyAndBrowseChoosesAnExistingFile)
{
    Write("lines.txt", "a b\n1\t2\n\n3\n4\n5\n6\n");
    // ImportFileName, separator and title flag are preset before each of two runs, showing that
    // neither run starts from the kept values.
    for (int run = 0; run < 2; ++run) {
        ImportFileName = Path("semi.txt"), ImportSepChar = ';', ImportHasTitle = true;
        Run([&](TDlgImportText& dlg) {
            EXPECT_EQ(dlg.edtFilename->text(), "");
            EXPECT_EQ(dlg.QuoteItems->checkedId(), 0);
            EXPECT_EQ(dlg.SepItems->checkedId(), 4);
            EXPECT_EQ(dlg.DecItems->checkedId(), 1);
            EXPECT_FALSE(dlg.chkboxHasTitle->isChecked());
            EXPECT_FALSE(dlg.chkboxDataHasColHeadings->isChecked());
            EXPECT_FALSE(dlg.btnOk->isEnabled());
            EXPECT_FALSE(dlg.btnRefresh->isEnabled());
            EXPECT_EQ(dlg.SepItems->button(3)->text(), "[\u2022] Space");

            Calls.clear();
            Browse(dlg, Path("lines.txt"));
            ASSERT_EQ(Calls.size(), 1u);
            EXPECT_EQ(Calls[0].Title, "Import Text Data");
            // The browse starts from the current data file's base name, not from semi.txt held in
            // ImportFileName.
            EXPECT_EQ(Calls[0].FileName, "previous.dta");
            EXPECT_EQ(Calls[0].NameFilters.size(), 6);
            EXPECT_EQ(Calls[0].NameFilters.value(0), "All files(*.*) (*)");
            EXPECT_TRUE(dlg.btnOk->isEnabled());
            EXPECT_TRUE(dlg.btnRefresh->isEnabled());
            EXPECT_EQ(dlg.edtFilename->text().toStdString(), Path("lines.txt"));
            // lines.txt has seven lines, but the preview stops after five: a, b, the tab pair, the
            // blank line, 3 and 4, with 5 and 6 left out.
            EXPECT_EQ(dlg.Memo1->toPlainText(), "a\u2022b\n1\u00BB2\n\n3\n4");

            // An empty name makes Browse cancel, and the earlier file must stay both in
            // ImportFileName and in the edit.
            Browse(dlg, "");
            EXPECT_EQ(ImportFileName, Path("lines.txt"));
            EXPECT_EQ(dlg.edtFilename->text().toStdString(), Path("lines.txt"));
            dlg.Memo1->clear();
            dlg.btnRefresh->click();
            // Refresh reloads the same five preview lines, hence four line breaks.
            EXPECT_EQ(dlg.Memo1->toPlainText().count(QLatin1Char('\n')), 4);
            dlg.btnCancel->click();
        });
    }
}

// OK after the file vanished (one error box naming it, before the save question), with Cancel in the save
// question, or with an import that changes nothing: the dialog stays open and the program state is as it was.
TEST_F(ImportTextDlgTest, OkThatImportsNothingKeepsTheDialogOpenAndChangesNothing)
{
    Write("one_column.txt", "1\n2\n");
    Write("gone.txt", "1;2;3\n");
    ScriptedMsgBoxes boxes(mrCancel);
    // With the data unsaved, OK asks the save question before it imports.
    DataSaved = false;
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    const int32_t result = Run([&](TDlgImportText& dlg) {
        Browse(dlg, Path("gone.txt"));
        // Removing the file after Browse makes OK fail to open it.
        ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("gone.txt"))));
        dlg.btnOk->click();
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
        EXPECT_TRUE(boxes.Requests()[0].Text.startsWith(
            QString::fromStdString("Cannot open file \"" + Path("gone.txt"))))
            << boxes.Requests()[0].Text.toStdString();
        // A result of 0 shows that OK did not close the dialog.
        EXPECT_EQ(dlg.result(), 0);

        boxes.Clear();
        Browse(dlg, Path("semi.txt"));
        SemicolonsAndCommas(dlg);  // the save question is cancelled
        // Only the save question appears: cancelling it stops before the file is read.
        ASSERT_EQ(boxes.Requests().size(), 1u);

        boxes.Clear();
        boxes.SetAnswer(mrNo);
        Browse(dlg, Path("one_column.txt"));
        dlg.btnOk->click();  // No in the save question; the importer refuses one column
        // Two boxes: the save question answered No, then the importer's refusal.
        EXPECT_EQ(boxes.Requests().size(), 2u);
        EXPECT_EQ(dlg.result(), 0);
        dlg.btnCancel->click();
    });
    // Closing with Cancel gives 2, against the 1 that a successful import returns.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(SnapshotDifferences(before, TakeProgramStateSnapshot()), std::vector<std::string>{});
}

TEST_F(ImportTextDlgTest, ASuccessfulImportEndsWithOkUnderTheImportedName)
{
    const int32_t result = Run([&](TDlgImportText& dlg) {
        Browse(dlg, Path("semi.txt"));
        SemicolonsAndCommas(dlg);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(DataFileName, Path("semi.txt"));
    EXPECT_FALSE(DataSaved);
    EXPECT_EQ(GlobalVars.NPts, 2);
    // Row 2, column 2 holds 5,25 read with a decimal comma.
    EXPECT_EQ(GetDataValue(2, 2), 5.25L);
}

}  // namespace
}  // namespace kx::testing
