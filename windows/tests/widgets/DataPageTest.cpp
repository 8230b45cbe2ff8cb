// The data page inside the real main window, offscreen: cells, editing, the data commands through the main
// window's command routing and the offscreen clipboard, the column drag, and the four data dialogs through
// the modal-dialog responder.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataFileCommands.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/WindowMessages.h"
#include "shell/AppGlobals.h"
#include "shell/ColorBox.h"
#include "shell/KGrid.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMessages.h"
#include "shell/MRUFileList.h"
#include "shell/MessageBoxes.h"
#include "shell/QtHostUi.h"
#include "shell/QvrEditNum.h"
#include "shell/tests/GridCellFit.h"
#include "shell/tests/MainFormTestSupport.h"
#include "shell/tests/QueuedInput.h"
#ifdef KX_HAVE_XCB
#include "shell/tests/OtherClipboardOwner.h"
#endif
#include "windows/DataDialogs.h"
#include "windows/DlgGenData.h"
#include "windows/DlgPrf.h"
#include "windows/PgData.h"
#include "windows/PgPrfGen2.h"
#include "windows/WindowsRegistration.h"
#include "windows/logic/DataPageRules.h"
#include "windows/logic/GenData.h"
#include "windows/logic/ImportText.h"
#include "windows/tests/FakeFtnServices.h"

namespace kx::testing {
namespace {

using Rows = std::vector<std::vector<Extended>>;

class DataPage : public MainFormFixture {
protected:
    void SetUp() override
    {
        SetHostUi(&FHost);
        ASSERT_TRUE(RecreateDataTables(40, 6));
        ResetPreferenceVariables();
        NewSigmaYIsOne = true;
        RegisterWindows();
        Make();
        Form->show();
    }
    void TearDown() override
    {
        MainFormCommandHooks() = {};
        CopyDataAsDisplayed = true;
        AutoAdjRowCount = 10000;
        QApplication::clipboard()->clear();
        Form.reset();
        RunDeferredDeletes();
        SetHostUi(nullptr);
    }
    // The data set, then the data page opened on it.
    TPgData& Open(const std::vector<std::string>& Names, const Rows& Data)
    {
        SetSet(Names, Data);
        Form->ExecuteCommand(QVRM_VIEWDATA);
        auto* page = qobject_cast<TPgData*>(PgData.data());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    static void SetSet(const std::vector<std::string>& Names, const Rows& Data)
    {
        GlobalVars.NC = static_cast<int32_t>(Names.size());
        GlobalVars.NPts = static_cast<int32_t>(Data.size());
        for (size_t c = 0; c < Names.size(); ++c) SetColName(static_cast<int32_t>(c + 1), Names[c]);
        for (size_t i = 0; i < Data.size(); ++i)
            for (size_t c = 0; c < Data[i].size(); ++c)
                SetDataValue(static_cast<int32_t>(i + 1), static_cast<int32_t>(c + 1), Data[i][c]);
        GlobalVars.FirstPt = 1;
        GlobalVars.LastPt = GlobalVars.NPts;
        DataSaved = true;
    }
    static Rows Values()
    {
        Rows out;
        for (int32_t i = 1; i <= GlobalVars.NPts; ++i) {
            out.emplace_back();
            for (int32_t c = 1; c <= GlobalVars.NC; ++c) out.back().push_back(GetDataValue(i, c));
        }
        return out;
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (int32_t c = 1; c <= GlobalVars.NC; ++c) out.push_back(ColName(c));
        return out;
    }
    static Rows Numbered(int32_t N, int32_t NC = 3)
    {
        Rows out;
        for (int32_t i = 1; i <= N; ++i) {
            std::vector<Extended> row;
            for (int32_t c = 1; c <= NC; ++c) row.push_back(i * 10 + c);
            out.push_back(row);
        }
        return out;
    }
    // Selects whole rows (Top..Bottom) or whole columns (Left..Right) as a header click does.
    static void SelectRows(TPgData& Page, int32_t Top, int32_t Bottom)
    {
        Page.Grid2->SetSelection({Page.Grid2->ColCount() - 1, Top, 1, Bottom});
    }
    static void SelectCols(TPgData& Page, int32_t Left, int32_t Right)
    {
        Page.Grid2->SetSelection({Left, Page.Grid2->RowCount() - 1, Right, 1});
    }
    bool Enabled(int32_t Id) { return Form->Action(Id)->isEnabled(); }
    // A file of that text in the fixture's folder; its path.
    QString WriteFile(const QString& Name, const QByteArray& Text)
    {
        QFile file(Dir.filePath(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return file.fileName();
    }
    static QByteArray ReadFile(const QString& Path)
    {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // File > New with the titles dialog answered OK.
    void NewDataSet()
    {
        Dialogs([](QDialog& D) {
            auto& dlg = dynamic_cast<TDlgDtaTitles&>(D);
            dlg.btnOK->click();
            return dlg.result();
        });
        Form->ExecuteCommand(2141);
    }
    // The window's menu update, then the active page's.
    void Menus()
    {
        Form->UpdateMenu();
        Form->UpdateActiveChildMenu();
    }
    // Every modal dialog goes to Answer.
    void Dialogs(std::function<int32_t(QDialog&)> Answer) { FDialogs = std::move(Answer); }

    QtHostUi FHost;
    std::function<int32_t(QDialog&)> FDialogs = [](QDialog&) {
        ADD_FAILURE() << "unexpected dialog";
        return 2;
    };
    ResponderGuard<ModalDialogResponder> FDialogGuard{Responders().ModalDialog,
                                                      [this](QDialog& D) { return FDialogs(D); }};
};

TEST_F(DataPage, ShowsTheDataSetAndEditsCellsThroughTheStore)
{
    Rows data = Numbered(10);
    data[1][0] = 12.5L;
    TPgData& page = Open({"X", "Y", "SigmaY"}, data);
    TKGrid& grid = *page.Grid2;
    EXPECT_EQ(grid.RowCount(), 11);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.GetCellText(0, 0, true), QStringLiteral("Pt#"));
    EXPECT_EQ(grid.GetCellText(2, 0, true), QStringLiteral("Y"));
    EXPECT_EQ(grid.GetCellText(0, 7, true), QStringLiteral("7"));
    EXPECT_EQ(grid.GetCellText(1, 2, true), QStringLiteral("1.250E+0001"));
    EXPECT_EQ(grid.GetCellText(1, 2, false), QStringLiteral("12.5"));
    EXPECT_EQ(grid.Selection(), (TGridSelection{1, 1, 1, 1}));  // the focus on point 1, column 1

    int beeps = 0;
    ResponderGuard<BeepResponder> beep(Responders().Beep, [&] { ++beeps; });
    grid.FocusCell(1, 2);
    grid.SetEditorMode(true);
    auto* editor = qobject_cast<TqvrEditNum*>(grid.Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("12.5"));
    EXPECT_FALSE(DataSaved);
    editor->setText(QStringLiteral("-3.25"));
    grid.SetEditorMode(false);
    EXPECT_EQ(GetX(2, 1), -3.25L);
    DataSaved = true;
    grid.FocusCell(2, 3);
    grid.SetEditorMode(true);
    qobject_cast<QLineEdit*>(grid.Editor())->setText(QStringLiteral("1.2.3"));
    grid.SetEditorMode(false);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(GetY(3), 32);
    EXPECT_FALSE(DataSaved);  // the edit's start and end
}

// "Use Alternate Row Colors in Grids" checked on the General 2 tab of Options > Preferences, the colours left
// at their defaults (the system window and light 3-D colours), and OK, all clicked through the window system:
// the two colour swatches differ, and so do the data grid's rows one after the other.
TEST_F(DataPage, AlternateRowColoursWithTheirDefaultsShowTwoColours)
{
    AlternateRowClrs = false;
    AlternateRowClr1 = clWindow;
    AlternateRowClr2 = cl3DLight;
    struct Restore {
        ~Restore() { AlternateRowClrs = false; }
    } restore;
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(6));
    QColor swatch1, swatch2;
    Dialogs([&](QDialog& D) {
        auto& dlg = dynamic_cast<TDlgPref&>(D);
        dlg.show();
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        int tab = -1;
        for (int i = 0; i < dlg.PageControl1->count(); ++i)
            if (dlg.PageControl1->tabText(i) == QStringLiteral("General &2")) tab = i;
        QTabBar& tabs = *dlg.PageControl1->tabBar();
        QueueClick(tabs, tabs.tabRect(tab).center());
        DeliverWaitingInput();
        auto* general2 = dlg.findChild<TPgPrfGnrl2*>();
        EXPECT_NE(general2, nullptr);
        if (general2 == nullptr) return 2;
        QCheckBox& check = *general2->chkAlternateRowClrs;
        QStyleOptionButton option;
        option.initFrom(&check);
        QueueClick(check,
                   check.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &check).center());
        DeliverWaitingInput();
        EXPECT_TRUE(check.isChecked());
        const auto shown = [](TColorPanel& Panel) {
            return Panel.grab().toImage().pixelColor(Panel.contentsRect().topLeft() + QPoint(2, 2));
        };
        swatch1 = shown(*general2->PnlAltColor1);
        swatch2 = shown(*general2->PnlAltColor2);
        QueueClick(*dlg.btnOK, dlg.btnOK->rect().center());
        return static_cast<int32_t>(dlg.exec());
    });
    Form->ExecuteCommand(2199);
    EXPECT_TRUE(AlternateRowClrs);
    EXPECT_EQ(AlternateRowClr1, clWindow);  // the stored values stay the system colours
    EXPECT_EQ(AlternateRowClr2, cl3DLight);
    EXPECT_NE(swatch1, swatch2) << swatch1.name().toStdString();

    // The background of a cell of column 3 (away from the current cell), beside its text.
    TKGrid& grid = *page.Grid2;
    const QImage image = grid.viewport()->grab().toImage();
    const auto background = [&](int32_t Row) {
        const QRect cell = grid.visualRect(grid.ModelIndexOf(3, Row));
        return image.pixelColor(cell.topLeft() + QPoint(3, 3));
    };
    EXPECT_EQ(background(1), swatch1);
    EXPECT_EQ(background(2), swatch2);
    EXPECT_EQ(background(3), swatch1);
    EXPECT_EQ(background(4), swatch2);
}

TEST_F(DataPage, AnEditorLeftUntouchedKeepsTheFullValue)
{
    const Extended third = 1.0L / 3.0L;
    TPgData& page = Open({"X", "Y", "SigmaY"}, {{third, third, 1}});
    TKGrid& grid = *page.Grid2;
    grid.FocusCell(2, 1);
    grid.SetEditorMode(true);
    ASSERT_NE(grid.Editor(), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(grid.Editor())->text(), QStringLiteral("0.333333333333333"));
    grid.SetEditorMode(false);
    EXPECT_EQ(GetY(1), third);  // bit for bit, not the 15-digit text
    grid.SetEditorMode(true);
    qobject_cast<QLineEdit*>(grid.Editor())->setText(QStringLiteral("0.5"));
    grid.SetEditorMode(false);
    EXPECT_EQ(GetY(1), 0.5L);
    EXPECT_EQ(GetX(1, 1), third);
}

// A Monte Carlo run whose first save fails: the data page shows the set in memory, and no file name claims it.
TEST_F(DataPage, AMonteCarloRunThatSavesNoSetShowsTheSetInMemoryWithoutAFileName)
{
    FakeFtnServices fake;
    fake.Add(1, {"Line", "*ALL", true, false, {}});
    fake.Eval = [](TExtValues X, TExtValues, TVarExtValues) { return 100 + X[0]; };
    GlobalVars.FtnNum = 1, GlobalVars.NIV = 1, GlobalVars.NTerms = 2;
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(4));
    DataFileName = Dir.path().toStdString() + "/old.dta";
    GenerateErrors = false;
    StatusDlgDisplayMCGenerating = false;
    MonteCarlo_DataPathName = Dir.path().toStdString() + "/missing";
    MonteCarlo_DataSetNum_First = 1, MonteCarlo_DataSetNum_Last = 3;
    Dialogs([](QDialog& D) {
        auto& dlg = dynamic_cast<TDlgGenDataBase&>(D);
        dlg.btnOK->click();
        return dlg.result();
    });
    ScriptedMsgBoxes boxes;
    Form->Action("actEditGenerateDataMC")->trigger();
    ASSERT_EQ(boxes.Requests().size(), 1u);  // the failed save
    EXPECT_TRUE(boxes.Requests()[0].Text.contains(QStringLiteral("missing")));
    EXPECT_EQ(DataFileName, "");
    EXPECT_FALSE(DataSaved);
    for (int32_t pt = 1; pt <= 4; ++pt)
        EXPECT_EQ(page.Grid2->GetCellText(2, pt, false), QString::number(101 + 10 * pt)) << pt;
    EXPECT_FALSE(Form->windowTitle().contains(QStringLiteral("missing")));
    ResetGenDataRec();
}

// Generate multi-fit Configs: the menu updates during the run turn the data commands off; however the run ends
// (written, refused, an error) the window's and the data page's commands, Exit among them, come back.
TEST_F(DataPage, CommandsComeBackWhenTheMultiFitConfigGenerationEnds)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(3));
    page.Grid2->setFocus();
    SelectRows(page, 1, 2);
    const std::vector<int32_t> ids = {2136, QVRM_EDITCOPY, QVRM_EDITCUT, QVRM_EDITCOLDELETE, 2111, 2100, 2118};
    const auto updateMenus = [&] {
        Form->UpdateMenu();
        page.UpdateMenu();
    };
    updateMenus();
    for (const int32_t id : ids) ASSERT_TRUE(Enabled(id)) << id;
    enum class End { Written, Refused, Error };
    for (const End end : {End::Written, End::Refused, End::Error}) {
        SCOPED_TRACE(static_cast<int>(end));
        MainFormCommandHooks().GenerateMultiFitConfigs = [&] {
            GlobalVars.GeneratingMFConfigs = 1;
            updateMenus();
            for (const int32_t id : ids) {
                if (id == 2136) continue;  // Exit stays on to stop a run
                EXPECT_FALSE(Enabled(id)) << id;
            }
            GlobalVars.GeneratingMFConfigs = 0;
            if (end == End::Error) throw std::runtime_error("no file");
            return end == End::Written;
        };
        if (end == End::Error)
            EXPECT_THROW(Form->ExecuteCommand(2104), std::runtime_error);
        else
            EXPECT_TRUE(Form->ExecuteCommand(2104));
        for (const int32_t id : ids) EXPECT_TRUE(Enabled(id)) << id;
    }
}

