/*
 * Tests the Preferences dialog and its four pages. They also cover the report page inside the
 * general report dialog, and how a category added here shows in the analysis set-up dialog. The
 * fixture points KURVEX_CONFIG_DIR at a temporary folder and resets the preference, data-set and
 * general-settings globals. It then fixes colours, writers and the recent-file limit, registers
 * two fake functions, creates the main form and marks a saved three-point data set. Run installs a
 * modal responder that hands the TDlgPref to a script whose return code becomes the dialog result,
 * and PageOf finds a page by its type. After OK the tests compare globals; after Cancel,
 * ShellState and a program-state snapshot show that nothing changed.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/Preferences.h"
#include "core/ReportElements.h"
#include "fitting/ModuleHost.h"
#include "shell/AppGlobals.h"
#include "shell/ColorBox.h"
#include "shell/GeneralSettings.h"
#include "shell/KxMainForm.h"
#include "shell/KxMainFormState.h"
#include "shell/MRUFileList.h"
#include "shell/QtHostUi.h"
#include "shell/QvrComboBox.h"
#include "shell/SingleInstance.h"
#include "shell/Responders.h"
#include "shell/tests/ResponderGuard.h"
#include "windows/DlgFStp.h"
#include "windows/DlgGenRpt.h"
#include "windows/DlgPrf.h"
#include "windows/PgFStpFtn.h"
#include "windows/PgPrfCat.h"
#include "windows/PgPrfGen.h"
#include "windows/PgPrfGen2.h"
#include "windows/PgPrfRpt.h"
#include "windows/logic/TransferDataRec.h"
#include "windows/tests/FakeFtnServices.h"
#include "windows/tests/ProgramStateSnapshot.h"

namespace kx::testing {
namespace {

// Walks the tabs; each tab is a TFormSheet wrapping a form, and the first form of type Page is
// returned.
template <class Page>
Page* PageOf(TPgCtrlDialogext& Dialog)
{
    for (int i = 0; i < Dialog.PageControl1->count(); ++i)
        if (auto* sheet = qobject_cast<TFormSheet*>(Dialog.PageControl1->widget(i)))
            if (auto* page = dynamic_cast<Page*>(sheet->Form())) return page;
    // No page of that type records a non-fatal failure and returns nullptr.
    ADD_FAILURE() << "no such page";
    return nullptr;
}

// The program state of the preferences besides the analysis state: window look, colours, recent files,
// report settings and function categories.
std::string ShellState()
{
    // Builds one string of every shell preference so that two calls can be compared for equality;
    // only the order has to stay the same between calls.
    std::string s;
    auto add = [&s](const char* name, auto value) { s += std::string(name) + "=" + std::to_string(value) + ";"; };
    add("AlternateRowClrs", AlternateRowClrs);
    add("AlternateRowClr1", AlternateRowClr1);
    add("AlternateRowClr2", AlternateRowClr2);
    add("GridLinesClr", GridLinesClr);
    add("GridLinesHorizontalShow", GridLinesHorizontalShow);
    add("TabsAtTop", TabsAtTop);
    add("DisplayStatusLine", DisplayStatusLine);
    add("UpdateCheckFrequency", UpdateCheckFrequency);
    add("MruMax", MruMax);
    add("MruDisplay", MruDisplay);
    add("AllowMultipleInstances", AllowMultipleInstances);
    add("RptKind", RptKind);
    // Report elements as name followed by + for checked or - for unchecked, in list order, so a
    // reordering also changes the string.
    for (int i = 0; i < RptElementCount; ++i) s += RptElements.Names[i] + (RptElements.Checked[i] ? "+" : "-");
    // Recent files and the submenu flag are only added while a main form exists; the fixture
    // creates one.
    if (TKxMainForm* form = TKxMainForm::Instance()) {
        s += form->dfsMRUFileList1->Items().join(u'|').toStdString();
        add("UseSubmenu", form->dfsMRUFileList1->UseSubmenu());
    }
    // Each function name with its ';'-separated categories, then the full category list, as the
    // function services hold them.
    if (const TqvrFtnNamesList* names = Services().FtnNames())
        for (int32_t i = 0; i < names->Count(); ++i) s += names->Strings(i) + ":" + names->Objects(i)->FtnCategory + ";";
    if (const TqvrCategoriesList* all = Services().FtnCategories())
        for (int32_t i = 0; i < all->Count(); ++i) s += all->Strings(i) + ";";
    return s;
}

class PreferencesDlg : public ::testing::Test {
protected:
    using Script = std::function<int32_t(TDlgPref& Dialog)>;

    void SetUp() override
    {
        // The environment variable is set before anything else starts and unset in TearDown.
        ASSERT_TRUE(FConfig.isValid());
        ::setenv("KURVEX_CONFIG_DIR", FConfig.path().toLocal8Bit().constData(), 1);
        SetHostUi(&Host);
        StartupAnalysisState();
        ResetPreferenceVariables();
        ResetDataSetGlobals();
        ResetGeneralSettings();
        InitAppGlobals();
        WordInstalled = false;
        LibreOfficeInstalled = true;
        // 2 is the kind the report tests treat as the LibreOffice Writer choice.
        RptKind = 2;
        AlternateRowClrs = false;
        AlternateRowClr1 = clWindow;
        AlternateRowClr2 = 0x123456;  // not a named colour
        GridLinesClr = clSilver;
        GridLinesHorizontalShow = true;
        GridLinesVerticalShow = true;
        MruMax = 10;
        // Both functions are in "*ALL"; Exponential and Gauss each add one category of their own,
        // after a ';'.
        Fake.Add(1, {"Exponential", "*ALL;Exponential", false, true, {}});
        Fake.Add(2, {"Gauss", "*ALL;Peak", false, true, {}});
        Form = std::make_unique<TKxMainForm>();
        // Three points of a data set read from a file, saved.
        GlobalVars.NPts = 3, GlobalVars.NC = 3;
        // DataSaved true means no save question is asked; the Cancel test below clears it to get
        // two.
        DataTitle = "Three points", DataFileName = "/data/three.dta", DataSaved = true;
    }
    void TearDown() override
    {
        // The main form goes first, before the analysis state and host UI it was created with.
        Form.reset();
        ShutdownAnalysisState();
        SetHostUi(nullptr);
        ::unsetenv("KURVEX_CONFIG_DIR");
    }

    // Runs ShowPreferencesDlg with Steps acting on the open dialog; answers its result.
    bool Run(const Script& Steps)
    {
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
            // The script's return value is the dialog result; any other dialog is a failure and is
            // cancelled.
            if (auto* dlg = dynamic_cast<TDlgPref*>(&dialog)) return Steps(*dlg);
            ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
            return mrCancel;
        });
        // True only for a dialog ended with OK, as the tests below show.
        return ShowPreferencesDlg();
    }

    // A data file of four points in the temporary folder, under a name in mixed case.
    std::string WriteDataFile()
    {
        // Mixed case in the name lets a test check that the reopened file keeps its case.
        const std::string name = FConfig.filePath(QStringLiteral("Four.DTA")).toStdString();
        // A title line, read back as "Four points", and four data rows, read back as NPts 4.
        std::ofstream(name) << "3\nFour points\nX\nY\nSigmaY\n1 2 1\n2 4 1\n3 6 1\n4 8 1\n";
        return name;
    }

    QTemporaryDir FConfig;
    QtHostUi Host;
    FakeFtnServices Fake;
    std::unique_ptr<TKxMainForm> Form;
};

TEST_F(PreferencesDlg, TabsInOrderAndTheGeneralSpinsStopAtTheLoadedData)
{
    GlobalVars.NPts = 500, GlobalVars.NC = 5;
    // Tables of 1000 points by 8 columns, with 500 points and 5 columns in use.
    ASSERT_TRUE(RecreateDataTables(1000, 8));
    EXPECT_FALSE(Run([](TDlgPref& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Preferences");
        // Reset is only shown in other dialogs built on the same page control.
        EXPECT_FALSE(dlg.btnReset->isVisibleTo(&dlg));
        const QStringList tabs = {"&General", "General &2", "&Ftn categories", "&Report"};
        for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(dlg.PageControl1->tabText(i), tabs[i]);
        TPgPrfGnrl* page = PageOf<TPgPrfGnrl>(dlg);
        // A limit below the loaded data is raised to it: 100 becomes 500 points, and 3 below
        // becomes 5 columns.
        page->spedtMaxDataPts->setValue(100);
        EXPECT_EQ(page->spedtMaxDataPts->value(), 500);
        EXPECT_EQ(page->spedtMaxDataPts->maximum(), MaxPtsLimit);
        page->spedtMaxDataCols->setValue(3);
        EXPECT_EQ(page->spedtMaxDataCols->value(), 5);
        EXPECT_EQ(page->spedtMaxDataCols->maximum(), 128);
        EXPECT_EQ(page->spedtMaxIters->minimum(), 1);
        EXPECT_EQ(page->spedtMaxIters->singleStep(), 10);
        EXPECT_EQ(page->spedtCircFtnMaxIters->minimum(), 10);
        EXPECT_EQ(page->spedtCircFtnMaxIters->maximum(), 1000);
        // 50 is the top of the recent-files spin: 51 stays 50.
        page->spedtMRUMaxItems->setValue(50);
        EXPECT_EQ(page->spedtMRUMaxItems->value(), 50);
        page->spedtMRUMaxItems->setValue(51);
        EXPECT_EQ(page->spedtMRUMaxItems->value(), 50);
        return mrCancel;
    }));
}

TEST_F(PreferencesDlg, OkWithoutASizeChangeKeepsTheDataAndWritesTheOtherPreferences)
{
    EXPECT_TRUE(Run([](TDlgPref& dlg) {
        TPgPrfGnrl* page = PageOf<TPgPrfGnrl>(dlg);
        page->ddcbDfltNumFmt->setEditText("0.00#");  // not one of the offered formats
        page->spedtMaxIters->setValue(300);
        page->spedtMRUMaxItems->setValue(50);
        page->chkAllowMultipleInstances->setChecked(!AllowMultipleInstances);
        return mrOk;
    }));
    EXPECT_EQ(DfltNbrFmt, "0.00#");
    EXPECT_EQ(GlobalVars.MaxIters, 300);
    EXPECT_EQ(MruMax, 50);
    // No size changed, so the three saved points, title and file name stay.
    EXPECT_EQ(GlobalVars.NPts, 3);
    EXPECT_EQ(DataTitle, "Three points");
    EXPECT_EQ(DataFileName, "/data/three.dta");
}

TEST_F(PreferencesDlg, OnlyTheColumnsChangedEmptiesTheSetAndReopensTheFirstRecentFile)
{
    const std::string file = WriteDataFile();
    // The file added last is first in the list, and it is the one reopened after the resize.
    Form->dfsMRUFileList1->AddItem("/data/older.dta");
    Form->dfsMRUFileList1->AddItem(QString::fromStdString(file));
    // Kept to show that only the column limit changed.
    const int32_t pts = GlobalVars.MaxPts;
    EXPECT_TRUE(Run([](TDlgPref& dlg) {
        TPgPrfGnrl* page = PageOf<TPgPrfGnrl>(dlg);
        page->spedtMaxDataCols->setValue(GlobalVars.MaxNC + 1);
        return mrOk;
    }));
    // One more column than 32 gives MaxNC 33; the data array then has 31 columns.
    EXPECT_EQ(GlobalVars.MaxNC, 33);
    EXPECT_EQ(GlobalVars.MaxPts, pts);
    EXPECT_EQ(XDataArray()->Cols(), 31);
    EXPECT_EQ(GlobalVars.NPts, 4);
    EXPECT_EQ(DataTitle, "Four points");
    EXPECT_EQ(DataFileName, file);  // its case kept
    // The window title ends with the file name and its point count in brackets.
    EXPECT_TRUE(Form->windowTitle().endsWith(QString::fromStdString(file) + " [4]")) << Form->windowTitle().toStdString();
}

// Unsaved data, Cancel to the question before the dialog and to the second one at OK: the data stay, and
// the other preferences are written all the same.
TEST_F(PreferencesDlg, CancelToBothSaveQuestionsKeepsUnsavedDataAndSizes)
{
    DataSaved = false;
    const kxl_vec x = GlobalVars.XData;
    // Answers every message box with Cancel and keeps each request.
    ScriptedMsgBoxes boxes(mrCancel);
    EXPECT_TRUE(Run([](TDlgPref& dlg) {
        PageOf<TPgPrfGnrl>(dlg)->spedtMaxDataCols->setValue(64);
        PageOf<TPgPrfGnrl>(dlg)->spedtMaxIters->setValue(700);
        return mrOk;
    }));
    ASSERT_EQ(boxes.Requests().size(), 2u);
    // Both questions have the same text: one before the dialog and one at OK.
    EXPECT_EQ(boxes.Requests()[1].Text, boxes.Requests()[0].Text);
    // The column limit stays 32 although 64 was asked, while the iteration count is still written.
    EXPECT_EQ(GlobalVars.MaxNC, 32);
    EXPECT_EQ(GlobalVars.XData, x);
    EXPECT_EQ(GlobalVars.NPts, 3);
    EXPECT_EQ(DataFileName, "/data/three.dta");
    EXPECT_EQ(GlobalVars.MaxIters, 700);
}

TEST_F(PreferencesDlg, CancelAfterChangingEveryTabChangesNothing)
{
    Form->dfsMRUFileList1->AddItem("/data/older.dta");
    const ProgramStateSnapshot before = TakeProgramStateSnapshot();
    const std::string shellBefore = ShellState();
    const kxl_vec x = GlobalVars.XData;
    // Any colour dialog is confirmed with red, so the Cancel has a colour change to undo.
    ResponderGuard<ColorDialogResponder> colors(Responders().ColorDialog, [](QColor& c) {
        c = Qt::red;
        return true;
    });
    EXPECT_FALSE(Run([](TDlgPref& dlg) {
        TPgPrfGnrl* general = PageOf<TPgPrfGnrl>(dlg);
        general->spedtMaxDataCols->setValue(40);
        general->spedtMaxDataPts->setValue(5000);
        general->ddcbDfltNumFmt->setEditText("0.0");
        general->chkMRUAsSubMenu->setChecked(false);
        general->spedtMRUMaxItems->setValue(3);
        TPgPrfGnrl2* general2 = PageOf<TPgPrfGnrl2>(dlg);
        general2->chkAlternateRowClrs->click();
        general2->PanelClick(general2->PnlAltColor1, general2->clrbxAltColor1);
        general2->chkTabsAtTop->click();
        TPgPrfFtnCategories* categories = PageOf<TPgPrfFtnCategories>(dlg);
        QTest::keyClicks(categories->edtAddCat, "Decay");
        categories->btnFtnCatAdd->click();
        TPgPrfReport* report = PageOf<TPgPrfReport>(dlg);
        report->btnUnselectAll->click();
        report->btnRestoreDefaults->click();
        report->lbxRptContents->setCurrentRow(3);
        report->btnMoveUp->click();
        return mrCancel;
    }));
    const std::vector<std::string> changed = SnapshotDifferences(before, TakeProgramStateSnapshot());
    // The message is only built on failure, so front() is not called on an empty list.
    EXPECT_TRUE(changed.empty()) << changed.front();
    EXPECT_EQ(ShellState(), shellBefore);
    EXPECT_EQ(GlobalVars.XData, x);
}

TEST_F(PreferencesDlg, SecondGeneralTabEnablingColoursAndWriteBack)
{
    GridLinesHorizontalShow = false;
    GridLinesVerticalShow = false;
    // dialogs counts the colour dialogs opened; confirm decides whether each one is accepted.
    int dialogs = 0;
    bool confirm = true;
    ResponderGuard<ColorDialogResponder> colors(Responders().ColorDialog, [&](QColor& c) {
        ++dialogs;
        // QColor(0x11, 0x22, 0x33) is stored as 0x332211, with red in the low byte, as Blue below
        // is stored as 0xFF0000.
        c = QColor(0x11, 0x22, 0x33);
        return confirm;
    });
    EXPECT_TRUE(Run([&](TDlgPref& dlg) {
        TPgPrfGnrl2* page = PageOf<TPgPrfGnrl2>(dlg);
        // Without alternate colours both boxes and panels are disabled; the grid-line colour controls too
        // while neither grid-line box is checked.
        for (QWidget* w : std::initializer_list<QWidget*>{page->clrbxAltColor1, page->PnlAltColor1,
                                                          page->clrbxAltColor2, page->PnlAltColor2,
                                                          page->clrbxGridLines, page->pnlGridLinesClr})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // A system colour and a colour outside the box are shown as they are.
        EXPECT_EQ(page->PnlAltColor1->Color(), clWindow);
        EXPECT_EQ(page->clrbxAltColor2->Selected(), 0x123456);
        EXPECT_EQ(page->clrbxAltColor2->currentText(), "Custom");
        // The grid-line boxes have no handler: their colour controls follow at the next enabling.
        page->chkShowGridLinesVertical->click();
        EXPECT_FALSE(page->clrbxGridLines->isEnabled());
        // setChecked does not emit clicked, so the handler is called by hand; that pass sees the
        // vertical box checked and enables the grid-line controls.
        page->chkCheckForUpdates->setChecked(true);
        page->chkCheckForUpdatesClick();
        EXPECT_TRUE(page->clrbxGridLines->isEnabled());
        EXPECT_TRUE(page->pnlGridLinesClr->isEnabled());
        // A colour chosen in the grid-line box is written back although its panel was not clicked.
        const int blue = page->clrbxGridLines->findText("Blue");
        page->clrbxGridLines->setCurrentIndex(blue);
        // setCurrentIndex does not emit activated, so it is emitted by hand as a user's choice
        // would emit it.
        emit page->clrbxGridLines->activated(blue);
        EXPECT_EQ(page->pnlGridLinesClr->Color(), 0xFF0000);
        // A cancelled colour dialog changes nothing; a confirmed one sets panel and box.
        page->chkAlternateRowClrs->click();
        EXPECT_TRUE(page->PnlAltColor2->isEnabled());
        confirm = false;
        page->PanelClick(page->PnlAltColor2, page->clrbxAltColor2);
        EXPECT_EQ(page->PnlAltColor2->Color(), 0x123456);
        confirm = true;
        page->PanelClick(page->PnlAltColor2, page->clrbxAltColor2);
        EXPECT_EQ(page->PnlAltColor2->Color(), 0x332211);
        EXPECT_EQ(page->clrbxAltColor2->Selected(), 0x332211);
        page->chkAlternateRowClrs->click();  // off again: the colours are still written
        page->spedtAutoUpdateFrequency->setValue(0);
        return mrOk;
    }));
    // Two colour dialogs: the cancelled one and the confirmed one.
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(AlternateRowClrs);
    EXPECT_EQ(AlternateRowClr1, clWindow);  // unchanged: still the system colour
    EXPECT_EQ(AlternateRowClr2, 0x332211);
    EXPECT_EQ(GridLinesClr, 0xFF0000);
    EXPECT_TRUE(GridLinesVerticalShow);
    // The update check box was checked by hand above, and the frequency 0 from the spin is written
    // with it.
    EXPECT_TRUE(UpdateCheckAuto);
    EXPECT_EQ(UpdateCheckFrequency, 0);
}

TEST_F(PreferencesDlg, AnAddedCategoryListsTheFunctionInTheSetUpDialog)
{
    EXPECT_TRUE(Run([](TDlgPref& dlg) {
        TPgPrfFtnCategories* page = PageOf<TPgPrfFtnCategories>(dlg);
        // The first function is selected, and Add stays disabled while the category edit is empty.
        EXPECT_EQ(page->cbxFtnNames->currentText(), "Exponential");
        EXPECT_FALSE(page->btnFtnCatAdd->isEnabled());
        QTest::keyClicks(page->edtAddCat, "De;cay");  // the separator is refused
        EXPECT_EQ(page->edtAddCat->text(), "Decay");
        EXPECT_TRUE(page->btnFtnCatAdd->isEnabled());
        page->btnFtnCatAdd->click();
        // Exponential now lists three categories: *ALL, Decay and Exponential.
        EXPECT_EQ(page->lbxFtnCategories->count(), 3);
        EXPECT_EQ(page->Model().Functions()[0].Category, "*ALL;Decay;Exponential");
        return mrOk;
    }));
    // OK writes the new category string back to the function library and adds Decay to the
    // category list.
    EXPECT_EQ(Fake.FtnNames()->Objects(0)->FtnCategory, "*ALL;Decay;Exponential");
    EXPECT_NE(Fake.FtnCategories()->IndexOf("Decay"), -1);

    // The set-up dialog offers the category and lists the function under it.
    GlobalVars.FirstPt = 1, GlobalVars.LastPt = 3;
    // Reset before and after, so the set-up dialog starts from the default transfer data and later
    // tests do too.
    ResetTransferDataRec();
    QStringList listed;
    ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
        // The set-up dialog opens on its function page.
        auto* page = dynamic_cast<TPgFStpFtn*>(dynamic_cast<TPgCtrlDialogext&>(dialog).GetActiveChildForm());
        const int decay = page->cbxCategory->findText("Decay");
        EXPECT_GE(decay, 0);
        page->cbxCategory->setCurrentIndex(decay);
        emit page->cbxCategory->activated(decay);
        for (int i = 0; i < page->cbxFunction->count(); ++i) listed << page->cbxFunction->itemText(i);
        return mrCancel;
    });
    ShowAnalyzeSetupDlg();
    ResetTransferDataRec();
    // Only Exponential is listed under Decay; Gauss was not given it.
    EXPECT_EQ(listed, QStringList{"Exponential"});
}

TEST_F(PreferencesDlg, WithoutFunctionsTheCategoryButtonsAreDisabled)
{
    Fake.FtnNames()->Clear();
    // Without functions Cancel is returned and every category button stays disabled, even with a
    // name typed.
    EXPECT_FALSE(Run([](TDlgPref& dlg) {
        TPgPrfFtnCategories* page = PageOf<TPgPrfFtnCategories>(dlg);
        QTest::keyClicks(page->edtAddCat, "New");
        for (QWidget* w : std::initializer_list<QWidget*>{page->btnFtnHelp, page->btnFtnCatAdd, page->btnResetFtnCat,
                                                          page->btnResetAllFtnCats, page->btnAddCatToFtnCat,
                                                          page->btnFtnCatDelete})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        return mrCancel;
    }));
}

// The report page in both of its dialogs, for the word processors a machine may have.
TEST_F(PreferencesDlg, ReportPageInBothHosts)
{
    // Which writers the machine has, and the report kind stored before the dialog opens.
    struct Case {
        const char* Name;
        bool Word, LibreOffice;
        int32_t Stored;
    };
    for (const Case& c : {Case{"neither", false, false, 2}, Case{"LibreOffice only", false, true, 2},
                          Case{"stored Word without Word", false, true, 1}}) {
        SCOPED_TRACE(c.Name);
        WordInstalled = c.Word;
        LibreOfficeInstalled = c.LibreOffice;
        // false opens the general report dialog, true the Preferences dialog; both hold the same
        // report page.
        for (bool preferences : {false, true}) {
            RptKind = c.Stored;
            RptElements = DefaultRptElements();
            bool okShown = false;
            const auto steps = [&](TPgCtrlDialogext& dlg) -> int32_t {
                okShown = dlg.btnOK->isVisibleTo(&dlg);
                TPgPrfReport* page = PageOf<TPgPrfReport>(dlg);
                // Word is never installed in these cases, so its button is always disabled.
                EXPECT_FALSE(page->MSWordRB->isEnabled());
                EXPECT_EQ(page->LOWriterRB->isEnabled(), c.LibreOffice);
                // The Writer button is only checked, and the heading style only shown, when kind 2
                // is stored and LibreOffice is present.
                const bool writer = c.Stored == 2 && c.LibreOffice;
                EXPECT_FALSE(page->MSWordRB->isChecked());
                EXPECT_EQ(page->LOWriterRB->isChecked(), writer);
                EXPECT_EQ(page->spedtHeadingStyle->isVisibleTo(page), writer);
                // An unchecked element cannot move; a checked one moves with its mark.
                page->lbxRptContents->setCurrentRow(1);
                EXPECT_FALSE(page->btnMoveUp->isEnabled());
                page->lbxRptContents->item(1)->setCheckState(Qt::Checked);
                EXPECT_TRUE(page->btnMoveUp->isEnabled());
                page->btnMoveUp->click();
                EXPECT_EQ(page->lbxRptContents->item(0)->text(), "Data");
                EXPECT_EQ(page->lbxRptContents->currentRow(), 0);
                // With no writer at all the report dialog hides its OK button, so the script
                // cancels.
                return c.LibreOffice ? mrOk : mrCancel;
            };
            ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
                return steps(dynamic_cast<TPgCtrlDialogext&>(dialog));
            });
            const bool ok = preferences ? ShowPreferencesDlg() : ShowGenReportDlg();
            if (!preferences) {
                EXPECT_EQ(okShown, c.LibreOffice);
            }
            EXPECT_EQ(ok, c.LibreOffice);
            if (ok) {
                // A stored Word choice without Word becomes 0 at OK; a stored 2 stays 2.
                EXPECT_EQ(RptKind, c.Stored == 1 ? 0 : 2);
                EXPECT_EQ(RptElements.Names[0], "Data");
                EXPECT_TRUE(RptElements.Checked[0]);
            } else {
                // After Cancel the elements keep the default order, with "Data Graph" first.
                EXPECT_EQ(RptElements.Names[0], "Data Graph");
            }
        }
    }
}

TEST_F(PreferencesDlg, RestoreDefaultsSelectsTheInstalledWriterAndOkStoresTheDefaults)
{
    RptKind = 0;
    RptHeadingStyleLevel = 5;
    RptAppendToExistingDoc = false;
    // Out-of-order and all unchecked elements, Word kind, level 5 and no appending, all to be
    // replaced by Restore defaults.
    std::swap(RptElements.Names[0], RptElements.Names[9]);
    RptElements.Checked.fill(false);
    EXPECT_TRUE(Run([](TDlgPref& dlg) {
        TPgPrfReport* page = PageOf<TPgPrfReport>(dlg);
        EXPECT_FALSE(page->spedtHeadingStyle->isVisibleTo(page));
        page->btnRestoreDefaults->click();
        // Word is missing and LibreOffice present, so the defaults pick Writer and show the
        // heading style.
        EXPECT_TRUE(page->LOWriterRB->isChecked());
        EXPECT_TRUE(page->spedtHeadingStyle->isVisibleTo(page));
        return mrOk;
    }));
    EXPECT_EQ(RptElements.Names, DefaultRptElements().Names);
    EXPECT_EQ(RptElements.Checked, DefaultRptElements().Checked);
    // OK stores the defaults: kind 2, heading level 2 and appending to an existing document.
    EXPECT_EQ(RptKind, 2);
    EXPECT_EQ(RptHeadingStyleLevel, 2);
    EXPECT_TRUE(RptAppendToExistingDoc);
}

}  // namespace
}  // namespace kx::testing
