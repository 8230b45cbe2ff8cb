/*
 * Tests the shell's shared controls: the numeric edit TqvrEditNum with its key filter,
 * completeness and range checks and pasted texts; the status line and the progress-bar helpers;
 * the combo box that keeps an object per item; the splash window and its status messages; and the
 * status dialog of long operations. Message boxes and beeps go through responders that
 * ScriptedMsgBoxes and BeepCounter replace for a scope, while DecimalSeparatorScope and
 * TestMainWindow set global shell state and restore it, so each test leaves the globals as it
 * found them. Dialogs released with deleteLater are checked through QPointer after
 * RunDeferredDeletes.
 */
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "core/NumberText.h"
#include "shell/AppGlobals.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMessages.h"
#include "shell/KxSplashFrm.h"
#include "shell/QvrComboBox.h"
#include "shell/QvrDlgStatus.h"
#include "shell/QvrEditNum.h"
#include "shell/QvrStatusLine.h"
#include "shell/tests/ResponderGuard.h"

namespace kx {
namespace {

using testing::ResponderGuard;
using testing::ScriptedMsgBoxes;

// Runs the deletions that deleteLater() queued; a nested event loop does not run them.
void RunDeferredDeletes()
{
    // A null receiver delivers the queued deletions of every object, so any QPointer to a deleted
    // dialog is null afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts the beeps for its lifetime.
class BeepCounter {
public:
    // The responder only counts, so the tests make no sound.
    BeepCounter() : FGuard(Responders().Beep, [this] { ++Count; }) {}
    int Count = 0;

private:
    ResponderGuard<BeepResponder> FGuard;
};

// Sets the global decimal separator, which the edit's key filter and number reading follow, and
// restores the previous one on destruction.
class DecimalSeparatorScope {
public:
    explicit DecimalSeparatorScope(char Separator) : FSaved(DecimalSeparator())
    {
        SetDecimalSeparator(Separator);
    }
    ~DecimalSeparatorScope() { SetDecimalSeparator(FSaved); }

private:
    char FSaved;
};

// ---- TqvrEditNum
// -------------------------------------------------------------------------------------------

TEST(TqvrEditNum, KeyFilterDropsOtherCharactersWithABeepAndLetsControlKeysPass)
{
    struct Case {
        char separator;
        const char* typed;
        const char* text;
        int beeps;
    };
    // With '.' as separator, "12a3" drops the 'a' with one beep and leaves "123"; with ',' the
    // point is dropped instead. Digits, signs, 'e', 'E' and the current separator pass, as
    // "-1.5E+3e" shows.
    const Case cases[] = {
        {'.', "12a3", "123", 1}, {'.', "xyz", "", 3},   {'.', "-1.5E+3e", "-1.5E+3e", 0},
        {'.', "1 2", "12", 1},   {'.', "1,5", "15", 1}, {',', "1,5", "1,5", 0},
        {',', "1.5", "15", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both scopes live for one case: the beep counter is restored before the separator, since
        // locals are destroyed in reverse order.
        DecimalSeparatorScope separator(c.separator);
        BeepCounter beeps;
        TqvrEditNum edit;
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text().toStdString(), c.text);
        EXPECT_EQ(beeps.Count, c.beeps);
    }

    BeepCounter beeps;
    TqvrEditNum edit;
    QTest::keyClicks(&edit, QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Home);
    // "123", then Backspace gives "12", Left and Delete remove the "2", and Home and Ctrl+A select
    // the remaining "1", all without a beep.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);  // select all: a control character
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("1"));
    EXPECT_EQ(beeps.Count, 0);
}

TEST(TqvrEditNum, IncompleteTextsAreNotChecked)
{
    // A text is incomplete while it could still grow into a number: it is empty, a lone sign or
    // separator, or a mantissa followed by 'e' and an optional sign with no exponent digits yet.
    for (const char* text : {"", "+", "-", ".", "1e", "1E", "1e-", "1e+", "-1.5e"})
        EXPECT_TRUE(TqvrEditNum::IsIncompleteText(QString::fromLatin1(text), '.')) << text;
    // These are complete texts and are checked: "e1", ".." and "-+1" are refused by the check
    // rather than waited on.
    for (const char* text : {"1", "1e5", "-.5", "e1", "..", "-+1"})
        EXPECT_FALSE(TqvrEditNum::IsIncompleteText(QString::fromLatin1(text), '.')) << text;
    EXPECT_TRUE(TqvrEditNum::IsIncompleteText(QStringLiteral(","), ','));
    // The separator argument decides which character alone counts as incomplete.
    EXPECT_FALSE(TqvrEditNum::IsIncompleteText(QStringLiteral("."), ','));
}

TEST(TqvrEditNum, RangeStartsAtTheLargestExtendedAndTheBoxShowsTheBoundsInGeneralFormat)
{
    TqvrEditNum edit;
    EXPECT_EQ(edit.Max, 1.1E4932L);
    EXPECT_EQ(edit.Min, -1.1E4932L);
    EXPECT_EQ(TqvrEditNum::RangeMessage(edit.Min, edit.Max),
              QStringLiteral("Value not in the Range:\r\n-1.1E4932 to 1.1E4932."));
    // The bounds are shown in general format and in the order given, so 1e-6 appears as "1E-6"
    // even though it is the lower value.
    EXPECT_EQ(TqvrEditNum::RangeMessage(0.5L, 1e-6L),
              QStringLiteral("Value not in the Range:\r\n0.5 to 1E-6."));
}

TEST(TqvrEditNum, TypedValueOutsideTheRangeShowsTheBoxAndNoChangeNotification)
{
    ScriptedMsgBoxes boxes;
    TqvrEditNum edit;
    edit.Min = 0;
    edit.Max = 10;
    QSignalSpy changed(&edit, &TqvrEditNum::NumChanged);

    // "1" is in range and announced; "11" brings the range box, keeps its text and is not
    // announced.
    QTest::keyClicks(&edit, QStringLiteral("11"));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes.Requests()[0].DlgType, TMsgDlgType::mtError);
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Value not in the Range:\r\n0 to 10."));
    EXPECT_EQ(edit.text(), QStringLiteral("11")) << "the edit keeps the text";
    EXPECT_EQ(changed.count(), 1) << "only \"1\" was announced";

