/*
 * Builds the number-entry dialog and its three entry functions. The dialog holds a predicate,
 * FAcceptable, which both accept and Run apply to the edit's text. A focus-change hook checks the
 * edit each time the focus leaves it. The entry functions format the minimum, maximum and current
 * value as texts and run the dialog. Only after an accepted run do they read the answer into the
 * bounds.
 */
#include "windows/NumberDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/AppGlobals.h"
#include "shell/InterfaceUtils.h"
#include "shell/Responders.h"
#include "windows/logic/NumberEntry.h"

namespace kx {

namespace {

QWidget* PromptParent()
{
    // A library that prompts from its set-up dialog gets that dialog as parent; otherwise the main
    // window is the parent.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return MainFormWidget();
}

QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

}  // namespace

TNumberDlg::TNumberDlg(const QString& Prompt, const QString& MinText, const QString& MaxText, const QString& Value,
                       std::function<bool(const QString&)> Acceptable)
    : QDialog(PromptParent(), Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      lblMinVal(new QLabel(MinText, this)),
      lblMaxVal(new QLabel(MaxText, this)),
      edtNewVal(new QLineEdit(Value, this)),
      btnOK(new QPushButton(QStringLiteral("Ok"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      FAcceptable(std::move(Acceptable))
{
    // An empty prompt gives the default caption.
    setWindowTitle(Prompt.isEmpty() ? QStringLiteral("Enter New Value") : Prompt);
    setFont(MainFormWidget() != nullptr ? MainFormWidget()->font() : MainFormFont().ToQFont());
    lblMinVal->setObjectName(QStringLiteral("lblMinVal"));
    lblMaxVal->setObjectName(QStringLiteral("lblMaxVal"));
    edtNewVal->setObjectName(QStringLiteral("edtNewVal"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("        Minimum Value:"), this), 0, 0);
    grid->addWidget(lblMinVal, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("NEW VALUE:"), this), 1, 0);
    grid->addWidget(edtNewVal, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maximum  Value:"), this), 2, 0);
    grid->addWidget(lblMaxVal, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TNumberDlg::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TNumberDlg::reject);
    // focusChanged is application-wide, so only a focus change away from edtNewVal is handled. The
    // dialog as context object ends the connection when the dialog is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
        if (Old == edtNewVal) edtNewValExit(Now);
    });
    SetParentFontTree(this, true);
    // The whole text is selected, so the first key typed replaces it.
    edtNewVal->selectAll();
    edtNewVal->setFocus();
}

void TNumberDlg::edtNewValExit(QWidget* Now)
{
    // Only a move to another control of this dialog counts; Cancel may always be reached.
    if (Now == nullptr || Now == btnCancel || Now->window() != this) return;
    // This exit check uses the real-number test for every form; the form's own test runs only at
    // OK.
    if (IsRealEntry(edtNewVal->text().toStdString())) return;
    Beep();
    edtNewVal->setFocus();
}

void TNumberDlg::accept()
{
    if (!FAcceptable(edtNewVal->text())) {
        Beep();
        edtNewVal->setFocus();
        // The refused text is selected again, so retyping replaces it.
        edtNewVal->selectAll();
        return;
    }
    QDialog::accept();
}

bool TNumberDlg::Run()
{
    const int result = Responders().ModalDialog ? Responders().ModalDialog(*this) : exec();
    // The text is checked again, so a responder that answers Accepted without passing through
    // accept still cannot yield a text that is not acceptable.
    return result == QDialog::Accepted && FAcceptable(edtNewVal->text());
}

// The two integer forms: Read is the form's reading of a text into its bounds.
template <class T>
bool InputWholeValue(const QString& Prompt, T Min, T Max, T& Value,
                     bool (*Read)(std::string_view, T, T, T&))
{
    // Bounds of 0 and 0 are passed, and the value read is thrown away: only whether the text reads
    // in this form counts here.
    const auto acceptable = [Read](const QString& Text) {
        T v = 0;
        return Read(Text.toStdString(), 0, 0, v);
    };
    TNumberDlg dlg(Prompt, Q(IntegerEntryText(Min)), Q(IntegerEntryText(Max)), Q(IntegerEntryText(Value)),
                   acceptable);
    if (!dlg.Run()) return false;
    // The text is read again with the real bounds; Value is written only here.
    return Read(dlg.edtNewVal->text().toStdString(), Min, Max, Value);
}

bool InputIntegerValue(const QString& Prompt, int32_t Min, int32_t Max, int32_t& Value)
{
    // ReadIntegerEntry is the reading for 32-bit signed integers.
    return InputWholeValue<int32_t>(Prompt, Min, Max, Value, ReadIntegerEntry);
}

bool InputWordValue(const QString& Prompt, uint16_t Min, uint16_t Max, uint16_t& Value)
{
    // ReadWordEntry is the reading for 16-bit unsigned values.
    return InputWholeValue<uint16_t>(Prompt, Min, Max, Value, ReadWordEntry);
}

bool InputFloatValue(const QString& Prompt, Extended& Value, Extended Min, Extended Max)
{
    const auto acceptable = [](const QString& Text) { return IsRealEntry(Text.toStdString()); };
    TNumberDlg dlg(Prompt, Q(FloatEntryText(Min)), Q(FloatEntryText(Max)), Q(FloatEntryText(Value)), acceptable);
    // Only the float form makes its two buttons bold.
    for (QPushButton* button : {dlg.btnOK, dlg.btnCancel}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
    if (!dlg.Run()) return false;
    // The answer is read into the range from Min to Max; Value changes only when the run was
    // accepted.
    return ReadFloatEntry(dlg.edtNewVal->text().toStdString(), Min, Max, Value);
}

}  // namespace kx