// The keyboard cycle "type, Enter, Ins": a committed edit leaves the data commands as the page sets them.
TEST_F(DataPage, ACommittedCellEditKeepsTheDataCommands)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(3));
    page.Grid2->setFocus();
    page.Grid2->FocusCell(1, 1);
    QTest::keyClick(page.Grid2, Qt::Key_2);
    ASSERT_NE(page.Grid2->Editor(), nullptr);
    QTest::keyClick(page.Grid2->Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(GetX(1, 1), 2);
    for (const int32_t id : {2111, 2100, 2118}) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Form->ExecuteCommand(2111));
    EXPECT_EQ(GlobalVars.NPts, 4);
}

// A number outside the data's range typed into a cell shows the range box at its last digit. The box is
// modal: as the keyboard goes to it, the cell's editor closes inside the box's loop, under the key being
// handled. After OK the cell holds its value as before and the program goes on.
TEST_F(DataPage, ANumberOutOfRangeTypedIntoACellShowsTheBoxAndLeavesTheCell)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(3));
    TKGrid& grid = *page.Grid2;
    std::vector<QString> boxes;
    ResponderGuard<MsgBoxResponder> box(Responders().MsgBox, [&](const MsgBoxRequest& Request) {
        boxes.push_back(Request.Text);
        QMessageBox shown(Form.get());
        shown.setText(Request.Text);
        QTimer::singleShot(0, &shown, [&shown] {
            // The keyboard on the box, as the window system gives it to a modal box shown.
            shown.activateWindow();
            shown.setFocus();
            QApplication::processEvents();
            shown.accept();
        });
        shown.exec();
        return mrOk;
    });
    // The keys as the window system hands them over.
    const auto type = [&grid](const char* Keys) {
        for (const TypedKey& key : KeysOf(QString::fromLatin1(Keys))) QueueKey(grid, key);
        DeliverWaitingInput();
    };
    grid.setFocus();
    grid.FocusCell(1, 1);
    type("F2 Ctrl+A 1 e 4 9 0 1");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], TqvrEditNum::RangeMessage(-1E4900L, 1E4900L));
    if (grid.Editor() != nullptr) type("Escape");
    EXPECT_EQ(GetX(1, 1), 11);
    // The program goes on: another cell takes a typed value.
    grid.setFocus();
    grid.FocusCell(1, 2);
    type("7 Enter");
    EXPECT_EQ(GetX(2, 1), 7);
    EXPECT_EQ(GetX(1, 1), 11);
}

// A value pasted into a cell (Ctrl+V) with the blank, tab or line end that stood behind it where it was
// copied is read as the editor's check reads it, blanks and all: a number out of range shows the range box,
// Nan and an infinity are no values, and Enter leaves the cell as it was; a number in range goes in without a
// beep.
TEST_F(DataPage, APastedTextTheCellEditorRefusesLeavesTheCell)
{
    enum class Refusal { None, Beep, RangeBox };
    struct Case {
        const char* pasted;
        Refusal refusal;
    };
    const Case cases[] = {
        {"1e4901 ", Refusal::RangeBox}, {"1e4901\t", Refusal::RangeBox}, {"1e4901\r\n", Refusal::RangeBox},
        {"-inf ", Refusal::RangeBox},   {"nan", Refusal::Beep},          {"NaN ", Refusal::Beep},
        {" 7\t\r\n", Refusal::None},
    };
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(3));
    TKGrid& grid = *page.Grid2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        SetDataValue(1, 1, 11);
        ScriptedMsgBoxes boxes;
        int beeps = 0;
        ResponderGuard<BeepResponder> beep(Responders().Beep, [&] { ++beeps; });
        grid.setFocus();
        grid.FocusCell(1, 1);
        grid.SetEditorMode(true);
        auto* editor = qobject_cast<TqvrEditNum*>(grid.Editor());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // A number out of range keeps its editor open on Enter; Escape drops it.
        if (grid.Editor() != nullptr) QTest::keyClick(grid.Editor(), Qt::Key_Escape);
        EXPECT_EQ(grid.Editor(), nullptr);
        EXPECT_EQ(GetX(1, 1), c.refusal == Refusal::None ? 7 : 11);
        EXPECT_EQ(beeps > 0, c.refusal != Refusal::None);
        EXPECT_EQ(boxes.Requests().size(), c.refusal == Refusal::RangeBox ? 1u : 0u);
        for (const MsgBoxRequest& shown : boxes.Requests())
            EXPECT_EQ(shown.Text, TqvrEditNum::RangeMessage(-1E4900L, 1E4900L));
    }
}

// Whether input could come in while the main window handled its last menu-update message: -1 none came.
class MenuUpdateWatch : public QObject {
public:
    explicit MenuUpdateWatch(QWidget* MainForm) { MainForm->installEventFilter(this); }
    int InputTaken = -1;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        const KxMsgEvent* msg = KxMsgEvent::From(Event);
        if (msg != nullptr && msg->Msg == QVRM_UPDATEMENU) InputTaken = shell::UserInputExcludedNow() ? 0 : 1;
        return false;
    }
};

// Copy, Cut and Delete follow the selection inside an open cell editor. The selection changes inside the
// editor's handling of a typed key, so the menu update it runs takes no key: one taken there is lost (typing
// "1.5" quickly into a new cell stored 15).
TEST_F(DataPage, TheEditMenuFollowsTheSelectionInTheCellEditor)
{
    Rows data = Numbered(3);
    data[0][0] = 12.5L;
    TPgData& page = Open({"X", "Y", "SigmaY"}, data);
    page.Grid2->setFocus();
    page.Grid2->FocusCell(1, 1);
    page.Grid2->SetEditorMode(true);
    auto* editor = qobject_cast<QLineEdit*>(page.Grid2->Editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->text(), QStringLiteral("12.5"));
    MenuUpdateWatch watch(Form.get());
    editor->selectAll();
    EXPECT_EQ(watch.InputTaken, 0);
    EXPECT_TRUE(Enabled(QVRM_EDITCOPY));
    EXPECT_TRUE(Enabled(QVRM_EDITCOLDELETE));
    editor->deselect();
    EXPECT_FALSE(Enabled(QVRM_EDITCOPY));
    EXPECT_FALSE(Enabled(QVRM_EDITCOLDELETE));
}

// An editor opened the way a user opens one, with F2 or a double click, starts with its text selected: Copy
// and Delete are on at once.
TEST_F(DataPage, AnEditorOpenedWithItsTextSelectedTurnsCopyAndDeleteOn)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(3));
    TKGrid& grid = *page.Grid2;
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double click" : "F2");
        grid.setFocus();
        grid.FocusCell(2, 2);
        Menus();
        ASSERT_FALSE(Enabled(QVRM_EDITCOPY));
        if (doubleClick) {
            const QPoint cell = grid.visualRect(grid.ModelIndexOf(2, 2)).center();
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell);
        } else {
            QTest::keyClick(&grid, Qt::Key_F2);
        }
        auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->hasSelectedText());
        EXPECT_TRUE(Enabled(QVRM_EDITCOPY));
        EXPECT_TRUE(Enabled(QVRM_EDITCOLDELETE));
        grid.SetEditorMode(false);
    }
}

// The point numbers: a click selects the point's row and runs the page's fixed-cell notice (Copy follows),
// a drag over them selects the rows.
TEST_F(DataPage, AClickOrADragOnThePointNumbersSelectsTheRows)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(10));
    TKGrid& grid = *page.Grid2;
    QHeaderView* numbers = grid.verticalHeader();
    const auto at = [&](int32_t Row) {
        return QPoint(numbers->width() / 2, numbers->sectionViewportPosition(Row - 1) + numbers->sectionSize(Row - 1) / 2);
    };
    Menus();
    ASSERT_FALSE(Enabled(QVRM_EDITCOPY));
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, at(3));
    EXPECT_EQ(grid.Selection(), (TGridSelection{3, 3, 1, 3}));
    EXPECT_TRUE(Enabled(QVRM_EDITCOPY));
    Form->ExecuteCommand(QVRM_EDITCOPY);  // collapses the selection
    ASSERT_FALSE(Enabled(QVRM_EDITCOPY));
    QTest::mousePress(numbers->viewport(), Qt::LeftButton, {}, at(3));
    QTest::mouseMove(numbers->viewport(), at(5));
    QTest::mouseRelease(numbers->viewport(), Qt::LeftButton, {}, at(5));
    EXPECT_EQ(grid.Selection(), (TGridSelection{3, 3, 1, 5}));
    EXPECT_TRUE(Enabled(QVRM_EDITCOPY));
}

// Rows selected by a drag over their cells or with Shift and the arrow keys: the Edit menu follows the
// selection, and Ctrl+C copies the rows through the page's Copy.
TEST_F(DataPage, RowsSelectedByADragOrWithTheKeysAreCopiedByCtrlC)
{
    Rows data = Numbered(6);
    data[3][1] = 1.0L / 3.0L;
    TPgData& page = Open({"X", "Y", "SigmaY"}, data);
    CopyDataAsDisplayed = false;
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    TKGrid& grid = *page.Grid2;
    grid.setFocus();
    const auto cell = [&](int32_t Col, int32_t Row) { return grid.visualRect(grid.ModelIndexOf(Col, Row)).center(); };
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cell(1, 3));
    QTest::mouseMove(grid.viewport(), cell(3, 5));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell(3, 5));
    EXPECT_TRUE(Enabled(QVRM_EDITCOPY));
    EXPECT_TRUE(Enabled(QVRM_EDITUNSELECTALL));
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("31\t32\t33\r\n41\t0.333333333333333\t43\r\n51\t52\t53\r\n"));
    EXPECT_FALSE(Enabled(QVRM_EDITCOPY));  // the copy collapsed the selection

    QTest::keyClick(&grid, Qt::Key_Up);  // to point 2
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(&grid, key, Qt::ShiftModifier);
    EXPECT_TRUE(Enabled(QVRM_EDITCOPY));
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("21\t22\t23\r\n31\t32\t33\r\n"));
}

