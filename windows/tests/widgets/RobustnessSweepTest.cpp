// The robustness sweep over the data, set-up and preference windows: every dialog opened through its show
// function and ended as its user ends it leaves the program state as it was; every handler that reaches a
// failing function library shows the library's message once and keeps its dialog open; every window,
// opened through its command in the main window, paints.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/Preferences.h"
#include "core/WindowMessages.h"
#include "fitting/HostTable.h"
#include "fitting/ModuleHost.h"
#include "shell/QtHostUi.h"
#include "shell/QvrComboBox.h"
#include "shell/tests/MainFormTestSupport.h"
#include "windows/DataDialogs.h"
#include "windows/DlgAbout.h"
#include "windows/DlgDataModify.h"
#include "windows/DlgFStp.h"
#include "windows/DlgGenData.h"
#include "windows/DlgGenRpt.h"
#include "windows/DlgImportText.h"
#include "windows/DlgOnePt.h"
#include "windows/DlgPrf.h"
#include "windows/NumberDlg.h"
#include "windows/PgData.h"
#include "windows/PgFStpFtn.h"
#include "windows/PgGenData.h"
#include "windows/PgInfo.h"
#include "windows/WindowsRegistration.h"
#include "windows/logic/TransferDataRec.h"
#include "windows/tests/ProgramStateSnapshot.h"

