/*
 * Checks that each box function hands exactly one request to the responder installed by
 * ScriptedMsgBoxes and returns its answer unchanged, and that VerifyBoolean turns the answer into
 * both a result and a new value. The remaining tests build KxMessageBox straight from a request to
 * check its title, text, icon, default and escape buttons, fonts, resizing and the result of each
 * way it is closed. Each ScriptedMsgBoxes lives only for one case, so the shared default responder
 * is back afterwards; boxes that are shown are made non-modal so no modal loop has to run.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "shell/MessageBoxes.h"
#include "shell/tests/ResponderGuard.h"

namespace kx {
namespace {

using testing::ScriptedMsgBoxes;

// Holds both "\r\n" and markup, so tests can tell that the responder gets the text raw while the
// box turns "\r\n" into "\n" and shows the tags as plain text.
const QString kText = QStringLiteral("First line\r\nsecond <b>line</b>");

// Each box function: what reaches the responder, and the responder's answer handed back unchanged.
TEST(MessageBoxes, EveryBoxFunctionAsksTheResponderWithItsCaptionButtonsAndDefault)
{
    struct Case {
        const char* name;
        std::function<int32_t()> show;
        const char* caption;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        int32_t defaultResult;
        int32_t helpCtx;
        // True for the font-taking functions, which ask for bold buttons; the plain functions ask
        // for none.
        bool bold;
    };
    constexpr TMsgDlgType mtError = TMsgDlgType::mtError;
    constexpr TMsgDlgType mtInfo = TMsgDlgType::mtInformation;
    constexpr TMsgDlgType mtConfirm = TMsgDlgType::mtConfirmation;
    // A default font passed by address to InfoMsgFont, while the other font functions pass
    // nullptr; both must give the same request.
    const TKxFont font;
    const Case cases[] = {
        {"qvrErrorMsg", [] { return qvrErrorMsg(kText); }, "Error", mtError, mbOK, mrOk, 0, false},
        {"qvrInfoMsg", [] { return qvrInfoMsg(kText); }, "Information", mtInfo, mbOK, mrOk, 0, false},
        {"qvrConfirmMsg", [] { return qvrConfirmMsg(kText); }, "Confirm", mtConfirm, mbYes | mbNo, mrYes, 0, false},
        {"qvrVerifyMsg", [] { return qvrVerifyMsg(kText); }, "Verify", mtConfirm, mbYes | mbNo | mbCancel, mrYes, 0,
         false},
        {"qvrMsgDlg", [] { return qvrMsgDlg("Own", kText, TMsgDlgType::mtWarning, mbAbort | mbRetry, mrRetry, 77); },
         "Own", TMsgDlgType::mtWarning, mbAbort | mbRetry, mrRetry, 77, false},
        {"ErrorMsgFont", [] { return ErrorMsgFont(kText, nullptr); }, "Error", mtError, mbOK, mrOk, 0, true},
        {"InfoMsgFont", [&] { return InfoMsgFont(kText, &font); }, "Information", mtInfo, mbOK, mrOk, 0, true},
        {"ConfirmMsgFont", [] { return ConfirmMsgFont(kText, mrNo, nullptr); }, "Confirm", mtConfirm, mbYes | mbNo,
         mrNo, 0, true},
        {"VerifyMsgFont", [] { return VerifyMsgFont(kText, mrCancel, nullptr); }, "Verify", mtConfirm,
         mbYes | mbNo | mbCancel, mrCancel, 0, true},
        {"MsgDlgFont", [] { return MsgDlgFont("Own", kText, TMsgDlgType::mtCustom, mbIgnore, mrIgnore, 5, nullptr); },
         "Own", TMsgDlgType::mtCustom, mbIgnore, mrIgnore, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The responder answers 42 for every box, a value that can only come back if the answer is
        // passed through untouched.
        ScriptedMsgBoxes boxes(42);
        EXPECT_EQ(c.show(), 42);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        const MsgBoxRequest& r = boxes.Requests()[0];
        EXPECT_EQ(r.Caption.toStdString(), c.caption);
        EXPECT_EQ(r.Text, kText) << "the responder gets the text as given, \"\\r\\n\" included";
        EXPECT_EQ(r.DlgType, c.type);
        EXPECT_EQ(r.Buttons, c.buttons);
        EXPECT_EQ(r.DefaultResult, c.defaultResult);
        EXPECT_EQ(r.HelpCtx, c.helpCtx);
        EXPECT_EQ(r.BoldButtons, c.bold);
    }
}

// The shared test main answers boxes that a test did not expect with Cancel and fails the test; a guard
// puts that responder back when it ends.
TEST(MessageBoxes, AnUnexpectedBoxFailsTheTestAndAGuardRestoresThatAnswer)
{
    {
        ScriptedMsgBoxes boxes(mrYes);
        EXPECT_EQ(qvrConfirmMsg("expected"), mrYes);
    }
    // Static because the statement inside EXPECT_NONFATAL_FAILURE cannot refer to local variables.
    static int32_t result = 0;
    EXPECT_NONFATAL_FAILURE(result = qvrConfirmMsg("Overwrite?"), "unexpected message box \"Confirm\": Overwrite?");
    // The default responder answers an unexpected box with Cancel, and that is what the caller
    // gets.
    EXPECT_EQ(result, mrCancel);
}

TEST(MessageBoxes, VerifyBooleanSetsValueAndResultFromTheAnswer)
{
    struct Case {
        bool value;
        int32_t answer;
        bool result;
        bool valueAfter;
    };
    // Yes sets the value true and No sets it false, both returning true; Cancel returns false and
    // leaves the value false; any other answer, e.g. Ok, returns false and keeps the value.
    const Case cases[] = {
        {false, mrYes, true, true},    {true, mrNo, true, false},     {true, mrCancel, false, false},
        {false, mrCancel, false, false}, {true, mrOk, false, true},   {false, mrAbort, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.value) + " answered " + std::to_string(c.answer));
        ScriptedMsgBoxes boxes(c.answer);
        bool value = c.value;
        EXPECT_EQ(VerifyBoolean(kText, value), c.result);
        EXPECT_EQ(value, c.valueAfter);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, QStringLiteral("Verify"));
        EXPECT_EQ(boxes.Requests()[0].Buttons, mbYes | mbNo | mbCancel);
        // The default button follows the current value: Yes when it is true, No when it is false.
        EXPECT_EQ(boxes.Requests()[0].DefaultResult, c.value ? mrYes : mrNo);
    }
}

// A Confirm request with help context 12; only the buttons, the default result and the bold flag
// vary between tests.
MsgBoxRequest Request(TMsgDlgButtons buttons, int32_t defaultResult, bool bold)
{
    MsgBoxRequest r;
    r.Caption = QStringLiteral("Confirm");
    r.Text = kText;
    r.DlgType = TMsgDlgType::mtConfirmation;
    r.Buttons = buttons;
    r.DefaultResult = defaultResult;
    r.HelpCtx = 12;
    r.BoldButtons = bold;
    return r;
}

// A fixed family at 13 points, so font checks can compare against a known size.
QFont TestFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(13);
    return font;
}

// The Qt box itself, built as the box functions build it but not run.
TEST(MessageBoxes, TheBoxShowsPlainTextOnTopWithTheDefaultAndEscapeButtonsOfTheRequest)
{
    KxMessageBox box(Request(mbYes | mbNo | mbCancel, mrNo, false), TestFont(), nullptr);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Confirm"));
    // The "\r\n" of kText became "\n" and the tags stay literal text.
    EXPECT_EQ(box.text(), QStringLiteral("First line\nsecond <b>line</b>"));
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    EXPECT_EQ(box.icon(), QMessageBox::Question);
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(box.property("HelpContext").toInt(), 12);
    EXPECT_EQ(box.buttons().size(), 3);
    ASSERT_NE(box.ButtonOf(mrNo), nullptr);
    EXPECT_EQ(box.defaultButton(), box.ButtonOf(mrNo));
    EXPECT_EQ(box.escapeButton(), box.ButtonOf(mrCancel));
    EXPECT_EQ(box.ButtonOf(mrOk), nullptr);

    // The default result Cancel is not among Yes and No, so no button is default and Escape falls
    // to No.
    KxMessageBox yesNo(Request(mbYes | mbNo, mrCancel, false), TestFont(), nullptr);
    EXPECT_EQ(yesNo.defaultButton(), nullptr) << "no button has the default result";
    EXPECT_EQ(yesNo.escapeButton(), yesNo.ButtonOf(mrNo));
}

TEST(MessageBoxes, TheCallersFontFamilyHasBoldButtonsTheOtherFollowsTheBoxFont)
{
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold);
        KxMessageBox box(Request(mbYes | mbNo, mrYes, bold), TestFont(), nullptr);
        // QMessageBox names its text label "qt_msgbox_label", which lets the test reach the
        // label's font.
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->font().pointSize(), 13);
        EXPECT_FALSE(label->font().bold());
        for (QAbstractButton* button : box.buttons()) {
            EXPECT_EQ(button->font().pointSize(), 13);
            EXPECT_EQ(button->font().bold(), bold);
        }
    }
}

// Shown without modality (a test never runs a modal window): the result of each way of closing it.
TEST(MessageBoxes, ModalResultIsTheButtonPressedOrCancelWhenTheWindowIsClosed)
{
    // The box is returned in a unique_ptr so it stays alive through its case and is destroyed at
    // the end of it.
    const auto shown = [](TMsgDlgButtons buttons) {
        auto box = std::make_unique<KxMessageBox>(Request(buttons, mrYes, true), TestFont(), nullptr);
        box->setWindowModality(Qt::NonModal);
        box->show();
        return box;
    };
    struct Case {
        TMsgDlgButtons buttons;
        int32_t click;  // 0: Escape; -1: the window's close button
        int32_t result;
    };
    // Escape gives Cancel when there is a Cancel button, No on a Yes/No box and Ok on an OK-only
    // box; closing the window gives Cancel even where no Cancel button exists.
    const Case cases[] = {
        {mbYes | mbNo, mrYes, mrYes},
        {mbYes | mbNo | mbCancel, mrNo, mrNo},
        {mbAbort | mbRetry | mbIgnore, mrRetry, mrRetry},
        {mbYes | mbNo, 0, mrNo},
        {mbYes | mbNo | mbCancel, 0, mrCancel},
        {mbOK, 0, mrOk},
        {mbYes | mbNo, -1, mrCancel},
        {mbOK, -1, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttons) + " closed by " + std::to_string(c.click));
        const std::unique_ptr<KxMessageBox> box = shown(c.buttons);
        // A positive click is the result of the button to press; the button must exist before it
        // is clicked.
        if (c.click > 0) {
            ASSERT_NE(box->ButtonOf(c.click), nullptr);
            box->ButtonOf(c.click)->click();
        } else if (c.click == 0) {
            QTest::keyClick(box.get(), Qt::Key_Escape);
        } else {
            box->close();
        }
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->ModalResult(), c.result);
    }
}

TEST(MessageBoxes, OnlyTheCallersFontFamilyIsSizeable)
{
    for (bool sizeable : {false, true}) {
        SCOPED_TRACE(sizeable);
        KxMessageBox box(Request(mbOK, mrOk, sizeable), TestFont(), nullptr);
        box.setWindowModality(Qt::NonModal);
        box.show();
        // Lets the shown box lay itself out, so size() is its natural size before any resize.
        QCoreApplication::processEvents();
        const QSize natural = box.size();
        EXPECT_EQ(box.minimumSize(), natural);
        // A box that is not sizeable has its maximum pinned to its natural size; a sizeable one
        // keeps that size only as its minimum, so the later resize by 200×100 takes effect.
        EXPECT_EQ(box.maximumSize() == natural, !sizeable);
        box.resize(natural + QSize(200, 100));
        EXPECT_EQ(box.size() == natural, !sizeable);
        box.close();
    }
}

}  // namespace
}  // namespace kx
