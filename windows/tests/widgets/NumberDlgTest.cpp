/*
 * Tests the number dialog by swapping the modal-dialog responder for one that reads the open
 * TNumberDlg, types a text and clicks OK or Cancel, then returns the dialog's result. TypedAnswer
 * and CountedBeeps each hold a ResponderGuard for their own lifetime, so a test installs them
 * first and then calls InputIntegerValue, InputWordValue, InputFloatValue or the host-table
 * callbacks. Each test checks what the dialog showed on opening, what value the caller got back
 * and how many beeps were heard. The cases cover clamping into the bounds, both decimal
 * separators, refused texts, leaving the edit with no number, and a dialog that throws inside a
 * library callback.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/AnalysisState.h"
#include "core/WideText.h"
#include "core/testing/SeparatorScope.h"
#include "fitting/HostTable.h"
#include "shell/KxMainForm.h"
#include "shell/QtHostUi.h"
#include "shell/Responders.h"
#include "shell/tests/ResponderGuard.h"
#include "windows/NumberDlg.h"
#include "windows/WindowsRegistration.h"

namespace kx::testing {
namespace {

// The four texts the dialog showed when it opened: its caption, the min and max labels and the
// edit's starting text.
struct Shown {
    QString Caption, Min, Max, Value;
};

// Answers every number dialog: records what it showed, types Text and presses OK (or Cancel).
class TypedAnswer {
public:
    // The lambda captures this, so the object must stay where it is while its guard is installed;
    // Text and PressOk are captured by value.
    explicit TypedAnswer(QString Text, bool PressOk = true)
        : FGuard(Responders().ModalDialog, [this, Text, PressOk](QDialog& dialog) -> int32_t {
              // A reference dynamic_cast throws std::bad_cast if some other dialog reaches this
              // responder.
              auto& dlg = dynamic_cast<TNumberDlg&>(dialog);
              // Recorded before setText, so Value is the text the dialog filled in from the
              // caller's value, not the typed one.
              Seen.push_back({dlg.windowTitle(), dlg.lblMinVal->text(), dlg.lblMaxVal->text(), dlg.edtNewVal->text()});
              dlg.edtNewVal->setText(Text);
              (PressOk ? dlg.btnOK : dlg.btnCancel)->click();
              // The click leaves the result: with a refused text, OK leaves the dialog unaccepted
              // and the Input function answers false.
              return dlg.result();
          })
    {
    }
    // One entry per dialog answered while this object lives, in the order they opened.
    std::vector<Shown> Seen;

private:
    // A later TypedAnswer in the same scope takes over from this one, as the second half of the
    // first test relies on.
    ResponderGuard<ModalDialogResponder> FGuard;
};

// Counts the beeps the dialog gives when it refuses input.
class CountedBeeps {
public:
    CountedBeeps() : FGuard(Responders().Beep, [this] { ++Count; }) {}
    int Count = 0;

private:
    ResponderGuard<BeepResponder> FGuard;
};

TEST(NumberDlg, IntegerFormShowsItsNumbersAndMovesTheAnswerIntoTheBounds)
{
    // 12 is above the bound 10, so OK still succeeds but value becomes 10; the edit opened with
    // "3", the caller's value.
    TypedAnswer answer(QStringLiteral("12"));
    int32_t value = 3;
    EXPECT_TRUE(InputIntegerValue(QStringLiteral("Number of terms"), 1, 10, value));
    EXPECT_EQ(value, 10);
    ASSERT_EQ(answer.Seen.size(), 1u);
    EXPECT_EQ(answer.Seen[0].Caption, QStringLiteral("Number of terms"));
    EXPECT_EQ(answer.Seen[0].Min, QStringLiteral("1"));
    EXPECT_EQ(answer.Seen[0].Max, QStringLiteral("10"));
    EXPECT_EQ(answer.Seen[0].Value, QStringLiteral("3"));

    // Installed while answer still lives, so this one answers the word dialog: 70000 exceeds both
    // uint16_t and the bound 100, and w becomes 100.
    TypedAnswer word(QStringLiteral("70000"));
    uint16_t w = 5;
    EXPECT_TRUE(InputWordValue(QStringLiteral("Degree"), 0, 100, w));
    EXPECT_EQ(w, 100);
}

TEST(NumberDlg, FloatFormReadsEitherSeparatorExactly)
{
    Extended value = 1;
    {
        TypedAnswer answer(QStringLiteral("2.5E-3"));
        EXPECT_TRUE(InputFloatValue(QStringLiteral("Scale"), value, 0, 1));
        // Exact long double equality, so "2.5E-3" must be read to the same value as the literal
        // 0.0025L.
        EXPECT_EQ(value, 0.0025L);
        // The starting value 1 is shown as "1", with no trailing decimals, and the bound 1
        // likewise.
        EXPECT_EQ(answer.Seen[0].Value, QStringLiteral("1"));
        EXPECT_EQ(answer.Seen[0].Max, QStringLiteral("1"));
    }
    // Switches the decimal separator to a comma until the end of the test; the inner block above
    // has already removed the first answer's guard.
    SeparatorScope comma(',');
    TypedAnswer answer(QStringLiteral("2,5E-3"));
    value = 0.125L;
    EXPECT_TRUE(InputFloatValue(QStringLiteral("Scale"), value, 0, 1));
    EXPECT_EQ(value, 0.0025L);
    // 0.125 is shown with the comma separator as "0,125".
    EXPECT_EQ(answer.Seen[0].Value, QStringLiteral("0,125"));
}

TEST(NumberDlg, TextsThatAreNoNumberOfTheFormRefuseOk)
{
    // "2.5" is no integer and "" no number; each is refused with exactly one beep.
    for (const char* text : {"abc", "2.5", ""}) {
        // Both objects are rebuilt on every pass, so the beep count starts at zero for each text.
        CountedBeeps beeps;
        TypedAnswer answer(QString::fromUtf8(text));
        int32_t value = 3;
        EXPECT_FALSE(InputIntegerValue(QStringLiteral("n"), 1, 10, value)) << text;
        EXPECT_EQ(value, 3) << text;
        EXPECT_EQ(beeps.Count, 1) << text;
    }
    // Cancel with a refused text gives no beep, false and the old value.
    CountedBeeps beeps;
    TypedAnswer cancelled(QStringLiteral("abc"), false);
    Extended value = 4;
    EXPECT_FALSE(InputFloatValue(QStringLiteral("x"), value, 0, 10));
    EXPECT_EQ(value, 4);
    EXPECT_EQ(beeps.Count, 0);
}

// Leaving the edit with no number beeps and keeps the focus, except for Cancel.
TEST(NumberDlg, LeavingTheEditWithNoNumberBeepsUnlessForCancel)
{
    CountedBeeps beeps;
    ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [&](QDialog& dialog) -> int32_t {
        auto& dlg = dynamic_cast<TNumberDlg&>(dialog);
        // The focus changes below only take effect in a shown, active window, hence the wait.
        dlg.show();
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        dlg.edtNewVal->setText(QStringLiteral("abc"));
        // The edit gets the focus first, so moving it to OK is a real focus leave that triggers
        // the check.
        dlg.edtNewVal->setFocus();
        dlg.btnOK->setFocus();
        EXPECT_EQ(beeps.Count, 1);
        EXPECT_TRUE(dlg.edtNewVal->hasFocus());
        // Moving from the edit to Cancel is not checked: the count stays at 1.
        dlg.btnCancel->setFocus();
        EXPECT_EQ(beeps.Count, 1);
        dlg.btnCancel->click();
        return dlg.result();
    });
    int32_t value = 3;
    EXPECT_FALSE(InputIntegerValue(QStringLiteral("n"), 1, 10, value));
    EXPECT_EQ(beeps.Count, 1);
}

// The library callbacks reach the dialog through the registration; 47 and 48 are the same prompt, and one
// whose dialog code throws answers False.
TEST(NumberDlg, LibraryCallbacksGoThroughTheDialog)
{
    // The host table callbacks only reach the dialog after the analysis state, a host UI and the
    // window registration are in place.
    StartupAnalysisState();
    QtHostUi host;
    SetHostUi(&host);
    RegisterWindows();
    const kxl_host_table& table = HostTable();
    const std::u16string prompt = u"How many?";
    {
        TypedAnswer answer(QStringLiteral("4"));
        int32_t a = 1, b = 1;
        // The callbacks answer 1 for an accepted dialog and write the value through the pointer.
        EXPECT_EQ(table.InputLongIntValueCB(prompt.c_str(), 1, 5, &a), 1);
        EXPECT_EQ(table.InputIntegerValueCB(prompt.c_str(), 1, 5, &b), 1);
        EXPECT_EQ(a, 4);
        EXPECT_EQ(b, 4);
        ASSERT_EQ(answer.Seen.size(), 2u);
        // The UTF-16 prompt becomes the dialog caption.
        EXPECT_EQ(answer.Seen[1].Caption, QStringLiteral("How many?"));
        kxl_ext x = 1;
        EXPECT_EQ(table.InputFloatValueCB(prompt.c_str(), 0, 2.5L, &x), 1);
        EXPECT_EQ(x, 2.5L);  // 4 moved into 0..2.5
    }
    {
        // Every dialog throws here; the callback still answers 0 and leaves w at 3, so the
        // exception stops inside the callback.
        ResponderGuard<ModalDialogResponder> guard(Responders().ModalDialog, [](QDialog&) -> int32_t {
            throw std::runtime_error("dialog failed");
        });
        uint16_t w = 3;
        EXPECT_EQ(table.InputWordValueCB(prompt.c_str(), 0, 9, &w), 0);
        EXPECT_EQ(w, 3);
    }
    // Undoes the set-up above: the host error flag is cleared, the host UI detached, the main-form
    // command hooks emptied and the analysis state shut down.
    GlobalVars.HostError = 0;
    SetHostUi(nullptr);
    MainFormCommandHooks() = {};
    ShutdownAnalysisState();
}

}  // namespace
}  // namespace kx::testing