namespace kx::testing {
namespace {

// One dialog of the subsystem: its name, the main-window command that opens it (0: none of its own) and
// its show function as a caller runs it.
struct DialogRow {
    const char* Name;
    int32_t Command;
    std::function<void()> Show;
};

const std::vector<DialogRow>& SubsystemDialogs()
{
    static const std::vector<DialogRow> rows = {
        {"Analyze Setup", 2055, [] { ShowAnalyzeSetupDlg(); }},
        {"One point", 2054, [] { ShowOnePointDlg(); }},
        {"Modify Data", 2099, [] { ShowDataModifyDlg(); }},
        {"Data Titles", 2101,
         [] { ShowDataTitlesDlg(QString::fromLatin1(rscdlgcaptiondatatitleandcolumnheadings), false); }},
        {"Data Titles for new data", 0,
         [] { ShowDataTitlesDlg(QString::fromLatin1(rscdlgcaptionnewdata), true); }},
        {"Sort", QVRM_EDITDATASORT,
         [] {
             int32_t column = 0, first = 1, last = GlobalVars.NPts;
             ShowSortDataDlg(column, first, last, QString::fromLatin1(rscsortdataoncol));
         }},
        {"Fill", QVRM_EDITCOLFILL,
         [] {
             int32_t column = 0, first = 1, last = GlobalVars.NPts;
             Extended start = 0, step = 1;
             ShowColFillDlg(QString::fromLatin1(rscfilldatacol), column, first, last, start, step);
         }},
        {"Move", QVRM_EDITCOLMOVE,
         [] {
             TTaggedNames names;
             for (int32_t c = 1; c <= GlobalVars.NC; ++c) names.emplace_back(QString::fromStdString(ColName(c)), c);
             ShowColMoveDlg(QString::fromLatin1(rscmovedatacols), names);
         }},
        {"Import", 2139, [] { ShowImportTextDlg(); }},
        {"Number entry (callback 48)", 0,
         [] {
             int32_t value = 3;
             HostTable().InputIntegerValueCB(u"Number of terms", 1, 5, &value);
         }},
        {"Preferences", 2199, [] { ShowPreferencesDlg(); }},
        {"Generate Report", 2107, [] { ShowGenReportDlg(); }},
        {"About", 2161, [] { ShowAboutDlg(); }},
        {"Generate data set", 2105, [] { ShowGenDataDlg(); }},
        {"Generate Monte Carlo data sets", 2106, [] { ShowGenDataMCDlg(); }},
        {"Generate multi-fit configurations", 2104, [] { ShowGenDataMFDlg(); }},
    };
    return rows;
}

// Ends a dialog as its user does: Cancel, else Close or Done, else Ok. Answers the modal result.
int32_t EndAsUser(QDialog& Dialog)
{
    for (const char* name : {"btnCancel", "btnClose", "btnOK"}) {
        auto* button = Dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        if (button == nullptr || button->window() != &Dialog) continue;
        button->click();
        EXPECT_FALSE(Dialog.isVisible()) << name;
        return Dialog.result() == QDialog::Accepted ? mrOk : Dialog.result() == 0 ? mrCancel : Dialog.result();
    }
    ADD_FAILURE() << "no button ends " << Dialog.windowTitle().toStdString();
    return mrCancel;
}

// The multi-fit dialog runs the set-up of its listed function when it opens without multi-fit counts; the
// set-up's number prompt is no dialog of the row.
bool SetUpPrompt(const QDialog& Dialog)
{
    if (dynamic_cast<const TNumberDlg*>(&Dialog) == nullptr) return false;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (dynamic_cast<TDlgGenDataBase*>(window) != nullptr) return true;
    return false;
}

// Something painted: more than one colour on the picture.
bool NotBlank(const QImage& Image)
{
    if (Image.isNull()) return false;
    const QRgb first = Image.pixel(0, 0);
    for (int y = 0; y < Image.height(); y += 2)
        for (int x = 0; x < Image.width(); x += 2)
            if (Image.pixel(x, y) != first) return true;
    return false;
}

void SetDataSet()
{
    GlobalVars.NC = 3;
    GlobalVars.NPts = 10;
    for (int32_t i = 1; i <= 10; ++i) {
        SetDataValue(i, 1, i);
        SetDataValue(i, 2, 3.0L + 2.0L * i);
        SetDataValue(i, 3, 1);
    }
    GlobalVars.FirstPt = 1;
    GlobalVars.LastPt = 10;
    DataSaved = true;
}

// A temporary configuration folder, the Qt boxes, the windows registered and the module host started.
class ProgramEnvironment {
public:
    void Start()
    {
        ASSERT_TRUE(FConfig.isValid());
        ::setenv("KURVEX_CONFIG_DIR", FConfig.path().toLocal8Bit().constData(), 1);
        ResetPreferenceVariables();
        ResetTransferDataRec();
        SetHostUi(&FHost);
        RegisterWindows();
        StartupModuleHost();
    }
    void Stop()
    {
        ShutdownModuleHost();
        MainFormCommandHooks() = {};
        SetHostUi(nullptr);
        ResetTransferDataRec();
        ::unsetenv("KURVEX_CONFIG_DIR");
    }

private:
    QTemporaryDir FConfig;
    QtHostUi FHost;
};

// The program without a main window, a data set and one module.
class SweepFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupAnalysisState();
        FProgram.Start();
        SetDataSet();
    }
    void TearDown() override
    {
        FProgram.Stop();
        ShutdownAnalysisState();
    }
    ProgramEnvironment FProgram;
};

class DialogSweep : public SweepFixture {
protected:
    void SetUp() override
    {
        SweepFixture::SetUp();
        LoadFtnModuleFile(KX_MDUL001);
        ASSERT_EQ(FtnModules.Count(), 1);
    }
};

// Each dialog ended by its user leaves everything as it was, shows no box and lets nothing escape.
TEST_F(DialogSweep, EveryDialogEndedByItsUserChangesNothing)
{
    for (const DialogRow& row : SubsystemDialogs()) {
        SCOPED_TRACE(row.Name);
        const ProgramStateSnapshot before = TakeProgramStateSnapshot();
        int opened = 0;
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
            if (!SetUpPrompt(dialog)) ++opened;
            dialog.show();
            QApplication::processEvents();
            return EndAsUser(dialog);
        });
        EXPECT_NO_THROW(row.Show());
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(SnapshotDifferences(before, TakeProgramStateSnapshot()), std::vector<std::string>());
        EXPECT_EQ(GlobalVars.LibError, 0);
    }
}