// Above AutoAdjRowCount rows no column width is fitted; the point-number column still holds the largest
// point number, not only those of the first rows.
TEST_F(DataPage, ThePointNumberColumnHoldsTheLargestPointNumber)
{
    AutoAdjRowCount = 10;
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(3));
    constexpr int32_t Many = 1000;
    ASSERT_TRUE(RecreateDataTables(Many, 6));
    SetSet({"X", "Y", "SigmaY"}, Rows(Many, {1, 2, 1}));
    page.ContentsPending = true;
    page.UpdateFormContents();
    ASSERT_EQ(page.Grid2->RowCount(), Many + 1);
    EXPECT_GE(page.Grid2->ColWidths(0), QFontMetrics(page.Grid2->font()).horizontalAdvance(QString::number(Many)));
    // The cells moved over with it: none lies under the wider column.
    EXPECT_GT(page.Grid2->viewport()->x(), page.Grid2->verticalHeader()->geometry().right());
}

// Above AutoAdjRowCount rows every number still shows whole: each column is as wide as the widest text its
// format can write, found without asking the cells for their texts. A column the user made wider stays so;
// one fitted to a long name of the set before takes the width its numbers need.
TEST_F(DataPage, AboveAutoAdjRowCountEveryNumberFitsItsColumn)
{
    AutoAdjRowCount = 10;
    const std::string longName = "a name far wider than any number of the column";
    TPgData& page = Open({"X", longName, "SigmaY"}, Numbered(3));
    TKGrid& grid = *page.Grid2;
    const int32_t nameWidth = QFontMetrics(grid.font()).horizontalAdvance(QString::fromStdString(longName));
    ASSERT_GT(grid.ColWidths(2), nameWidth);
    constexpr int32_t Many = 200;
    Rows rows;
    for (int32_t i = 1; i <= Many; ++i)
        rows.push_back({i * 1.5L, -5.51L * std::pow(10.0L, (i % 9) * 500 - 2000), i % 2 ? 1234567.891L : -0.5L});
    ASSERT_TRUE(RecreateDataTables(Many, 6));
    SetSet({"X", "Y", "SigmaY"}, rows);
    grid.Cols(3).FmtStr4FmtFlt = QStringLiteral("#,##0.00");
    grid.SetColWidths(1, 400);
    // Number cells asked for below the first screenful, which no paint asks for.
    int32_t askedBelow = 0;
    const TKGridGetTextDataEvent texts = grid.OnGetTextData;
    grid.OnGetTextData = [&](int32_t Col, int32_t Row, QString& Text, bool ForDisplay) {
        if (Col > 0 && Row > 60) ++askedBelow;
        texts(Col, Row, Text, ForDisplay);
    };
    page.ContentsPending = true;
    page.UpdateFormContents();
    ASSERT_EQ(grid.RowCount(), Many + 1);
    EXPECT_EQ(askedBelow, 0);
    grid.OnGetTextData = texts;
    EXPECT_EQ(CutCells(grid), std::vector<std::string>{});
    EXPECT_EQ(grid.ColWidths(1), 400);
    EXPECT_LT(grid.ColWidths(2), nameWidth);
}

// A column name of a million characters is shown cut and fitted to its first characters, so the page lays
// out and paints at once; the data set and the saved file keep it whole.
TEST_F(DataPage, AMillionCharacterColumnNameIsShownCutAndSavedWhole)
{
    const std::string name(1000000, 'N');
    TPgData& page = Open({name, "Y", "SigmaY"}, Numbered(3));
    TKGrid& grid = *page.Grid2;
    const QFontMetrics metrics(grid.font());
    const QString shown = grid.model()->headerData(0, Qt::Horizontal).toString();
    EXPECT_EQ(shown, QString(TKGrid::MaxDrawnTextLength, QLatin1Char('N')) + QChar(0x2026));
    EXPECT_LE(grid.ColWidths(1), metrics.horizontalAdvance(shown) + 2 * grid.DfltHPadding + 1);
    EXPECT_FALSE(page.grab().isNull());
    const QString chosen = Dir.filePath(QStringLiteral("long.dta"));
    {
        ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall& Call) {
            Call.FileName = chosen;
            return true;
        });
        Form->ExecuteCommand(QVRM_FILESAVEAS);
    }
    EXPECT_EQ(ColName(1), name);
    EXPECT_TRUE(ReadFile(chosen).contains(QByteArray("\r\n") + QByteArray::fromStdString(name) + "\r\nY\r\n"));
}

TEST_F(DataPage, PasteThroughTheClipboardNamesAndFocusesTheNewPoints)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, {});
    QApplication::clipboard()->setText(QStringLiteral("x\ty\r\n1\t2\r\n\r\n3\t4\r\n"));
    Menus();
    EXPECT_TRUE(Enabled(QVRM_EDITPASTE));
    // The window's activation (a popup menu gives it back) keeps the page's commands.
    Form->FormActivate();
    EXPECT_TRUE(Enabled(QVRM_EDITPASTE));
    Form->ExecuteCommand(QVRM_EDITPASTE);
    EXPECT_EQ(Values(), (Rows{{1, 2, 1}, {3, 4, 1}}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"x", "y", "SigmaY"}));
    EXPECT_EQ(page.Grid2->RowCount(), 3);
    EXPECT_EQ(page.Grid2->Selection().Row1, 1);
    EXPECT_FALSE(DataSaved);
    // Onto point 2 of the pasted set, with a box for the missing column answered No.
    page.Grid2->FocusCell(1, 2);
    QApplication::clipboard()->setText(QStringLiteral("7\n"));
    ScriptedMsgBoxes boxes(mrNo);
    Form->ExecuteCommand(QVRM_EDITPASTE);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Verify"));
    EXPECT_EQ(Values(), (Rows{{1, 2, 1}, {7, 1, 1}, {3, 4, 1}}));
    EXPECT_EQ(page.Grid2->Selection().Row1, 2);
}

TEST_F(DataPage, CopyCutDeleteAndAddRows)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(5));
    SelectRows(page, 2, 3);
    Menus();
    EXPECT_TRUE(Enabled(QVRM_EDITCOPY));
    EXPECT_TRUE(Enabled(QVRM_EDITUNSELECTALL));
    Form->ExecuteCommand(QVRM_EDITCOPY);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("2.100E+0001\t2.200E+0001\t2.300E+0001\r\n3.100E+0001\t3.200E+0001\t3.300E+0001\r\n"));
    EXPECT_EQ(page.WholeRowsSelected(), 0);  // collapsed
    EXPECT_EQ(GlobalVars.NPts, 5);

    SelectRows(page, 2, 3);
    Form->ExecuteCommand(QVRM_EDITCUT);
    EXPECT_EQ(Values(), (Rows{{11, 12, 13}, {41, 42, 43}, {51, 52, 53}}));
    EXPECT_EQ(page.Grid2->RowCount(), 4);
    // The analysis range over all five points follows the data down.
    EXPECT_EQ(GlobalVars.FirstPt, 1);
    EXPECT_EQ(GlobalVars.LastPt, 3);

    // One point by Row(s) Delete (2113 arrives as 2103) with the focus on it, then Add Row: three whole rows
    // selected append three points at the end.
    page.Grid2->FocusCell(1, 1);
    Form->ExecuteCommand(2113);
    EXPECT_EQ(Values(), (Rows{{41, 42, 43}, {51, 52, 53}}));
    AllowOnePtDelete = false;
    Form->ExecuteCommand(2113);
    EXPECT_EQ(GlobalVars.NPts, 2);
    EXPECT_EQ(GlobalVars.LastPt, 2);
    SelectRows(page, 1, 2);
    DataSaved = true;
    Form->ExecuteCommand(QVRM_EDITROWADD);
    EXPECT_EQ(Values(), (Rows{{41, 42, 43}, {51, 52, 53}, {0, 0, 1}, {0, 0, 1}}));
    EXPECT_EQ(page.Grid2->RowCount(), 5);
    EXPECT_EQ(page.Grid2->Selection().Row1, 3);
    EXPECT_FALSE(DataSaved);
    // Delete (2102) with whole rows selected deletes them.
    SelectRows(page, 3, 4);
    Form->ExecuteCommand(QVRM_EDITDELETE);
    EXPECT_EQ(GlobalVars.NPts, 2);
}

TEST_F(DataPage, CutAndPasteGiveThePointsBackUnrounded)
{
    Rows data = Numbered(3);
    data[1][1] = 10.064409L;
    TPgData& page = Open({"X", "Y", "SigmaY"}, data);
    ASSERT_TRUE(CopyDataAsDisplayed);
    SelectRows(page, 2, 2);
    Form->ExecuteCommand(QVRM_EDITCOPY);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2.100E+0001\t1.006E+0001\t2.300E+0001\r\n"));
    for (const bool wholeRow : {true, false}) {
        SCOPED_TRACE(wholeRow ? "whole row" : "focused point");
        if (wholeRow)
            SelectRows(page, 2, 2);
        else
            page.Grid2->FocusCell(2, 2);
        Form->ExecuteCommand(QVRM_EDITCUT);
        ASSERT_EQ(GlobalVars.NPts, 2);
        page.Grid2->FocusCell(1, 2);
        Form->ExecuteCommand(QVRM_EDITPASTE);
        ASSERT_EQ(GlobalVars.NPts, 3);
        EXPECT_EQ(FormatGeneralFloat(GetY(2), 15, '.'), "10.064409");
        EXPECT_EQ(GetX(2, 1), 21);
    }
}

TEST_F(DataPage, ColumnCommandsKeepThreeColumnsAndInsertBeforeY)
{
    TPgData& page = Open({"X1", "X2", "Y", "SigmaY"}, Numbered(3, 4));
    SelectCols(page, 1, 2);
    Menus();
    EXPECT_FALSE(Enabled(QVRM_EDITCOLDELETE));
    Form->ExecuteCommand(QVRM_EDITCOLDELETE);
    EXPECT_EQ(GlobalVars.NC, 4);
    SelectCols(page, 2, 2);
    Form->ExecuteCommand(QVRM_EDITCOLDELETE);
    EXPECT_EQ(Names(), (std::vector<std::string>{"X1", "Y", "SigmaY"}));
    EXPECT_EQ(Values()[0], (std::vector<Extended>{11, 13, 14}));
    EXPECT_EQ(page.Grid2->ColCount(), 4);

    Form->ExecuteCommand(QVRM_EDITCOLINSERT);
    EXPECT_EQ(Names(), (std::vector<std::string>{"X1", "X2", "Y", "SigmaY"}));
    EXPECT_EQ(Values()[0], (std::vector<Extended>{11, 0, 13, 14}));
    SelectCols(page, 1, 4);  // four selected, room for two
    Form->ExecuteCommand(QVRM_EDITCOLINSERT);
    EXPECT_EQ(GlobalVars.NC, 6);
    EXPECT_EQ(page.Grid2->ColCount(), 7);
    Menus();
    EXPECT_FALSE(Enabled(QVRM_EDITCOLINSERT));
}

TEST_F(DataPage, DraggingYToTheFrontMovesValuesAndNamesAndKeepsTheVisualOrder)
{
    TPgData& page = Open({"X1", "X2", "Y", "SigmaY"}, Numbered(2, 4));
    QHeaderView* header = page.Grid2->horizontalHeader();
    EXPECT_TRUE(header->sectionsMovable());
    header->moveSection(2, 0);  // the Y column (grid column 3) to the first place
    EXPECT_EQ(Names(), (std::vector<std::string>{"Y", "X1", "X2", "SigmaY"}));
    EXPECT_EQ(Values()[1], (std::vector<Extended>{23, 21, 22, 24}));
    for (int v = 0; v < header->count(); ++v) EXPECT_EQ(header->logicalIndex(v), v);
    EXPECT_EQ(page.Grid2->GetCellText(1, 0, true), QStringLiteral("Y"));
    EXPECT_FALSE(DataSaved);
}

TEST_F(DataPage, EnterOnTheLastRowAppendsWhenReturnAppendsRow)
{
    ReturnAppendsRow = true;
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(2));
    page.Grid2->setFocus();
    page.Grid2->FocusCell(1, 2);
    QTest::keyClick(page.Grid2, Qt::Key_Return);
    EXPECT_EQ(GlobalVars.NPts, 3);
    EXPECT_EQ(page.Grid2->Selection().Row2, 3);
    ReturnAppendsRow = false;
    page.FormActivate();
    QTest::keyClick(page.Grid2, Qt::Key_Return);
    EXPECT_EQ(GlobalVars.NPts, 3);
}

