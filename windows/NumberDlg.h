#pragma once

// The number-entry dialog that function libraries open from their set-up dialogues (callback positions 47
// to 50): the prompt as caption, the allowed minimum and maximum shown, one edit. The answer is moved into
// the bounds shown; a text that is no number of the dialog's form is refused (beep, focus back to the edit).
// Leaving the edit for any control but Cancel with a text that is no real number beeps and keeps the focus.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

#include "core/Extended.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kx {

class TNumberDlg : public QDialog {
    Q_OBJECT

public:
    // Acceptable tells whether a text is an answer of the dialog's form. The parent is the active modal
    // window (the set-up dialog while a library prompts from it), else the main window.
    TNumberDlg(const QString& Prompt, const QString& MinText, const QString& MaxText, const QString& Value,
               std::function<bool(const QString&)> Acceptable);

    QLabel* const lblMinVal;
    QLabel* const lblMaxVal;
    QLineEdit* const edtNewVal;
    QPushButton* const btnOK;
    QPushButton* const btnCancel;

    // The modal run (through the modal-dialog responder when one is set): True when OK closed the dialog
    // with an acceptable text.
    bool Run();
    // OK: refused with a beep while the text is not acceptable.
    void accept() override;

private:
    void edtNewValExit(QWidget* Now);

    std::function<bool(const QString&)> FAcceptable;
};

// The dialog's three forms; each True on OK with Value the answer, False (Value unchanged) otherwise.
bool InputIntegerValue(const QString& Prompt, int32_t Min, int32_t Max, int32_t& Value);
bool InputWordValue(const QString& Prompt, uint16_t Min, uint16_t Max, uint16_t& Value);
bool InputFloatValue(const QString& Prompt, Extended& Value, Extended Min, Extended Max);

}  // namespace kx