// The changes since Before, less the record's library message: a module writes its last message there,
// and the message stays after the error has been shown and LibError cleared.
std::vector<std::string> ChangesBesidesTheMessage(const ProgramStateSnapshot& Before)
{
    std::vector<std::string> changes = SnapshotDifferences(Before, TakeProgramStateSnapshot());
    std::erase_if(changes, [](const std::string& Key) { return Key.starts_with("GlobalVars.LibErrorMsg"); });
    return changes;
}

// The library's message of the failing test module.
bool IsLibraryMessage(const QString& Text)
{
    return Text.contains(QStringLiteral(" failed\r\nin the KXT: Failing function library"));
}

// A handler run inside an open dialog; it reaches the failing library.
struct HandlerCase {
    const char* Name;
    int32_t FtnNumAtOpen;  // the current function when the dialog opens
    std::function<void()> Show;
    std::function<void(QDialog& Dialog)> Act;
};

class LibraryErrorSweep : public SweepFixture {
protected:
    void SetUp() override
    {
        SweepFixture::SetUp();
        LoadFtnModuleFile(KXT_MODULE_LIB_ERRORS);
        ASSERT_EQ(FtnModules.Count(), 1);
    }
};

// Chooses the named function in the function list of the dialog's Page as the user does.
template <class Page>
void ChooseFunction(QDialog& Dialog, const char* Name)
{
    auto* page = Dialog.findChild<Page*>();
    ASSERT_NE(page, nullptr);
    const int index = page->cbxFunction->findText(QString::fromUtf8(Name));
    ASSERT_GE(index, 0) << Name;
    page->cbxFunction->setCurrentIndex(index);
    emit page->cbxFunction->activated(index);
}

TEST_F(LibraryErrorSweep, EveryHandlerShowsTheLibrarysMessageOnceAndKeepsItsDialogOpen)
{
    const HandlerCase cases[] = {
        {"Analyze Setup: function choice", 0, [] { ShowAnalyzeSetupDlg(); },
         [](QDialog& d) { ChooseFunction<TPgFStpFtn>(d, "Always Failing"); }},
        {"Analyze Setup: Initial Estimates", 0, [] { ShowAnalyzeSetupDlg(); },
         [](QDialog& d) {
             TTransferDataRec& rec = TransferDataRec();
             rec.FtnNum = 1, rec.NTerms = 2, rec.FtnIsLinear = false;
             dynamic_cast<TDlgAnayzeFStp&>(d).btnResetClick();
         }},
        {"One point: Evaluate", 1, [] { ShowOnePointDlg(); },
         [](QDialog& d) { dynamic_cast<TDialogOnePt&>(d).btnEval->click(); }},
        {"One point: Reset values", 1, [] { ShowOnePointDlg(); },
         [](QDialog& d) { dynamic_cast<TDialogOnePt&>(d).btnReset->click(); }},
        {"Generate data set: function choice", 0, [] { ShowGenDataDlg(); },
         [](QDialog& d) { ChooseFunction<TPgGenDataFtn>(d, "Always Failing"); }},
        {"Generate Monte Carlo data sets: function choice", 0, [] { ShowGenDataMCDlg(); },
         [](QDialog& d) { ChooseFunction<TPgGenDataFtn>(d, "Always Failing"); }},
        {"Generate multi-fit configurations: function choice", 0, [] { ShowGenDataMFDlg(); },
         [](QDialog& d) { ChooseFunction<TPgGenDataMF>(d, "Always Failing"); }},
    };
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        GlobalVars.FtnNum = c.FtnNumAtOpen;
        GlobalVars.NTerms = c.FtnNumAtOpen != 0 ? 2 : 0;
        const ProgramStateSnapshot before = TakeProgramStateSnapshot();
        ScriptedMsgBoxes boxes;
        int opened = 0;
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
            ++opened;
            dialog.show();
            QApplication::processEvents();
            boxes.Clear();
            EXPECT_NO_THROW(c.Act(dialog));
            EXPECT_EQ(boxes.Requests().size(), 1u);
            for (const MsgBoxRequest& box : boxes.Requests())
                EXPECT_TRUE(IsLibraryMessage(box.Text)) << box.Text.toStdString();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(GlobalVars.LibError, 0);
            return EndAsUser(dialog);
        });
        EXPECT_NO_THROW(c.Show());
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(ChangesBesidesTheMessage(before), std::vector<std::string>());
        EXPECT_EQ(GlobalVars.LibError, 0);
    }
}