TEST_F(DataPage, SortDialogRangesAndTheSortCommand)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, {{3, 0, 1}, {1, 0, 1}});
    Menus();
    EXPECT_TRUE(Enabled(QVRM_EDITDATASORT));
    Dialogs([](QDialog& D) {
        auto& dlg = dynamic_cast<TDlgSortData&>(D);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Sort data on column"));
        EXPECT_EQ(dlg.lblTotPtsVal->text(), QStringLiteral("2"));
        for (QLabel* label : dlg.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Total Pts:")) {
                EXPECT_TRUE(label->font().bold());
            }
        EXPECT_EQ(dlg.sedtFirstPt->maximum(), 1);  // two points: both fixed
        EXPECT_EQ(dlg.sedtLastPt->minimum(), 2);
        EXPECT_EQ(dlg.sedtLastPt->value(), 2);
        dlg.btnOK->click();
        return dlg.result();
    });
    Form->ExecuteCommand(QVRM_EDITDATASORT);
    EXPECT_EQ(Values(), (Rows{{1, 0, 1}, {3, 0, 1}}));
    EXPECT_FALSE(DataSaved);
    EXPECT_FALSE(DataSortRunning);

    // Cancel leaves DataSaved; an inverted range is accepted and sorts nothing.
    SetSet({"X", "Y", "SigmaY"}, {{9, 0, 1}, {8, 0, 1}, {7, 0, 1}, {6, 0, 1}, {5, 0, 1}});
    Dialogs([](QDialog& D) {
        D.reject();
        return D.result();
    });
    Form->ExecuteCommand(QVRM_EDITDATASORT);
    EXPECT_TRUE(DataSaved);
    Dialogs([](QDialog& D) {
        auto& dlg = dynamic_cast<TDlgSortData&>(D);
        dlg.sedtFirstPt->setValue(4);
        dlg.sedtLastPt->setValue(3);
        dlg.btnOK->click();
        return dlg.result();
    });
    int32_t col = 1, first = 0, last = 0;
    EXPECT_TRUE(ShowSortDataDlg(col, first, last, QStringLiteral("s")));
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 3);
    static_cast<void>(page);
    // Fewer than two points: no dialog at all.
    SetSet({"X", "Y", "SigmaY"}, {{1, 0, 1}});
    Dialogs([](QDialog&) {
        ADD_FAILURE() << "no dialog with one point";
        return 2;
    });
    col = 5;
    EXPECT_FALSE(ShowSortDataDlg(col, first, last, QStringLiteral("s")));
    EXPECT_EQ(col, 0);
}

TEST_F(DataPage, FillDialogChecksAndFillsAColumn)
{
    Open({"X", "Y", "SigmaY"}, Numbered(10));
    ScriptedMsgBoxes boxes;
    Dialogs([&](QDialog& D) {
        auto& dlg = dynamic_cast<TDialogDataColFill&>(D);
        EXPECT_EQ(dlg.spedtFirstPt->value(), 1);
        EXPECT_EQ(dlg.spedtLastPt->value(), 10);
        EXPECT_EQ(dlg.edtStartVal->text(), QStringLiteral("0"));
        EXPECT_EQ(dlg.edtStepSize->text(), QStringLiteral("1"));
        dlg.show();
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        // A bad step size is left alone when the user tabs on; OK then names it and keeps the dialog open.
        dlg.edtStepSize->setFocus();
        dlg.edtStepSize->setText(QStringLiteral("x1"));
        dlg.edtStepSize->setCursorPosition(2);
        dlg.spedtFirstPt->setFocus();
        EXPECT_EQ(dlg.edtStepSize->text(), QStringLiteral("x1"));
        EXPECT_EQ(dlg.edtStepSize->cursorPosition(), 2);
        EXPECT_TRUE(boxes.Requests().empty());
        dlg.accept();
        EXPECT_EQ(dlg.result(), 0);
        EXPECT_EQ(boxes.Requests().size(), 1u);
        dlg.ColNamesLB->setCurrentRow(1);
        dlg.spedtFirstPt->setValue(3);
        dlg.spedtLastPt->setValue(3);
        dlg.edtStartVal->setText(QStringLiteral("5"));
        dlg.edtStepSize->setText(QStringLiteral("2"));
        dlg.accept();
        return dlg.result();
    });
    Form->ExecuteCommand(QVRM_EDITCOLFILL);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Invalid Number"));
    EXPECT_EQ(GetY(3), 5);
    EXPECT_EQ(GetY(2), 22);
    EXPECT_EQ(GetY(4), 42);

    // Cancel still marks the data set unsaved.
    DataSaved = true;
    Dialogs([](QDialog& D) {
        D.reject();
        return D.result();
    });
    Form->ExecuteCommand(QVRM_EDITCOLFILL);
    EXPECT_FALSE(DataSaved);
    Menus();
    EXPECT_TRUE(Enabled(QVRM_FILESAVE));
}

TEST_F(DataPage, FillStartValueLeftWithABadTextShowsTheMessage)
{
    SetSet({"X", "Y", "SigmaY"}, Numbered(3));
    ScriptedMsgBoxes boxes;
    int beeps = 0;
    ResponderGuard<BeepResponder> beep(Responders().Beep, [&] { ++beeps; });
    TDialogDataColFill dlg(QStringLiteral("f"), 0, 1);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.edtStartVal->setFocus();
    dlg.edtStartVal->setText(QStringLiteral("1e99999"));
    dlg.btnCancel->setFocus();  // to Cancel: nothing
    EXPECT_TRUE(boxes.Requests().empty());
    dlg.edtStartVal->setFocus();
    dlg.spedtLastPt->setFocus();
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(beeps, 1);
    dlg.edtStartVal->setText(QStringLiteral(" 2.50"));
    dlg.edtStartVal->setFocus();
    dlg.spedtLastPt->setFocus();
    EXPECT_EQ(dlg.edtStartVal->text(), QStringLiteral("2.5"));
}

TEST_F(DataPage, MoveDialogButtonsAndAThreeCycle)
{
    Open({"A", "B", "C"}, {{1, 2, 3}});
    Dialogs([](QDialog& D) {
        auto& dlg = dynamic_cast<TDialogDataColMove&>(D);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Move (arrange) data columns"));
        EXPECT_FALSE(dlg.btnUp->isEnabled());
        EXPECT_TRUE(dlg.btnDown->isEnabled());
        dlg.btnDown->click();  // B A C
        EXPECT_TRUE(dlg.btnUp->isEnabled());
        EXPECT_TRUE(dlg.btnDown->isEnabled());
        dlg.btnDown->click();  // B C A
        EXPECT_FALSE(dlg.btnDown->isEnabled());
        dlg.btnOK->click();
        return dlg.result();
    });
    Form->ExecuteCommand(QVRM_EDITCOLMOVE);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(Values(), (Rows{{2, 3, 1}}));
    EXPECT_FALSE(DataSaved);
    DataSaved = true;
    Dialogs([](QDialog& D) {
        dynamic_cast<TDialogDataColMove&>(D).btnDown->click();
        D.reject();
        return D.result();
    });
    Form->ExecuteCommand(QVRM_EDITCOLMOVE);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_TRUE(DataSaved);
}

TEST_F(DataPage, TitlesDialogForEditAndForNewData)
{
    Open({"a", "b", "c"}, Numbered(2));
    DataTitle = "T";
    Menus();
    EXPECT_TRUE(Enabled(QVRM_EDITDATATITLES));
    // Edit > Data Titles: no count; Cancel after typing changes nothing.
    Dialogs([](QDialog& D) {
        auto& dlg = dynamic_cast<TDlgDtaTitles&>(D);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Data Tiles and Column Headings"));
        EXPECT_EQ(dlg.btnReset->text(), QStringLiteral("&Def. Names"));
        TPgTitles* page = dlg.Page();
        EXPECT_FALSE(page->spedtNumOfCols->isVisibleTo(page));
        EXPECT_EQ(page->edtTitle->text(), QStringLiteral("T"));
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Title:")) {
                EXPECT_TRUE(label->font().bold());
            }
        page->edtTitle->setText(QStringLiteral("changed"));
        dlg.btnReset->click();
        D.reject();
        return D.result();
    });
    Form->ExecuteCommand(QVRM_EDITDATATITLES);
    EXPECT_EQ(DataTitle, "T");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(DataSaved);

    // File > New: count 3..MaxNC, set to 5, names typed for all five rows; hints follow the count.
    Dialogs([](QDialog& D) {
        auto& dlg = dynamic_cast<TDlgDtaTitles&>(D);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("New Data"));
        TPgTitles* page = dlg.Page();
        EXPECT_TRUE(page->spedtNumOfCols->isVisibleTo(page));
        EXPECT_EQ(page->spedtNumOfCols->minimum(), 3);
        EXPECT_EQ(page->spedtNumOfCols->maximum(), 6);
        TKGrid& grid = *page->ColNamesGrid;
        EXPECT_EQ(grid.GetCellText(0, 1, true), QStringLiteral("1 [X]"));
        page->spedtNumOfCols->setValue(5);
        EXPECT_EQ(grid.RowCount(), 6);
        EXPECT_EQ(grid.GetCellText(0, 4, true), QStringLiteral("4 [Y]"));
        EXPECT_EQ(grid.GetCellText(0, 5, true), QStringLiteral("5 [SigmaY]"));
        const char* names[] = {"t", "u", "v", "w", "s"};
        for (int32_t r = 1; r <= 5; ++r) {
            grid.FocusCell(1, r);
            grid.SetEditorMode(true);
            qobject_cast<QLineEdit*>(grid.Editor())->setText(QString::fromLatin1(names[r - 1]) + "  ");
            grid.SetEditorMode(false);
        }
        EXPECT_EQ(grid.GetCellText(1, 5, true), QStringLiteral("s"));
        dlg.btnOK->click();
        return dlg.result();
    });
    Form->ExecuteCommand(2141);
    EXPECT_EQ(GlobalVars.NC, 5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"t", "u", "v", "w", "s"}));

    // "&Def. Names" with the count at 4, then 3, in the record.
    Dialogs([](QDialog& D) {
        auto& dlg = dynamic_cast<TDlgDtaTitles&>(D);
        dlg.Page()->spedtNumOfCols->setValue(4);
        dlg.btnReset->click();
        EXPECT_EQ(dlg.Page()->ColNamesGrid->GetCellText(1, 2, true), QStringLiteral("X2"));
        dlg.Page()->spedtNumOfCols->setValue(3);
        dlg.btnReset->click();
        dlg.btnOK->click();
        return dlg.result();
    });
    EXPECT_TRUE(ShowDataTitlesDlg(QStringLiteral("New Data"), true));
    EXPECT_EQ(Names(), (std::vector<std::string>{"X", "Y", "SigmaY"}));
    EXPECT_EQ(DataTitlesRec().ColNames[4], "SigmaY");  // from the run at 4, kept above NC
}

// A page that takes the focus hands it to its grid: after New the keys go to the new data set's grid, and
// a tab change brings the focus back to the grid of the page shown.
TEST_F(DataPage, NewAndTabChangesPutTheKeyboardOnTheGrid)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(2));
    NewDataSet();
    EXPECT_EQ(QApplication::focusWidget(), page.Grid2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    EXPECT_NE(page.Grid2->Editor(), nullptr);  // the key opened the cell editor

    Form->ExecuteCommand(2176);
    EXPECT_NE(QApplication::focusWidget(), page.Grid2);
    Form->PageControl1->setCurrentIndex(Form->PageControl1->indexOf(page.Sheet()));
    EXPECT_EQ(QApplication::focusWidget(), page.Grid2);
}