    // An exponent being typed is left alone until it is complete.
    boxes.Clear();
    edit.clear();
    changed.clear();
    // "1e" is incomplete and not checked, yet both "1" and "1e" are announced, so the count is 2.
    QTest::keyClicks(&edit, QStringLiteral("1e"));
    EXPECT_TRUE(boxes.Requests().empty());
    EXPECT_EQ(changed.count(), 2);
    // "1e2" = 100 is now complete and above 10: one box and no further notification.
    QTest::keyClicks(&edit, QStringLiteral("2"));
    EXPECT_EQ(boxes.Requests().size(), 1u) << "1e2 is above 10";
    EXPECT_EQ(changed.count(), 2);
}

TEST(TqvrEditNum, TextSetByTheProgramIsNeverChecked)
{
    BeepCounter beeps;
    TqvrEditNum edit;  // no box expected: the shared main fails the test on one
    edit.Min = 0;
    edit.Max = 10;
    QSignalSpy changed(&edit, &TqvrEditNum::NumChanged);
    // Text set by the program announces a change even when it is out of range or no number, and it
    // raises no box and no beep.
    edit.setText(QStringLiteral("11"));
    edit.setText(QStringLiteral("abc"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(beeps.Count, 0);
}

TEST(TqvrEditNum, UserTextThatIsNoNumberBeepsWithoutChangeNotification)
{
    DecimalSeparatorScope separator(',');
    BeepCounter beeps;
    TqvrEditNum edit;
    QSignalSpy changed(&edit, &TqvrEditNum::NumChanged);
    for (const char* pasted : {"1x", "1,2,3", "nan"}) {
        SCOPED_TRACE(pasted);
        edit.clear();
        changed.clear();
        beeps.Count = 0;
        // insert() goes past the key filter, so "1x" and "nan" reach the check: each gives one
        // beep and no notification.
        edit.insert(
            QString::fromLatin1(pasted));  // what a paste does: the user's change, past the key filter
        EXPECT_EQ(beeps.Count, 1);
        EXPECT_EQ(changed.count(), 0);
    }
    // The user's separator and the point both read.
    for (const char* pasted : {"2,5", "2.5"}) {
        edit.clear();
        changed.clear();
        beeps.Count = 0;
        edit.insert(QString::fromLatin1(pasted));
        EXPECT_EQ(beeps.Count, 0) << pasted;
        EXPECT_EQ(changed.count(), 1) << pasted;
    }
}

// A value copied from a table or a line brings the blank, tab or line end around it: they are no part of the
// number, for the check as for the value an owner stores (ReadText), so that the edit never takes a text it
// refused. Nan stays no number with them, and an infinity is out of range.
TEST(TqvrEditNum, BlanksAndLineEndsAroundAPastedNumberAreNoPartOfIt)
{
    using Check = TqvrEditNum::TextCheck;
    struct Case {
        const char* pasted;
        Check check;
        Extended value;
    };
    // ReadText reports the category and the value read; an out-of-range text still yields its
    // number (1e4901, or infinity), while a text that is no number leaves the value at 0.
    const Case cases[] = {
        {" 12 ", Check::InRange, 12},
        {"-2.5\t", Check::InRange, -2.5L},
        {"3e2\r\n", Check::InRange, 300},
        {"1e4901 ", Check::OutOfRange, 1e4901L},
        {"\t1e4901\n", Check::OutOfRange, 1e4901L},
        {"inf ", Check::OutOfRange, std::numeric_limits<Extended>::infinity()},
        {"NaN\n", Check::NoNumber, 0},
        {"1 2", Check::NoNumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        ScriptedMsgBoxes boxes;
        BeepCounter beeps;
        TqvrEditNum edit;
        // 1e4901 is finite in Extended yet outside these bounds.
        edit.Min = -1e4900L;
        edit.Max = 1e4900L;
        QSignalSpy changed(&edit, &TqvrEditNum::NumChanged);
        edit.insert(QString::fromLatin1(c.pasted));
        Extended value = 0;
        EXPECT_EQ(edit.ReadText(value), c.check);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(edit.OutOfRange(), c.check == Check::OutOfRange);
        // Each category has one outcome: no number beeps, out of range shows a box, and in range
        // announces a change.
        EXPECT_EQ(beeps.Count, c.check == Check::NoNumber ? 1 : 0);
        EXPECT_EQ(boxes.Requests().size(), c.check == Check::OutOfRange ? 1u : 0u);
        EXPECT_EQ(changed.count(), c.check == Check::InRange ? 1 : 0);
    }
}

// ---- TqvrStatusLine
// ----------------------------------------------------------------------------------------

TEST(TqvrStatusLine, BarsTakeAQuarterOfTheWidthAndHalfTheHeightEach)
{
    TqvrStatusLine line;
    line.show();
    // The line is 28 pixels high, has Tag 1, and only two bars: PB1 and PB2 carry tags 1 and 2,
    // and Bar(3) is null.
    EXPECT_EQ(line.height(), 28);
    EXPECT_EQ(line.Tag(), 1);
    EXPECT_EQ(ObjectTag(&line), 1) << "the Tag is the property that the hosts' lookups read";
    EXPECT_EQ(ObjectTag(line.PB1), 1);
    EXPECT_EQ(ObjectTag(line.PB2), 2);
    EXPECT_EQ(line.Bar(3), nullptr);

    for (int width : {400, 203, 64}) {
        SCOPED_TRACE(width);
        line.resize(width, 28);
        const QRect inner = line.contentsRect();
        // The panel is a quarter of the width, by integer division: 400 gives 100, 203 gives 50
        // and 64 gives 16, with its right edge at the content's right edge.
        EXPECT_EQ(line.PBPnl->width(), width / 4);
        EXPECT_EQ(line.PBPnl->geometry().right(), inner.right());
        EXPECT_EQ(line.PBPnl->height(), inner.height());
        const int half = line.PBPnl->height() / 2;
        // Each bar fills half of the panel's height, PB1 on top and PB2 below.
        EXPECT_EQ(line.PB1->geometry(), QRect(0, 0, width / 4, half));
        EXPECT_EQ(line.PB2->geometry(), QRect(0, half, width / 4, half));
    }

    line.resize(400, 28);
    auto* caption = line.findChild<QLabel*>(QStringLiteral("Caption"));
    ASSERT_NE(caption, nullptr);
    // The caption ends on the pixel before the panel starts.
    EXPECT_EQ(caption->geometry().right() + 1, line.PBPnl->geometry().left());
    line.SetProgressVisible(false);
    EXPECT_FALSE(line.ProgressVisible());
    EXPECT_EQ(caption->width(), line.contentsRect().width()) << "the caption takes the whole line";

    line.SetCaption(QStringLiteral("Reading data..."));
    EXPECT_EQ(line.Caption(), QStringLiteral("Reading data..."));
}

TEST(ProgressBars, PositionsAreClampedIntoTheRange)
{
    QProgressBar bar;
    // Positions are clamped into the bar's range: 150 gives 100 and -3 gives 0.
    InitProgressBar(bar);
    SetBarPosition(bar, 150);  // a continued fit posts positions above 100
    EXPECT_EQ(bar.value(), 100);
    SetBarPosition(bar, -3);
    EXPECT_EQ(bar.value(), 0);
    SetBarPosition(bar, 40);
    // Lowering the maximum to 20 pulls the position 40 down to 20.
    SetBarMax(bar, 20);
    EXPECT_EQ(bar.value(), 20) << "a new range keeps the position inside it instead of blanking the bar";
    // Raising the minimum to 30, above the position 20, pulls the position up to 30.
    SetBarMin(bar, 30);
    EXPECT_EQ(bar.minimum(), 30);
    EXPECT_EQ(bar.value(), 30);
}

// ---- TqvrComboBox
// ------------------------------------------------------------------------------------------

// Counts its own deletion.
class CountedObject : public TComboItemObject {
public:
    // Raises the caller's counter when destroyed, so tests can count deletions without holding the
    // object.
    explicit CountedObject(int& Deleted) : FDeleted(Deleted) {}
    ~CountedObject() override { ++FDeleted; }

private:
    int& FDeleted;
};

TEST(TqvrComboBox, ClearDeletesOwnedObjectsAndKeepsThemWhenNotOwning)
{
    int deleted = 0;
    {
        TqvrComboBox combo;
        EXPECT_TRUE(combo.OwnsObjects);
        // Objects belong to the box while OwnsObjects is set; clear deletes the two objects and
        // skips the null one.
        combo.AddItem(QStringLiteral("a"), new CountedObject(deleted));
        combo.AddItem(QStringLiteral("b"), nullptr);
        combo.AddItem(QStringLiteral("c"), new CountedObject(deleted));
        EXPECT_NE(combo.ObjectAs<CountedObject>(0), nullptr);
        EXPECT_EQ(combo.Object(1), nullptr);
        // An index past the last item reads as a null object.
        EXPECT_EQ(combo.Object(3), nullptr);
        combo.clear();
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(combo.count(), 0);

        // Destroying the combo box clears it.
        combo.AddItem(QStringLiteral("d"), new CountedObject(deleted));
    }
    EXPECT_EQ(deleted, 3);

    deleted = 0;
    // The unique_ptrs own these objects and delete them only after the last check, so a combo box
    // that does not own objects must leave them alone.
    auto kept1 = std::make_unique<CountedObject>(deleted);
    auto kept2 = std::make_unique<CountedObject>(deleted);
    {
        TqvrComboBox combo;
        combo.OwnsObjects = false;
        combo.AddItem(QStringLiteral("a"), kept1.get());
        combo.AddItem(QStringLiteral("b"), kept2.get());
        combo.clear();
        EXPECT_EQ(deleted, 0);
        combo.AddItem(QStringLiteral("a"), kept1.get());
    }
    EXPECT_EQ(deleted, 0);
}

TEST(TqvrComboBox, ObjectsFollowTheirItemsAndASharedObjectIsDeletedOnce)
{
    int deleted = 0;
    TqvrComboBox combo;
    auto* shared = new CountedObject(deleted);
    auto* own = new CountedObject(deleted);
    combo.AddItem(QStringLiteral("a"), shared);
    combo.AddItem(QStringLiteral("b"), own);
    // Qt's insertItem shifts the items, and the objects move with their items: a is now 1 and b is
    // 2.
    combo.insertItem(0, QStringLiteral("first"));
    EXPECT_EQ(combo.Object(0), nullptr);
    EXPECT_EQ(combo.Object(1), shared);
    EXPECT_EQ(combo.Object(2), own);
    combo.AddItem(QStringLiteral("c"), shared);

    // Item 2 is b, whose object is deleted with it.
    combo.removeItem(2);
    EXPECT_EQ(deleted, 1) << "the removed item's object goes with it";
    combo.removeItem(1);
    EXPECT_EQ(deleted, 1) << "item c still refers to the shared object";
    EXPECT_EQ(combo.Object(1), shared);

    // Replacing an object hands the previous one back to the caller.
    auto replaced = std::unique_ptr<CountedObject>(static_cast<CountedObject*>(combo.Object(1)));
    combo.SetObject(1, new CountedObject(deleted));
    combo.clear();
    EXPECT_EQ(deleted, 2);
    replaced.reset();
    EXPECT_EQ(deleted, 3);
}

// ---- TqvrSplashFrm
// -----------------------------------------------------------------------------------------

TEST(TKxSplashFrm, FrameLinesAndPicture)
{
    TKxSplashFrm splash;
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    // A frameless window of 528 by 579 with an 8-pixel border around Panel1: 528 - 16 = 512 and
    // 579 - 16 = 563.
    EXPECT_EQ(splash.size(), QSize(528, 579));
    EXPECT_EQ(splash.Panel1->geometry(), QRect(8, 8, 512, 563));
    for (TqvrStatusLine* line : {splash.qvrSL1, splash.qvrSL2}) {
        EXPECT_EQ(line->height(), 26);
        EXPECT_FALSE(line->ProgressVisible());
    }
    EXPECT_EQ(splash.qvrSL1->Tag(), 1);
    EXPECT_EQ(splash.qvrSL2->Tag(), 2);
    // SL1 sits directly below the picture, and SL2 ends on the panel's last row.
    EXPECT_EQ(splash.qvrSL1->geometry().top(), splash.Image1->geometry().bottom() + 1);
    EXPECT_EQ(splash.qvrSL2->geometry().bottom(), splash.Panel1->height() - 1);
    ASSERT_FALSE(splash.Image1->pixmap().isNull()) << "the picture comes from the resources";
    EXPECT_EQ(splash.Image1->pixmap().width(), splash.Image1->height()) << "square picture, proportions kept";

    const QImage shot = splash.grab().toImage();
    // The sample points lie in the 8-pixel red border; (300,571) is the first row below the panel,
    // while (8,8) is inside it.
    for (QPoint p : {QPoint(0, 0), QPoint(7, 300), QPoint(527, 578), QPoint(300, 571)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
    EXPECT_NE(shot.pixelColor(8, 8), QColor(Qt::red));
}

TEST(TKxSplashFrm, StatusTextMessageReachesTheLineOfItsTag)
{
    auto* splash = new TKxSplashFrm;
    // Registers the splash; deleting it clears the registration, as the end of the test shows.
    SetKxSplashFrm(splash);
    splash->qvrSL1->SetCaption(QStringLiteral("Initializing..."));
    splash->ShowSplash();
    EXPECT_TRUE(splash->isVisible());

    // The first parameter picks the status line by its Tag, and a non-zero second parameter means
    // the text is sent.
    SendKxMsg(splash, QVRM_SETSTATUSTEXT, 2, 1, QStringLiteral("Loading data.dat"));
    EXPECT_EQ(splash->qvrSL2->Caption(), QStringLiteral("Loading data.dat"));
    EXPECT_EQ(splash->qvrSL1->Caption(), QStringLiteral("Initializing..."));

    // A posted message reaches the line through the event queue, with the same effect as a sent
    // one.
    PostKxMsgAndProcess(splash, QVRM_SETSTATUSTEXT, 1, 1, QStringLiteral("Loading modules"));
    EXPECT_EQ(splash->qvrSL1->Caption(), QStringLiteral("Loading modules"));

    // No line has Tag 3, and a progress message leaves the captions alone.
    SendKxMsg(splash, QVRM_SETSTATUSTEXT, 3, 1, QStringLiteral("nowhere"));
    SendKxMsg(splash, QVRM_STATUSPROGRESS, 1, 1, QStringLiteral("ignored"));
    EXPECT_EQ(splash->qvrSL1->Caption(), QStringLiteral("Loading modules"));
    EXPECT_EQ(splash->qvrSL2->Caption(), QStringLiteral("Loading data.dat"));

    SendKxMsg(splash, QVRM_SETSTATUSTEXT, 2, 0, QStringLiteral("not sent"));
    EXPECT_TRUE(splash->qvrSL2->Caption().isEmpty()) << "LParam 0: no text, the line is cleared";

    EXPECT_EQ(KxSplashFrm(), splash);
    delete splash;
    EXPECT_EQ(KxSplashFrm(), nullptr);
}

// ---- TqvrDlgStatus
// -----------------------------------------------------------------------------------------

// The main window of a test, known to the shell for its lifetime.
class TestMainWindow {
public:
    // Registers the window as the shell's main form, which becomes the parent of the status
    // dialog.
    TestMainWindow() { SetMainFormWidget(&Window); }
    ~TestMainWindow() { SetMainFormWidget(nullptr); }
    QMainWindow Window;
};

TEST(TqvrDlgStatus, ShowsOnTopOfTheMainWindowInItsDesignSize)
{
    TestMainWindow main;
    // FreeStatusDlg takes this pointer by reference and sets it to null, as checked further down.
    TqvrDlgStatus* dlg = ShowStatusDlg(QStringLiteral("Sorting"));
    QPointer<TqvrDlgStatus> watch(dlg);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Sorting"));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->isWindow());
    EXPECT_EQ(dlg->parentWidget(), &main.Window);
    const Qt::WindowFlags flags = dlg->windowFlags();
    // A tool window that stays on top and has no close button.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dlg->font(), MainFormFont().ToQFont());
    EXPECT_FALSE(dlg->Cancelled);

    // Three bars and Cancel take 32 pixels each, which leaves 266 - 128 = 138 for the panel, or 46
    // per memo.
    EXPECT_EQ(dlg->size(), QSize(320, 266));
    for (QWidget* w : {static_cast<QWidget*>(dlg->PB1), static_cast<QWidget*>(dlg->PB2),
                       static_cast<QWidget*>(dlg->PB3), static_cast<QWidget*>(dlg->btnCancel)})
        EXPECT_EQ(w->height(), 32) << w->objectName().toStdString();
    EXPECT_EQ(dlg->Panel1->height(), 266 - 4 * 32);
    for (QPlainTextEdit* memo : {dlg->Memo1, dlg->Memo2, dlg->Memo3}) {
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_TRUE(memo->toPlainText().isEmpty());
        EXPECT_EQ(memo->height(), dlg->Panel1->height() / 3) << memo->objectName().toStdString();
    }

    // The memos follow the panel's height; a hidden memo leaves its room to the ones below it.
    dlg->resize(320, 428);
    EXPECT_EQ(dlg->Panel1->height(), 300);
    EXPECT_EQ(dlg->Memo1->geometry(), QRect(0, 0, 320, 100));
    EXPECT_EQ(dlg->Memo2->geometry(), QRect(0, 100, 320, 100));
    EXPECT_EQ(dlg->Memo3->geometry(), QRect(0, 200, 320, 100));
    StatusDlgSetMemoVisible(dlg, 1, false);
    EXPECT_EQ(dlg->Memo2->geometry(), QRect(0, 0, 320, 100));
    EXPECT_EQ(dlg->Memo3->geometry(), QRect(0, 100, 320, 200));
    StatusDlgSetBarVisible(dlg, 3, false);
    EXPECT_FALSE(dlg->PB3->isVisible());
    // The layout is redone on a posted LayoutRequest; delivering it here lets the hidden bar's 32
    // pixels go to the panel: 300 + 32 = 332.
    QCoreApplication::sendPostedEvents(dlg, QEvent::LayoutRequest);
    EXPECT_EQ(dlg->Panel1->height(), 332);

    // The user cannot close it.
    EXPECT_FALSE(dlg->close());
    EXPECT_TRUE(dlg->isVisible());

    FreeStatusDlg(dlg);
    EXPECT_EQ(dlg, nullptr);
    ASSERT_FALSE(watch.isNull());
    EXPECT_FALSE(watch->isVisible()) << "hidden at once, deleted later";
    RunDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
    FreeStatusDlg(dlg);  // nothing for nullptr
}

TEST(TqvrDlgStatus, RoutinesIgnoreNumbersOutsideOneToThreeAndClampPositions)
{
    TqvrDlgStatus dlg;
    for (int n : {0, 4, -1}) {
        // Numbers outside 1 to 3 change nothing, as the loop below checks against the defaults:
        // visible, empty memos and bars at 0 within 0 to 100.
        StatusDlgSetText(&dlg, n, QStringLiteral("x"));
        StatusDlgSetMemoVisible(&dlg, n, false);
        StatusDlgSetMin(&dlg, n, 5);
        StatusDlgSetMax(&dlg, n, 6);
        StatusDlgSetPosition(&dlg, n, 6);
        StatusDlgSetBarVisible(&dlg, n, false);
    }
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(dlg.Memo(n)->toPlainText().isEmpty());
        EXPECT_FALSE(dlg.Memo(n)->isHidden());
        EXPECT_FALSE(dlg.Bar(n)->isHidden());
        EXPECT_EQ(dlg.Bar(n)->minimum(), 0);
        EXPECT_EQ(dlg.Bar(n)->maximum(), 100);
        EXPECT_EQ(dlg.Bar(n)->value(), 0);
    }
    // A null dialog is ignored.
    StatusDlgSetText(nullptr, 1, QStringLiteral("x"));
    StatusDlgSetPosition(nullptr, 1, 3);

    StatusDlgSetText(&dlg, 2, QStringLiteral("Pass 3\r\nGap 17"));
    // CRLF line ends arrive in the memo as "\n".
    EXPECT_EQ(dlg.Memo2->toPlainText(), QStringLiteral("Pass 3\nGap 17"));
    StatusDlgSetMax(&dlg, 3, 50);
    // A position above the maximum is clamped to it (120 gives 50), and one below the minimum is
    // raised to it (2 gives 10).
    StatusDlgSetPosition(&dlg, 3, 120);
    EXPECT_EQ(dlg.PB3->value(), 50);
    StatusDlgSetMin(&dlg, 3, 10);
    StatusDlgSetPosition(&dlg, 3, 2);
    EXPECT_EQ(dlg.PB3->value(), 10);
}

TEST(TqvrDlgStatus, CancelKeepsTheDialogOpenWithOnlyCancellingShown)
{
    TqvrDlgStatus dlg;
    dlg.show();
    for (int n = 1; n <= 3; ++n) StatusDlgSetText(&dlg, n, QStringLiteral("line %1").arg(n));
    // Cancel sets Cancelled and keeps the dialog open, with "CANCELLING..." in Memo1 and the other
    // memos emptied.
    QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
    EXPECT_TRUE(dlg.Cancelled);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Memo1->toPlainText(), QStringLiteral("CANCELLING..."));
    EXPECT_TRUE(dlg.Memo2->toPlainText().isEmpty());
    EXPECT_TRUE(dlg.Memo3->toPlainText().isEmpty());
}

// A long operation as the program runs one: show the dialog, write and move it per step, let pending events
// run, stop when Cancel was pressed, and free the dialog on every way out. Answers the steps it finished.
int RunFakeOperation(int Steps, const std::function<void(int Step, TqvrDlgStatus& Dlg)>& AfterStep)
{
    TqvrDlgStatus* Dlg = ShowStatusDlg(QStringLiteral("Working"));
    // Free holds a reference to Dlg, so FreeStatusDlg runs and nulls the pointer on each return as
    // well as when a step throws.
    struct Free {
        TqvrDlgStatus*& Dlg;
        ~Free() { FreeStatusDlg(Dlg); }
    } free{Dlg};
    StatusDlgSetMin(Dlg, 1, 0);
    StatusDlgSetMax(Dlg, 1, Steps);
    StatusDlgSetBarVisible(Dlg, 2, false);
    StatusDlgSetBarVisible(Dlg, 3, false);
    for (int Step = 1; Step <= Steps; ++Step) {
        StatusDlgSetText(Dlg, 1, QStringLiteral("Step %1 of %2").arg(Step).arg(Steps));
        StatusDlgSetPosition(Dlg, 1, Step);
        AfterStep(Step, *Dlg);
        // Events queued during the step run here, among them a Cancel click, so Cancelled is read
        // only afterwards.
        shell::AppProcessMessages();
        Dlg->repaint();
        // The step during which Cancel arrived is reported as the last step done.
        if (Dlg->Cancelled) return Step;
    }
    return Steps;
}

TEST(TqvrDlgStatus, LongOperationStopsAtItsNextStepAfterCancelAndFreesTheDialog)
{
    TestMainWindow main;
    QPointer<TqvrDlgStatus> watch;
    const int done = RunFakeOperation(10, [&](int Step, TqvrDlgStatus& Dlg) {
        watch = &Dlg;
        // The user's click arrives as a pending event while step 4 runs.
        if (Step == 4) QMetaObject::invokeMethod(Dlg.btnCancel, &QPushButton::click, Qt::QueuedConnection);
    });
    // The queued click ran in step 4's AppProcessMessages, so the operation stopped at 4 of 10.
    EXPECT_EQ(done, 4);
    ASSERT_FALSE(watch.isNull());
    EXPECT_EQ(watch->Memo1->toPlainText(), QStringLiteral("CANCELLING..."));
    // Free has already hidden the dialog; it is deleted only when the deferred deletes run.
    EXPECT_FALSE(watch->isVisible());
    RunDeferredDeletes();
    EXPECT_TRUE(watch.isNull());

    // An exception in a step frees the dialog as well.
    EXPECT_THROW(RunFakeOperation(5,
                                  [&](int Step, TqvrDlgStatus& Dlg) {
                                      watch = &Dlg;
                                      // Free's destructor runs while the exception unwinds, so the
                                      // dialog is released as well.
                                      if (Step == 2) throw std::runtime_error("step failed");
                                  }),
                 std::runtime_error);
    RunDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
}

}  // namespace
}  // namespace kx