// Every dialog opened while the failing function is current: a failure while the dialog is filled is shown
// once and either ends the show function (the dialog never opens) or leaves the dialog open and usable.
TEST_F(LibraryErrorSweep, EveryDialogOpenedOnTheFailingFunctionShowsAtMostOneMessage)
{
    for (const DialogRow& row : SubsystemDialogs()) {
        SCOPED_TRACE(row.Name);
        GlobalVars.FtnNum = 1;
        GlobalVars.NTerms = 2;
        const ProgramStateSnapshot before = TakeProgramStateSnapshot();
        ScriptedMsgBoxes boxes;
        int opened = 0;
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
            ++opened;
            dialog.show();
            QApplication::processEvents();
            EXPECT_LE(boxes.Requests().size(), 1u);
            return EndAsUser(dialog);
        });
        EXPECT_NO_THROW(row.Show());
        EXPECT_LE(opened, 1);
        if (opened == 0) {
            EXPECT_EQ(boxes.Requests().size(), 1u);
        }
        EXPECT_LE(boxes.Requests().size(), 1u);
        for (const MsgBoxRequest& box : boxes.Requests())
            EXPECT_TRUE(IsLibraryMessage(box.Text)) << box.Text.toStdString();
        EXPECT_EQ(ChangesBesidesTheMessage(before), std::vector<std::string>());
        EXPECT_EQ(GlobalVars.LibError, 0);
    }
}

// The main window with its module: every window opened through its command is grabbed into a PNG of the
// test's output folder; the pages are opened, given a stage message and closed.
class WindowGrabs : public MainFormFixture {
protected:
    void SetUp() override
    {
        FProgram.Start();
        MainFormCommandHooks().GenerateReport = [] {};
        LibreOfficeInstalled = true;  // Generate report needs a word processor
        LoadFtnModuleFile(KX_MDUL001);
        SetDataSet();
        // "Power Curve: Y = P1*|X|^P2 + P3": One point needs a current function.
        GlobalVars.FtnNum = 9, GlobalVars.NTerms = 3, GlobalVars.NIV = 1, GlobalVars.FVS[0] = 1;
        Make();
        Form->resize(900, 640);
        Form->show();
        ASSERT_TRUE(QDir().mkpath(FOutput));
    }
    void TearDown() override
    {
        Form.reset();
        RunDeferredDeletes();
        FProgram.Stop();
        LibreOfficeInstalled = false;
    }
    void Save(const QImage& Image, const QString& Name)
    {
        QString file = Name;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        EXPECT_TRUE(Image.save(FOutput + u'/' + file + QStringLiteral(".png"))) << Name.toStdString();
    }
    ProgramEnvironment FProgram;
    const QString FOutput = QDir::current().filePath(QStringLiteral("window_grabs"));
};