// Save of a data set without a name asks for one instead of writing a hidden ".dta".
TEST_F(DataPage, SaveWithoutANameAsksForOne)
{
    const QString folder = QDir::currentPath();
    QDir::setCurrent(Dir.path());
    Open({"X", "Y", "SigmaY"}, Numbered(2));
    NewDataSet();
    SetDataValue(1, 1, 5);
    std::vector<FileDialogCall::Kind> asked;
    {
        ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall& Call) {
            asked.push_back(Call.DialogKind);
            return false;
        });
        Form->ExecuteCommand(QVRM_FILESAVE);
    }
    QDir::setCurrent(folder);
    EXPECT_EQ(asked, std::vector<FileDialogCall::Kind>{FileDialogCall::Kind::Save});
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral(".dta"))));
    EXPECT_FALSE(DataSaved);
    EXPECT_TRUE(Enabled(QVRM_FILESAVE));

    // Given a name, the data set is written under it, and the caption and the recent files name it as after
    // Save as.
    const QString chosen = Dir.filePath(QStringLiteral("typed.dta"));
    {
        ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall& Call) {
            Call.FileName = chosen;
            return true;
        });
        Form->ExecuteCommand(QVRM_FILESAVE);
    }
    EXPECT_TRUE(DataSaved);
    EXPECT_TRUE(ReadFile(chosen).startsWith("3\r\n"));
    EXPECT_EQ(QString::fromStdString(DataFileName), chosen);
    EXPECT_TRUE(Form->windowTitle().endsWith("-" + chosen + " [1]")) << Form->windowTitle().toStdString();
    EXPECT_EQ(Form->dfsMRUFileList1->First(), chosen);
}

// A failed Open that has changed the data set shows it as a new data set; a throwing read still gets the
// closing menu update.
TEST_F(DataPage, AFailedOpenShowsTheDataItLeft)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(16));
    DataFileName = WriteFile(QStringLiteral("good.dta"), "3\nGood\nX\nY\nSigmaY\n1 2 3\n").toStdString();
    Form->UpdateFormCaption();
    const QString bad = WriteFile(QStringLiteral("bad.dta"), "3\nBad\nX\nY\nSigmaY\n1 2 3\n4 five 6\n");
    {
        ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall& Call) {
            Call.FileName = bad;
            return true;
        });
        ScriptedMsgBoxes boxes;
        Form->ExecuteCommand(2142);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_TRUE(boxes.Requests()[0].Text.startsWith("Cannot read " + bad + " at line 7:"));
    }
    EXPECT_EQ(GlobalVars.NPts, 1);
    EXPECT_EQ(DataFileName, "");
    EXPECT_FALSE(Form->windowTitle().contains(QStringLiteral("good")));
    EXPECT_TRUE(Form->windowTitle().endsWith(QStringLiteral(" [1]"))) << Form->windowTitle().toStdString();
    EXPECT_EQ(page.Grid2->RowCount(), 2);
    EXPECT_EQ(page.Grid2->GetCellText(2, 0, true), QStringLiteral("Y"));

    Form->Action(QVRM_FILESAVEAS)->setEnabled(false);
    ResponderGuard failing(Responders().FileDialog, [](FileDialogCall&) -> bool {
        throw std::runtime_error("no dialog");
    });
    EXPECT_THROW(Form->ExecuteCommand(2142), std::runtime_error);
    EXPECT_TRUE(Enabled(QVRM_FILESAVEAS));
}

// A Join that fails after appending points shows the data set it left as a new one without the file's name:
// Save then asks for a name and leaves the file as it was.
TEST_F(DataPage, AFailedJoinShowsTheDataItLeftWithoutTheFilesName)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(16));
    QByteArray text = "3\nSixteen\nX\nY\nSigmaY\n";
    for (int i = 1; i <= 16; ++i) text += QByteArray::number(i) + " 1 1\n";
    const QString original = WriteFile(QStringLiteral("sixteen.dta"), text);
    DataFileName = original.toStdString();
    Form->UpdateFormCaption();
    const QString bad = WriteFile(QStringLiteral("bad.dta"), "3\nBad\nX\nY\nSigmaY\n1 2 3\n4 five 6\n");
    {
        ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall& Call) {
            EXPECT_EQ(Call.Title, QStringLiteral("File Join"));
            Call.FileName = bad;
            return true;
        });
        ScriptedMsgBoxes boxes;
        Form->ExecuteCommand(2140);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_TRUE(boxes.Requests()[0].Text.startsWith("Cannot read " + bad + " at line 7:"));
    }
    EXPECT_EQ(GlobalVars.NPts, 17);
    EXPECT_EQ(DataFileName, "");
    EXPECT_FALSE(DataSaved);
    EXPECT_FALSE(Form->windowTitle().contains(QStringLiteral("sixteen")));
    EXPECT_TRUE(Form->windowTitle().endsWith(QStringLiteral(" [17]"))) << Form->windowTitle().toStdString();
    EXPECT_EQ(page.Grid2->RowCount(), 18);

    int dialogs = 0;
    {
        ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall& Call) {
            EXPECT_EQ(Call.DialogKind, FileDialogCall::Kind::Save);
            ++dialogs;
            return false;
        });
        Form->ExecuteCommand(QVRM_FILESAVE);
    }
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(ReadFile(original), text);
    EXPECT_FALSE(DataSaved);
}

// Import, Paste and Join change the number of points: the analysis range comes into the data as after Open,
// and a range inside the data stays.
TEST_F(DataPage, ImportPasteAndJoinBringTheRangeIntoTheData)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(2));
    QByteArray imported;
    QByteArray joined = "3\nEight\nX\nY\nSigmaY\n";
    QString pasted;
    for (int i = 1; i <= 10; ++i)
        imported += QByteArray::number(i) + ";" + QByteArray::number(2 * i) + ";1\n";
    for (int i = 1; i <= 8; ++i) {
        joined += QByteArray::number(i) + " " + QByteArray::number(2 * i) + " 1\n";
        pasted += QString::number(i) + "\t" + QString::number(2 * i) + "\t1\r\n";
    }
    ImportFileName = WriteFile(QStringLiteral("ten.txt"), imported).toStdString();
    const QString join = WriteFile(QStringLiteral("eight.dta"), joined);
    MainFormCommandHooks().ShowImportTextDlg = [] {
        TImportChoices semicolon;
        semicolon.SepItem = 2;
        return ImportTextOk(semicolon) ? 1 : 2;
    };
    ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall& Call) {
        Call.FileName = join;
        return true;
    });
    struct Way {
        const char* name;
        std::function<void()> run;
    };
    const Way ways[] = {
        {"import", [&] { Form->ExecuteCommand(2139); }},
        {"paste",
         [&] {
             QApplication::clipboard()->setText(pasted);
             page.Grid2->FocusCell(1, 2);
             Form->ExecuteCommand(QVRM_EDITPASTE);
         }},
        {"join", [&] { Form->ExecuteCommand(2140); }},
    };
    struct Case {
        int32_t First, Last, NewFirst, NewLast;
    };
    for (const Way& way : ways) {
        for (const Case& c : {Case{1, 999999, 1, 10}, Case{20, 50, 1, 10}, Case{2, 8, 2, 8}}) {
            SCOPED_TRACE(std::string(way.name) + " " + std::to_string(c.First) + ".." +
                         std::to_string(c.Last));
            SetSet({"X", "Y", "SigmaY"}, Numbered(2));
            GlobalVars.FirstPt = c.First;
            GlobalVars.LastPt = c.Last;
            way.run();
            ASSERT_EQ(GlobalVars.NPts, 10);
            EXPECT_EQ(GlobalVars.FirstPt, c.NewFirst);
            EXPECT_EQ(GlobalVars.LastPt, c.NewLast);
        }
    }
}

// An imported data set is named after its file with ".dta"; the first save under that name asks before it
// replaces a file. A partly imported file leaves no name.
TEST_F(DataPage, SaveAfterImportAsksBeforeItReplacesAFile)
{
    Open({"X", "Y", "SigmaY"}, Numbered(2));
    const QByteArray known = "3\nKeep\nX\nY\nSigmaY\n7 8 9\n";
    const QString dta = WriteFile(QStringLiteral("run.dta"), known);
    WriteFile(QStringLiteral("run.txt"), "1;2;3\n4;5;6\n");
    MainFormCommandHooks().ShowImportTextDlg = [] {
        TImportChoices semicolon;
        semicolon.SepItem = 2;
        return ImportTextOk(semicolon) ? 1 : 2;
    };
    ImportFileName = Dir.filePath(QStringLiteral("run.txt")).toStdString();
    Form->ExecuteCommand(2139);
    ASSERT_EQ(QString::fromStdString(DataFileName), dta);
    for (const int32_t answer : {mrNo, mrCancel}) {
        ScriptedMsgBoxes boxes(answer);
        Form->ExecuteCommand(QVRM_FILESAVE);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Text, "File " + dta + " exists.\r\nOverwrite it?");
        EXPECT_EQ(ReadFile(dta), known);
        EXPECT_FALSE(DataSaved);
    }
    {
        ScriptedMsgBoxes boxes(mrYes);
        Form->ExecuteCommand(QVRM_FILESAVE);
        EXPECT_EQ(boxes.Requests().size(), 1u);
    }
    EXPECT_TRUE(DataSaved);
    EXPECT_TRUE(ReadFile(dta).startsWith("3\r\n"));
    EXPECT_NE(ReadFile(dta), known);
    // Written once, the name is the data set's own: the next save asks nothing.
    DataSaved = false;
    {
        ScriptedMsgBoxes boxes(mrNo);
        Form->ExecuteCommand(QVRM_FILESAVE);
        EXPECT_TRUE(boxes.Requests().empty());
    }
    EXPECT_TRUE(DataSaved);

    WriteFile(QStringLiteral("bad.txt"), "1;2;3\n4;x5;6\n");
    ImportFileName = Dir.filePath(QStringLiteral("bad.txt")).toStdString();
    {
        ScriptedMsgBoxes boxes;
        Form->ExecuteCommand(2139);
    }
    EXPECT_EQ(Values(), (Rows{{1, 2, 3}}));
    EXPECT_EQ(DataFileName, "");
    int dialogs = 0;
    ResponderGuard dialog(Responders().FileDialog, [&](FileDialogCall&) {
        ++dialogs;
        return false;
    });
    Form->ExecuteCommand(QVRM_FILESAVE);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(DataSaved);
}

// Posts "close the active page" to the main window once the paste's progress passes the middle.
class CloseDuringPaste : public QObject {
public:
    explicit CloseDuringPaste(QWidget* MainForm) : FMainForm(MainForm) { MainForm->installEventFilter(this); }
    bool Posted = false;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        const KxMsgEvent* msg = KxMsgEvent::From(Event);
        if (msg != nullptr && msg->Msg == QVRM_STATUSPROGRESS && msg->LParam >= 50 && !Posted) {
            Posted = true;
            PostKxMsg(FMainForm, QVRM_CLOSEACTIVEPAGE, 0, 0);
        }
        return false;
    }

private:
    QWidget* FMainForm;
};

// New over a very large data set: the contents stage and the start of an editor process messages while no
// key or click may be taken (a key taken then starts a second editor or one on a cell that goes); an editor
// still open is closed before the grid changes size, and the cell shows what the data set holds.
TEST_F(DataPage, NewOverManyPointsTakesNoInputWhileTheGridChanges)
{
    constexpr int32_t Many = 1000000;
    ASSERT_TRUE(RecreateDataTables(Many, 6));
    SetSet({"X", "Y", "SigmaY"}, {});
    GlobalVars.NPts = Many;
    GlobalVars.LastPt = Many;
    Form->ExecuteCommand(QVRM_VIEWDATA);
    TPgData& page = *qobject_cast<TPgData*>(PgData.data());
    TKGrid& grid = *page.Grid2;
    ASSERT_EQ(grid.RowCount(), Many + 1);

    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& M) {
        if (M.contains(QStringLiteral("does not belong to this view"))) warnings << M;
    });
    bool editorAtResize = true;
    bool inputAtResize = true;
    QObject::connect(grid.model(), &QAbstractItemModel::rowsAboutToBeRemoved, &grid, [&] {
        editorAtResize = grid.Editor() != nullptr;
        inputAtResize = !shell::UserInputExcludedNow();
    });
    // A message processed while an editor starts tells whether input could come in then.
    int inputWhileStarting = -1;
    const auto create = grid.OnEditorCreate;
    grid.OnEditorCreate = [&](int32_t C, int32_t R, QWidget*& E) {
        QMetaObject::invokeMethod(
            qApp, [&] { inputWhileStarting = shell::UserInputExcludedNow() ? 0 : 1; }, Qt::QueuedConnection);
        create(C, R, E);
    };

    grid.FocusCell(1, 1);
    grid.SetEditorMode(true);
    EXPECT_EQ(inputWhileStarting, 0);
    qobject_cast<QLineEdit*>(grid.Editor())->setText(QStringLiteral("4"));
    DataSaved = true;  // New asks nothing
    Dialogs([](QDialog& D) {
        auto& dlg = dynamic_cast<TDlgDtaTitles&>(D);
        dlg.btnOK->click();
        return dlg.result();
    });
    Form->ExecuteCommand(2141);
    EXPECT_FALSE(editorAtResize);
    EXPECT_FALSE(inputAtResize);
    EXPECT_EQ(grid.Editor(), nullptr);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.GetCellText(1, 1, false), QString::fromStdString(FormatGeneralFloat(GetX(1, 1), 15, '.')));

    // Typing into the cell of the new set and Enter: the editor closes and the cell holds what was typed.
    grid.FocusCell(1, 1);
    inputWhileStarting = -1;
    QTest::keyClick(&grid, Qt::Key_7);
    ASSERT_NE(grid.Editor(), nullptr);
    EXPECT_EQ(inputWhileStarting, 0);
    QTest::keyClick(grid.Editor(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate closes the editor by a queued call
    EXPECT_EQ(grid.Editor(), nullptr);
    EXPECT_EQ(GetX(1, 1), 7);
    EXPECT_EQ(grid.GetCellText(1, 1, false), QStringLiteral("7"));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A first start holds no data set: New offers three columns with their default names.
TEST_F(DataPage, NewDataWithoutColumnsGetsThreeNamedColumns)
{
    SetSet({}, {});
    DataTitlesRec() = {};
    int32_t rows = 0;
    Dialogs([&](QDialog& D) {
        auto& dlg = dynamic_cast<TDlgDtaTitles&>(D);
        TKGrid& grid = *dlg.Page()->ColNamesGrid;
        EXPECT_EQ(dlg.Page()->spedtNumOfCols->value(), 3);
        rows = grid.RowCount();
        EXPECT_EQ(grid.GetCellText(1, 3, true), QStringLiteral("SigmaY"));
        dlg.btnOK->click();
        return dlg.result();
    });
    Form->ExecuteCommand(2141);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(GlobalVars.NC, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"X", "Y", "SigmaY"}));
}

TEST_F(DataPage, ClosingTheTabDuringAPasteIsSafe)
{
    Open({"X", "Y", "SigmaY"}, {});
    std::string text;
    for (int i = 0; i < 30; ++i) text += "1\t2\t3\n";
    QApplication::clipboard()->setText(QString::fromStdString(text));
    CloseDuringPaste closer(Form.get());
    Form->ExecuteCommand(QVRM_EDITPASTE);
    EXPECT_TRUE(closer.Posted);
    RunDeferredDeletes();
    EXPECT_EQ(PgData.data(), nullptr);
    EXPECT_EQ(GlobalVars.NPts, 30);
}


// ---- the user's input during long work ----

// A save of many points processes messages after every line. Whatever the user does meanwhile waits: keys run
// once the save has ended, a command posted to the window is refused as during a run. The file holds the
// data set as it was when the save began, and the data set counts as saved unless the waiting input then
// changed it.
TEST_F(DataPage, NothingTheUserDoesDuringASaveRunsInsideIt)
{
    FHost.SetClock([now = int64_t{0}]() mutable { return now += QtHostUi::ProcessMessagesInterval; });
    static constexpr int32_t Points = 300;
    ASSERT_TRUE(RecreateDataTables(Points + 10, 6));
    struct Case {
        const char* Name;
        std::function<void(TPgData&)> Queue;
        std::function<void()> Check;  // after the waiting input has run
    };
    const auto unchanged = [] {
        EXPECT_EQ(GlobalVars.NPts, Points);
        EXPECT_TRUE(DataSaved);
    };
    const auto post = [this](std::vector<int32_t> Ids) {
        return [this, Ids](TPgData&) {
            for (const int32_t id : Ids) PostKxMsg(Form.get(), QVRM_CLICKCOMMAND, id, 0);
        };
    };
    const std::vector<Case> cases = {
        // New, Open, Join, data Sort, Row(s) Delete, column Insert: none runs, none opens its dialog.
        {"posted commands", post({2141, 2142, 2140, 2100, 2113, 2088}), unchanged},
        {"a value typed into a cell",
         [](TPgData& Page) {
             Page.Grid2->FocusCell(1, 3);
             QueueText(*Page.Grid2, QStringLiteral("9\r"));
         },
         [] {
             EXPECT_EQ(GetX(3, 1), 9);
             EXPECT_FALSE(DataSaved);
         }},
        {"Close current tab",
         [](TPgData& Page) { QueueKey(Page, Qt::Key_L, Qt::ControlModifier); },
         [] {
             RunDeferredDeletes();
             EXPECT_EQ(PgData.data(), nullptr);
             EXPECT_EQ(GlobalVars.NPts, Points);
         }},
    };
    for (const char* ext : {".dta", ".csv"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + " " + ext);
            TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(Points));
            Form->activateWindow();
            QApplication::setActiveWindow(Form.get());
            page.Grid2->setFocus();
            std::string expected = Dir.filePath(QStringLiteral("expected") + ext).toStdString();
            ASSERT_TRUE(SaveDataFile(expected));
            const QString file = Dir.filePath(QStringLiteral("saved") + ext);
            DataFileName = file.toStdString();
            DataSaved = false;
            c.Queue(page);
            ASSERT_TRUE(Form->ExecuteCommand(QVRM_FILESAVE));
            EXPECT_EQ(ReadFile(file), ReadFile(QString::fromStdString(expected)));
            EXPECT_TRUE(DataSaved);
            EXPECT_EQ(GlobalVars.NPts, Points);
            DeliverWaitingInput();
            c.Check();
            RunDeferredDeletes();
        }
    }
}

// While a fit, a run or a generation is under way the data grid only shows the data set: typing, a column
// dragged by its heading and Enter on the last row change nothing; scrolling and selecting go on.
TEST_F(DataPage, TheDataGridChangesNothingWhileARunIsUnderWay)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(3));
    TKGrid& grid = *page.Grid2;
    grid.setFocus();
    const Rows before = Values();
    struct Flag {
        const char* Name;
        std::function<void(bool)> Set;
    };
    const std::vector<Flag> flags = {
        {"FitRunning", [](bool On) { FitRunning = On; }},
        {"MonteCarloRunning", [](bool On) { MonteCarloRunning = On; }},
        {"MultiFitRunning", [](bool On) { MultiFitRunning = On; }},
        {"GeneratingDataSet", [](bool On) { GlobalVars.GeneratingDataSet = On ? 1 : 0; }},
        {"GeneratingMCDataSets", [](bool On) { GlobalVars.GeneratingMCDataSets = On ? 1 : 0; }},
        {"GeneratingMFConfigs", [](bool On) { GlobalVars.GeneratingMFConfigs = On ? 1 : 0; }},
        {"DataSortRunning", [](bool On) { DataSortRunning = On; }},
        {"ReportRunning", [](bool On) { ReportRunning = On; }},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.Name);
        DataSaved = true;
        f.Set(true);
        grid.FocusCell(1, 1);
        QTest::keyClick(&grid, Qt::Key_7);
        EXPECT_EQ(grid.Editor(), nullptr);
        grid.horizontalHeader()->moveSection(0, 1);  // X dragged right of Y
        grid.FocusCell(2, 3);
        QTest::keyClick(&grid, Qt::Key_Return);  // on the last row
        EXPECT_EQ(grid.RowCount(), 4);
        grid.FocusCell(1, 2);  // selecting goes on
        EXPECT_EQ(grid.Selection(), (TGridSelection{1, 2, 1, 2}));
        f.Set(false);
        EXPECT_EQ(Values(), before);
        EXPECT_EQ(Names(), (std::vector<std::string>{"X", "Y", "SigmaY"}));
        EXPECT_TRUE(DataSaved);
    }
    // Without a run the same keys edit again.
    grid.FocusCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_7);
    EXPECT_NE(grid.Editor(), nullptr);
}

// Keys typed faster than the grid handles them wait in the queue and are all applied, in order: values typed
// with Tab between cells are stored whole, and a burst of arrow keys ends where it leads.
TEST_F(DataPage, KeysTypedAheadIntoTheGridAreAppliedInOrder)
{
    TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(20));
    TKGrid& grid = *page.Grid2;
    Form->activateWindow();
    grid.setFocus();
    grid.FocusCell(1, 2);
    QueueText(grid, QStringLiteral("11\t12\t13\r"));
    DeliverWaitingInput();
    EXPECT_EQ(GetX(2, 1), 11);
    EXPECT_EQ(GetY(2), 12);
    EXPECT_EQ(GetSigmaY(2), 13);
    EXPECT_EQ(grid.Editor(), nullptr);

    grid.FocusCell(1, 1);
    for (const int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down,
                          Qt::Key_Left, Qt::Key_Down, Qt::Key_Down})
        QueueKey(grid, key);
    DeliverWaitingInput();
    EXPECT_EQ(grid.Selection(), (TGridSelection{2, 7, 2, 7}));
}

// Keys that the cell editor and the grid handle themselves, typed right behind the Enter that ends an edit,
// act on the closed cell: the keys queued at once leave the data, the current cell and the editor as the
// same keys do when each is handled before the next arrives (a slow typist), and never free the editor in
// use.
TEST_F(DataPage, KeysTypedRightBehindEnterActAsAfterAPause)
{
    struct Case {
        const char* Keys;
        int32_t Point;    // where the keys begin, in X
        Extended X1, X2;  // X of that point and of the next afterwards
    };
    const Case cases[] = {
        {"5 Enter Down 6 Enter Tab 7 Enter PgDn", 1, 5, 6},
        {"5 Enter Tab 6 Enter", 1, 5, 21},
        {"5 Enter Ctrl+A", 1, 5, 21},
        {"5 Enter Shift+Home", 1, 5, 21},
        {"5 Enter Ctrl+U", 1, 5, 21},
        {"7 7 Enter 8 Enter", 1, 8, 21},
        {"7 7 Enter BackSpace", 1, 77, 21},
        {"7 7 Enter Escape", 1, 77, 21},
        {"7 7 Enter Ctrl+Z", 1, 77, 21},
        {"5 Enter 6 Enter", 1, 6, 21},
        {"5 Enter Enter 6 Enter", 1, 5, 6},
        // On the last point Enter on the closed cell appends one (ReturnAppendsRow).
        {"5 Enter Enter 6 Enter", 30, 5, 6},
    };
    struct Outcome {
        Rows Data;
        TGridSelection Selection;
        bool Editing = false;
        QString EditorText;
    };
    ReturnAppendsRow = true;
    const auto typed = [this](const Case& C, bool OneByOne) {
        TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(30));
        TKGrid& grid = *page.Grid2;
        Form->activateWindow();
        grid.setFocus();
        grid.FocusCell(1, C.Point);
        DeliverWaitingInput();
        for (const TypedKey& key : KeysOf(QString::fromLatin1(C.Keys))) {
            QueueKey(grid, key);
            if (OneByOne) DeliverWaitingInput();
        }
        DeliverWaitingInput();
        RunDeferredDeletes();
        Outcome out{Values(), grid.Selection(), grid.Editor() != nullptr, {}};
        if (auto* edit = qobject_cast<QLineEdit*>(grid.Editor())) out.EditorText = edit->text();
        grid.SetEditorMode(false);
        Form->ExecuteCommand(2131);  // the page closes: the next run opens a new one
        RunDeferredDeletes();
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys);
        const Outcome slow = typed(c, true);
        const Outcome fast = typed(c, false);
        ASSERT_GT(slow.Data.size(), static_cast<size_t>(c.Point));
        EXPECT_EQ(slow.Data[c.Point - 1][0], c.X1);
        EXPECT_EQ(slow.Data[c.Point][0], c.X2);
        EXPECT_EQ(fast.Data, slow.Data);
        EXPECT_EQ(fast.Selection, slow.Selection);
        EXPECT_EQ(fast.Editing, slow.Editing);
        EXPECT_EQ(fast.EditorText, slow.EditorText);
    }
}