TEST_F(WindowGrabs, EveryWindowOpenedThroughItsCommandPaints)
{
    for (const int32_t view : {QVRM_VIEWDATA, 2176}) {
        ASSERT_TRUE(Form->ExecuteCommand(view));
        QWidget* page = Form->PageControl1->currentWidget();
        ASSERT_NE(page, nullptr);
        QApplication::processEvents();
        const QImage image = page->grab().toImage();
        EXPECT_TRUE(NotBlank(image)) << view;
        Save(image, view == 2176 ? QStringLiteral("Info page") : QStringLiteral("Data page"));
        Form->SendToAllChildren(QVRM_SETCONTENTSPENDING, 0, 1);
        Form->UpdateActiveChildForm();
    }
    ASSERT_TRUE(Form->ExecuteCommand(QVRM_VIEWDATA));  // the data commands need the data page active

    for (const DialogRow& row : SubsystemDialogs()) {
        SCOPED_TRACE(row.Name);
        int opened = 0;
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
            if (SetUpPrompt(dialog)) return EndAsUser(dialog);
            ++opened;
            dialog.show();
            QApplication::processEvents();
            const QImage image = dialog.grab().toImage();
            EXPECT_TRUE(NotBlank(image));
            Save(image, QString::fromLatin1(row.Name));
            return EndAsUser(dialog);
        });
        // Generate multi-fit configurations is enabled only while the current function permits multi-fit, and
        // the Power Curve does not: that dialog opens through its show function.
        if (row.Command != 0 && row.Command != 2104) {
            EXPECT_TRUE(Form->Action(row.Command)->isEnabled()) << row.Command;
            EXPECT_NO_THROW(Form->ExecuteCommand(row.Command));
        } else {
            EXPECT_NO_THROW(row.Show());
        }
        EXPECT_EQ(opened, 1);
        DataSaved = true;  // Fill and Move mark the data set changed even after Cancel
    }

    // The pages closed again.
    while (Form->PageControl1->count() > 0) {
        Form->PageControl1->setCurrentIndex(0);
        Form->ExecuteCommand(2131);
        RunDeferredDeletes();
    }
    EXPECT_TRUE(PgInfo.isNull());
    EXPECT_TRUE(PgData.isNull());
}

// The generate commands of the main window over a model that faults at every point: the Poisson function
// with P1 = -1 takes the logarithm of a negative number.
class GenerationFaults : public MainFormFixture {
protected:
    void SetUp() override
    {
        FProgram.Start();
        LoadFtnModuleFile(KX_MDUL001);
        SetDataSet();
        kxl_global_vars& g = GlobalVars;
        g.FtnNum = 7, g.FVS[0] = -1, g.NTerms = 2, g.NIV = 1, g.NKonsts = 0;
        g.P[0] = -1, g.P[1] = 1;
        MonteCarlo_DataPathName = Dir.path().toStdString();
        MonteCarlo_BaseDataFileName = "set";
        MonteCarlo_DataSetNum_First = 1;
        MonteCarlo_DataSetNum_Last = 2;
        Make();
    }
    void TearDown() override
    {
        Form.reset();
        RunDeferredDeletes();
        FProgram.Stop();
    }
    ProgramEnvironment FProgram;
};

// The library's error reaches the application's exception handler as the event loop hands it over: it is
// shown once, with the library's text, in the plain and in the Monte Carlo generation.
TEST_F(GenerationFaults, ALibraryErrorIsShownOnce)
{
    for (const int32_t command : {2105, 2106}) {
        SCOPED_TRACE(command);
        ScriptedMsgBoxes boxes;
        int opened = 0;
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
            ++opened;
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
            if (ok == nullptr) return mrCancel;
            ok->click();
            return dialog.result();
        });
        try {
            Form->ExecuteCommand(command);
        } catch (...) {
            HandleApplicationException(std::current_exception());
        }
        EXPECT_EQ(opened, 1);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
        const QString text = boxes.Requests()[0].Text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Invalid floating point operation")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("in the KXL: Basic function library")))
            << text.toStdString();
        EXPECT_EQ(GlobalVars.LibError, 0);
        EXPECT_EQ(GlobalVars.GeneratingDataSet, 0);
        EXPECT_EQ(GlobalVars.GeneratingMCDataSets, 0);
    }
    // Not one Monte Carlo set was saved.
    EXPECT_TRUE(QDir(Dir.path()).entryList({QStringLiteral("set*")}, QDir::Files).isEmpty());
}

}  // namespace
}  // namespace kx::testing