// A command key typed right behind the Enter that ends an edit: the value is stored first, then the command
// runs, also with a second value typed between two commands.
TEST_F(DataPage, ACommandKeyTypedBehindAnEditRunsAfterTheValueIsStored)
{
    struct Case {
        const char* Name;
        std::function<void(TKGrid&)> Keys;
        std::function<void()> Check;
    };
    const std::vector<Case> cases = {
        {"2 Enter Ins 3 Ins",
         [](TKGrid& G) {
             QueueText(G, QStringLiteral("2\r"));
             QueueKey(G, Qt::Key_Insert);
             QueueText(G, QStringLiteral("3"));
             QueueKey(G, Qt::Key_Insert);
         },
         [] {
             EXPECT_EQ(GetX(1, 1), 2);
             EXPECT_EQ(GlobalVars.NPts, 7);
             EXPECT_EQ(GetX(6, 1), 3);  // the first added row had the focus when 3 was typed
         }},
        {"2 Enter Ctrl+Del",
         [](TKGrid& G) {
             QueueText(G, QStringLiteral("2\r"));
             QueueKey(G, Qt::Key_Delete, Qt::ControlModifier);
         },
         [] {
             EXPECT_EQ(GlobalVars.NPts, 4);  // the focused point, 1, goes
             EXPECT_EQ(GetX(1, 1), 21);
         }},
        {"2 Enter Del",
         [](TKGrid& G) {
             QueueText(G, QStringLiteral("2\r"));
             QueueKey(G, Qt::Key_Delete);
         },
         [] {
             EXPECT_EQ(GetX(1, 1), 2);
             EXPECT_EQ(GlobalVars.NPts, 5);
         }},
        {"2 Enter Ctrl+S",
         [](TKGrid& G) {
             QueueText(G, QStringLiteral("2\r"));
             QueueKey(G, Qt::Key_S, Qt::ControlModifier);
         },
         [] { EXPECT_EQ(GetX(1, 1), 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(5));
        DataFileName = Dir.filePath(QStringLiteral("typed.dta")).toStdString();
        TKGrid& grid = *page.Grid2;
        Form->activateWindow();
        grid.setFocus();
        grid.FocusCell(1, 1);
        c.Keys(grid);
        DeliverWaitingInput();
        RunDeferredDeletes();
        c.Check();
        Form->ExecuteCommand(2131);  // the page closes: the next case opens a new one
        RunDeferredDeletes();
    }
}

// File > Reopen clicked with the mouse while a listed file is gone. The click closes the popups first; the
// data grid then gets the focus back and its notice updates the menus, which drops the gone file and rebuilds
// the list before the clicked entry is activated. The entry the user clicked still runs: the gone file is
// reported once, the existing one opens.
TEST_F(DataPage, ReopenClickedWithAListedFileGoneOpensOrReportsTheClickedFile)
{
    for (const bool clickGone : {true, false}) {
        SCOPED_TRACE(clickGone ? "the gone file clicked" : "the existing file clicked");
        const QString gone = WriteFile(QStringLiteral("a.dta"), "3\nT\nX\nY\nSigmaY\n1 2 1\n");
        const QString kept = WriteFile(QStringLiteral("b.dta"), "3\nT\nX\nY\nSigmaY\n1 2 1\n");
        TdfsMRUFileList& list = *Form->dfsMRUFileList1;
        list.ClearItems();
        list.AddItem(gone);
        list.AddItem(kept);
        TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(3));
        Form->activateWindow();
        page.Grid2->setFocus();
        DeliverWaitingInput();
        // The file goes while the program waits: the list still shows it.
        ASSERT_TRUE(QFile::remove(gone));
        Events.clear();
        std::vector<QString> boxes;
        ResponderGuard box(Responders().MsgBox, [&](const MsgBoxRequest& Request) {
            boxes.push_back(Request.Text);
            return mrOk;
        });

        QMenuBar& bar = *Form->MainMenu;
        QMenu& file = *Form->Menu(TMainMenu::File);
        QueueClick(bar, bar.actionGeometry(file.menuAction()).center());
        DeliverWaitingInput();
        ASSERT_EQ(QApplication::activePopupWidget(), &file);
        QMenu& reopen = *list.Submenu();
        QueueClick(file, file.actionGeometry(reopen.menuAction()).center());
        DeliverWaitingInput();
        ASSERT_EQ(QApplication::activePopupWidget(), &reopen);
        QAction* entry = nullptr;
        for (QAction* action : list.EntryActions())
            if (action->data().toString() == (clickGone ? gone : kept)) entry = action;
        ASSERT_NE(entry, nullptr);
        QueueClick(reopen, reopen.actionGeometry(entry).center());
        DeliverWaitingInput();
        RunDeferredDeletes();

        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(list.Items(), QStringList{kept});
        if (clickGone) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].contains(gone)) << boxes[0].toStdString();
            EXPECT_EQ(std::count(Events.begin(), Events.end(), "Open " + kept.toStdString()), 0);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(std::count(Events.begin(), Events.end(), "Open " + kept.toStdString()), 1);
        }
        // The menu shows the list as it is now.
        QueueClick(bar, bar.actionGeometry(file.menuAction()).center());
        DeliverWaitingInput();
        EXPECT_EQ(list.EntryActions().size(), 1u);
        QueueKey(*QApplication::activePopupWidget(), Qt::Key_Escape);
        DeliverWaitingInput();
    }
}

// Save pressed while a value is still being typed into a cell stores it first, as leaving the cell does: the
// file holds the value the grid shows and the data set counts as saved; a text that is no number beeps and
// saves nothing.
TEST_F(DataPage, SaveStoresTheValueBeingTyped)
{
    struct Case {
        const char* Keys;
        bool Written;
        int Beeps;
    };
    const Case cases[] = {
        {"7 7 Ctrl+S", true, 0},
        {"7 e Ctrl+S", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys);
        TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(5));
        const QString file = Dir.filePath(QStringLiteral("typed.dta"));
        QFile::remove(file);
        DataFileName = file.toStdString();
        DataSaved = false;
        int beeps = 0;
        ResponderGuard beep(Responders().Beep, [&] { ++beeps; });
        TKGrid& grid = *page.Grid2;
        Form->activateWindow();
        grid.setFocus();
        grid.FocusCell(2, 2);
        for (const TypedKey& key : KeysOf(QString::fromLatin1(c.Keys))) QueueKey(grid, key);
        DeliverWaitingInput();
        EXPECT_EQ(beeps, c.Beeps);
        EXPECT_EQ(grid.Editor(), nullptr);
        EXPECT_EQ(DataSaved, c.Written);
        ASSERT_EQ(QFileInfo::exists(file), c.Written);
        if (c.Written) {
            EXPECT_EQ(GetY(2), 77);
            SetDataValue(2, 2, 0);
            ASSERT_TRUE(OpenDataFile(file.toStdString()));
            EXPECT_EQ(GetY(2), 77);
        } else {
            EXPECT_EQ(GetY(2), 22);
        }
        Form->ExecuteCommand(2131);
        RunDeferredDeletes();
    }
}

// Analyze pressed while a value is still being typed into a cell: the value is stored first, as leaving the
// cell stores it, and the fit sees it; a text that is no number keeps the fit from starting.
TEST_F(DataPage, AnalyzeStoresTheValueBeingTypedBeforeTheFit)
{
    std::vector<Extended> fitted;  // Y of point 2 as each fit saw it
    Form.reset();
    TMainFormHooks hooks = Hooks();
    hooks.RunFit = [&](TDynamic2DArray*, TDynamic2DArray*, TDynamic2DArray*, TVarExtValues, TVarExtValues, bool,
                       TExtValues, TExtValues, Extended&, Extended&, Extended, int32_t&, TExtValues, int32_t,
                       int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool) {
        fitted.push_back(GetY(2));
        return true;
    };
    Form = std::make_unique<TKxMainForm>(hooks);
    Form->show();
    GlobalVars.FtnNum = 1, GlobalVars.NIV = 1, GlobalVars.NTerms = 2;
    AnalysisType = 0;
    struct Case {
        const char* Typed;
        std::vector<Extended> Fitted;
        Extended Stored;
        int Beeps;
    };
    const Case cases[] = {
        {"8", {8}, 8, 0},
        {"8e", {}, 22, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        fitted.clear();
        TPgData& page = Open({"X", "Y", "SigmaY"}, Numbered(5));
        int beeps = 0;
        ResponderGuard beep(Responders().Beep, [&] { ++beeps; });
        TKGrid& grid = *page.Grid2;
        Form->activateWindow();
        grid.setFocus();
        grid.FocusCell(2, 2);
        QueueText(grid, QString::fromLatin1(c.Typed));
        QueueKey(grid, Qt::Key_N, Qt::AltModifier);
        DeliverWaitingInput();
        EXPECT_EQ(fitted, c.Fitted);
        EXPECT_EQ(GetY(2), c.Stored);
        EXPECT_EQ(DataSaved, false);
        EXPECT_EQ(beeps, c.Beeps);
        EXPECT_EQ(grid.Editor(), nullptr);
        Form->ExecuteCommand(2131);
        RunDeferredDeletes();
    }
}

#ifdef KX_HAVE_XCB
// The data page on a real display, with the clipboard of other programs.
class DataPageOnDisplay : public DataPage {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X display";
        DataPage::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    static QPoint CellCenter(TKGrid& Grid, int32_t Col, int32_t Row)
    {
        return Grid.visualRect(Grid.ModelIndexOf(Col, Row)).center();
    }
    // The editor of point 3's Y, opened with F2 in the active window.
    QLineEdit* OpenCellEditor(TKGrid& Grid)
    {
        Form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        Grid.setFocus();
        Grid.FocusCell(2, 3);
        QueueKey(Grid, Qt::Key_F2);
        DeliverWaitingInput();
        return qobject_cast<QLineEdit*>(Grid.Editor());
    }
    static QPoint RowHeadingCenter(TKGrid& Grid, int32_t Row)
    {
        const int section = Grid.ModelIndexOf(1, Row).row();
        QHeaderView& heading = *Grid.verticalHeader();
        return {heading.width() / 2, heading.sectionViewportPosition(section) + heading.sectionSize(section) / 2};
    }
};

// Every click and key updates the commands, Paste with them; a program that owns the clipboard and hangs
// holds the window at none of them (the toolkit's own read waits 5 s for its answer): the program asks it
// from its probe, never from the window's connection, and Paste goes off.
TEST_F(DataPageOnDisplay, AClipboardOwnerThatNeverAnswersDoesNotHoldTheWindow)
{
    TPgData& page = Open({"X", "Y"}, Numbered(10, 2));
    QApplication::clipboard()->setText(QStringLiteral("1\t2"));
    Menus();
    ASSERT_TRUE(Enabled(QVRM_EDITPASTE));
    OtherClipboardOwner hung(OtherClipboardOwner::NeverAnswers);
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::clipboard()->ownsClipboard(); }, 30000));

    TKGrid& grid = *page.Grid2;
    QueueClick(*grid.viewport(), CellCenter(grid, 1, 2));
    for (const TypedKey& key : KeysOf(QStringLiteral("Down Down Shift+Down"))) QueueKey(grid, key);
    QueueClick(*grid.verticalHeader()->viewport(), RowHeadingCenter(grid, 7));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return hung.AskedByToolkitSoFar() || (!InputWaiting() && grid.Selection().Top() == 7 &&
                                                  grid.Selection().Bottom() == 7 && !Enabled(QVRM_EDITPASTE));
        },
        60000));
    ASSERT_FALSE(hung.AskedByToolkit());
    EXPECT_TRUE(QTest::qWaitFor([&] { return hung.AskedByOthers(); }, 30000));
}

// Paste follows the clipboard when its owner answers: on with a text format, off without one, and on with
// the program's own text. Each owner takes the clipboard from the one before, which never leaves it without
// an owner, and the steps take turns, so that Paste shows each owner's answer, never what was there before.
TEST_F(DataPageOnDisplay, PasteFollowsWhatTheClipboardsOwnerOffers)
{
    Open({"X", "Y"}, Numbered(3, 2));
    QApplication::clipboard()->setText(QStringLiteral("1\t2"));
    Menus();
    ASSERT_TRUE(Enabled(QVRM_EDITPASTE));
    QApplication::clipboard()->clear();  // no owner: nothing to paste
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Enabled(QVRM_EDITPASTE); }, 30000));
    struct Step {
        std::vector<std::string> Formats;
        bool Paste;
    };
    const std::vector<Step> steps{{{"UTF8_STRING"}, true},
                                  {{"image/png"}, false},
                                  {{"text/plain;charset=utf-8"}, true},
                                  {{"image/png", "image/bmp"}, false},
                                  {{"STRING"}, true},
                                  {{}, false}};
    std::unique_ptr<OtherClipboardOwner> other;
    for (const Step& step : steps) {
        auto next = std::make_unique<OtherClipboardOwner>(OtherClipboardOwner::Answers, step.Formats);
        other = std::move(next);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return other->AskedByOthers() && Enabled(QVRM_EDITPASTE) == step.Paste; }, 30000))
            << ::testing::PrintToString(step.Formats);
    }
    QApplication::clipboard()->setText(QStringLiteral("3\t4"));
    Menus();
    EXPECT_TRUE(Enabled(QVRM_EDITPASTE));
    other.reset();
}

// An owner that did not answer in time is asked again a few seconds later without any input meanwhile, and
// Paste follows its answer then.
TEST_F(DataPageOnDisplay, PasteCatchesUpWithAnOwnerThatAnswersLate)
{
    Open({"X", "Y"}, Numbered(3, 2));
    QApplication::clipboard()->setText(QStringLiteral("1\t2"));
    Menus();
    ASSERT_TRUE(Enabled(QVRM_EDITPASTE));
    const OtherClipboardOwner late(OtherClipboardOwner::AnswersAfterTheFirst, {"UTF8_STRING"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Enabled(QVRM_EDITPASTE); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Enabled(QVRM_EDITPASTE); }, 60000));
}

// A right click into a cell editor opens its menu; keys typed meanwhile close the menu and go on into the
// editor. The window may lose the keyboard meanwhile (to the menu, or to another window the user turned to)
// and get it back: the editor's own handling of a key processes messages, and the window's loss of the
// keyboard, which is no input and does not wait, ends the edit in the middle of it. The editor stays alive
// until that handling has returned; the digit is kept, and the next one starts a new edit of the cell.
TEST_F(DataPageOnDisplay, KeysQueuedBehindACellEditorsMenuNeverFreeTheEditorUnderTheirHandling)
{
    TPgData& page = Open({"X", "Y"}, Numbered(10, 2));
    OtherClipboardOwner hung(OtherClipboardOwner::NeverAnswers);
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::clipboard()->ownsClipboard(); }, 30000));
    TKGrid& grid = *page.Grid2;
    const QPointer<QLineEdit> editor = OpenCellEditor(grid);
    ASSERT_NE(editor, nullptr);
    QueueClick(*editor, editor->rect().center(), Qt::RightButton);
    for (const TypedKey& key : KeysOf(QStringLiteral("Escape 7"))) QueueKey(grid, key);
    QWindow* window = WindowOf(grid);
    QWindowSystemInterface::handleWindowActivated<QueuedDelivery>(nullptr, Qt::ActiveWindowFocusReason);
    QWindowSystemInterface::handleWindowActivated<QueuedDelivery>(window, Qt::ActiveWindowFocusReason);
    QueueKey(grid, KeysOf(QStringLiteral("8")).front());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !InputWaiting() && QApplication::activePopupWidget() == nullptr && grid.Editor() != nullptr &&
                   editor == nullptr;
        },
        60000));
    EXPECT_EQ(GetDataValue(3, 2), 7);
    EXPECT_EQ(editor, nullptr);
    ASSERT_NE(qobject_cast<QLineEdit*>(grid.Editor()), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(grid.Editor())->text(), QStringLiteral("8"));
}


// Watches the clicks on menus for its lifetime: it hands each release of the left button on a menu to the toolkit
// itself, so that it knows when the click's handling has returned, and counts the menus freed before that.
class MenuClickWatch : public QObject {
public:
    MenuClickWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~MenuClickWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Clicks = 0;
    int FreedUnderTheirClick = 0;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        auto* menu = qobject_cast<QMenu*>(Object);
        if (menu == nullptr || Event == FPassing) return false;
        if (Event->type() == QEvent::Show)
            connect(menu, &QObject::destroyed, this, [this] { FreedUnderTheirClick += FDepth > 0 ? 1 : 0; });
        if (Event->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent*>(Event)->button() != Qt::LeftButton)
            return false;
        ++Clicks;
        QEvent* const outer = std::exchange(FPassing, Event);
        ++FDepth;
        QCoreApplication::sendEvent(menu, Event);
        --FDepth;
        FPassing = outer;
        return true;
    }

private:
    QEvent* FPassing = nullptr;
    int FDepth = 0;
};

// Each entry of a cell editor's menu chosen by a click: the entry changes the text or its selection, and the
// data page updates its commands, processing messages inside the click's handling. The menu, closed by its
// click, is freed only after that handling has returned; the grid then takes keys as before, and a value
// typed after the menu is stored.
TEST_F(DataPageOnDisplay, ACellEditorsMenuEntryNeverFreesTheMenuUnderItsClick)
{
    TPgData& page = Open({"X", "Y"}, Numbered(10, 2));
    QApplication::clipboard()->setText(QStringLiteral("5"));
    TKGrid& grid = *page.Grid2;
    // A click first: the toolkit's record of the widget a button went down on may still name an editor of the
    // test before, whose release it did not see, and then gives the next press to nobody.
    QueueClick(*grid.viewport(), CellCenter(grid, 1, 2));
    DeliverWaitingInput();
    MenuClickWatch watch;
    const auto chooseFromMenu = [&](QLineEdit& Editor, const QString& Entry) {
        QueueClick(Editor, Editor.rect().center(), Qt::RightButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 30000));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QList<QAction*> actions = menu->actions();
        const auto action = std::find_if(actions.begin(), actions.end(), [&](const QAction* A) {
            return A->text().section(QLatin1Char('\t'), 0, 0) == Entry;
        });
        ASSERT_NE(action, actions.end());
        ASSERT_TRUE((*action)->isEnabled());
        QueueClick(*menu, menu->actionGeometry(*action).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !InputWaiting() && QApplication::activePopupWidget() == nullptr; },
                                    30000));
        DeliverWaitingInput();
    };
    const char* const entries[] = {"Cu&t", "&Copy", "&Paste", "Delete", "Select All"};
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        const int clicks = watch.Clicks;
        QLineEdit* editor = OpenCellEditor(grid);
        ASSERT_NE(editor, nullptr);
        // F2 selects the whole text; Select All needs a text not all selected.
        if (QLatin1String(entry) == QLatin1String("Select All")) editor->end(false);
        chooseFromMenu(*editor, QString::fromLatin1(entry));
        EXPECT_EQ(watch.Clicks, clicks + 1);
        EXPECT_EQ(watch.FreedUnderTheirClick, 0);
        // The window may have lost the keyboard to the menu and got it back, which ends the edit.
        if (grid.Editor() != nullptr) {
            QueueKey(grid, Qt::Key_Escape);
            DeliverWaitingInput();
        }
        EXPECT_EQ(GetDataValue(3, 2), 32);
    }
    // The menu once more, then typing: the value is stored.
    QLineEdit* editor = OpenCellEditor(grid);
    ASSERT_NE(editor, nullptr);
    chooseFromMenu(*editor, QStringLiteral("Delete"));
    for (const TypedKey& key : KeysOf(QStringLiteral("7 Enter"))) QueueKey(grid, key);
    DeliverWaitingInput();
    EXPECT_EQ(watch.FreedUnderTheirClick, 0);
    EXPECT_EQ(GetDataValue(3, 2), 7);
}

// A program that never answers takes the clipboard from one that answered with text: Paste goes off at once,
// without waiting for the probe's limit, so that it cannot be chosen and hold the window for the toolkit's
// whole wait on the silent owner.
TEST_F(DataPageOnDisplay, PasteGoesOffAtOnceWhenAProgramThatNeverAnswersTakesTheClipboard)
{
    Open({"X", "Y"}, Numbered(3, 2));
    auto answers = std::make_unique<OtherClipboardOwner>(OtherClipboardOwner::Answers,
                                                         std::vector<std::string>{"UTF8_STRING"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers->AskedByOthers() && Enabled(QVRM_EDITPASTE); }, 30000));
    const OtherClipboardOwner hung(OtherClipboardOwner::NeverAnswers);
    // The program asked the new owner, so it has seen the change, which updated the commands.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hung.AskedByOthers(); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Enabled(QVRM_EDITPASTE));
    Menus();
    EXPECT_FALSE(Enabled(QVRM_EDITPASTE));
    answers.reset();
}

// An owner that takes more than a second for each answer, but less than the toolkit's own read waits for it,
// offers a row: Paste stays as it was while the probe waits, comes on when the owner answers, and Ctrl+V
// pastes the row.
TEST_F(DataPageOnDisplay, PasteComesOnForAnOwnerThatAnswersSlowly)
{
    TPgData& page = Open({"X", "Y"}, Numbered(3, 2));
    QApplication::clipboard()->clear();  // no owner: nothing to paste
    Menus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Enabled(QVRM_EDITPASTE); }, 30000));
    const OtherClipboardOwner slow(OtherClipboardOwner::AnswersSlowly, {"UTF8_STRING"}, "5\t6\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow.AskedByOthers(); }, 30000));
    EXPECT_FALSE(Enabled(QVRM_EDITPASTE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(QVRM_EDITPASTE); }, 60000));
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    page.Grid2->setFocus();
    QueueKey(*page.Grid2, KeysOf(QStringLiteral("Ctrl+V")).front());
    ASSERT_TRUE(QTest::qWaitFor([] { return GlobalVars.NPts == 4; }, 60000));
    const Rows rows = Values();
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::vector<Extended>{5, 6}), rows.end())
        << ::testing::PrintToString(rows);
}

// The entries of each menu shown while it lives, as "text" or "text (off)".
class ShownMenus : public QObject {
public:
    ShownMenus() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShownMenus() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::vector<std::vector<std::string>> Seen;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (auto* menu = qobject_cast<QMenu*>(Object); menu != nullptr && Event->type() == QEvent::Show) {
            Seen.emplace_back();
            for (const QAction* action : menu->actions())
                if (!action->isSeparator())
                    Seen.back().push_back(action->text().section(QLatin1Char('\t'), 0, 0).toStdString() +
                                          (action->isEnabled() ? "" : " (off)"));
        }
        return false;
    }
};

// A right click into a text box shows its menu at once when the clipboard's owner hangs: the Paste entry
// follows the program's probe, and the toolkit's connection asks the owner nothing. The cell editor's menu
// pops up and Escape closes it; a spin box's menu runs until Escape, as the toolkit shows them.
TEST_F(DataPageOnDisplay, ATextBoxsMenuDoesNotWaitOnTheClipboardsOwner)
{
    TPgData& page = Open({"X", "Y"}, Numbered(10, 2));
    QSpinBox spin;
    spin.setRange(1, 10);
    spin.setValue(5);
    spin.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&spin));
    OtherClipboardOwner hung(OtherClipboardOwner::NeverAnswers);
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::clipboard()->ownsClipboard(); }, 30000));
    TKGrid& grid = *page.Grid2;
    QWidget* editor = OpenCellEditor(grid);
    ASSERT_NE(editor, nullptr);
    ShownMenus menus;
    for (QWidget* box : {editor, static_cast<QWidget*>(&spin)}) {
        QueueClick(*box, box->rect().center(), Qt::RightButton);
        QueueKey(*box, KeysOf(QStringLiteral("Escape")).front());
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return hung.AskedByToolkitSoFar() ||
                   (!InputWaiting() && QApplication::activePopupWidget() == nullptr &&
                    menus.Seen.size() == 2);
        },
        60000));
    ASSERT_FALSE(hung.AskedByToolkit());
    ASSERT_EQ(menus.Seen.size(), 2U);
    for (const std::vector<std::string>& seen : menus.Seen)
        EXPECT_NE(std::find(seen.begin(), seen.end(), "&Paste (off)"), seen.end())
            << ::testing::PrintToString(seen);
    EXPECT_NE(std::find(menus.Seen[1].begin(), menus.Seen[1].end(), "&Step up"), menus.Seen[1].end());
    EXPECT_EQ(spin.value(), 5);
}
#endif

}  // namespace
}  // namespace kx::testing
