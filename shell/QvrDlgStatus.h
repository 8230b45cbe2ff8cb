#pragma once

// The status dialog of a long operation: three text lines (memos), three progress bars and Cancel, in a
// tool window that stays on top of the main window and cannot be closed by the user. The operation shows it,
// writes its lines and bars between steps, lets pending events run and reads Cancelled; Cancel only sets the
// flag and shows "CANCELLING...". The operation frees the dialog when it stops:
//
//     TqvrDlgStatus* Dlg = ShowStatusDlg("Sorting");
//     for (...) {
//         StatusDlgSetText(Dlg, 1, ...); StatusDlgSetPosition(Dlg, 1, ...);
//         AppProcessMessages();
//         if (Dlg->Cancelled) break;
//     }
//     FreeStatusDlg(Dlg);   // also on an exception
//
// Line and bar numbers are 1 to 3; the routines ignore other numbers and a null dialog.
//
// A question the operation asks while its dialog shows (a message box, a number prompt: any modal window)
// opens transient for the dialog, so that the window system keeps it above the dialog whichever of the two
// the user clicks: both stay on top, and a click on the dialog (on its Cancel, which the modal question
// blocks) would otherwise raise the dialog over the question.

#include <QString>
#include <QWidget>

#include <cstdint>

class QCloseEvent;
class QHideEvent;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShowEvent;

namespace kx {

class TqvrDlgStatus : public QWidget {
    Q_OBJECT

public:
    static constexpr int DesignClientWidth = 320;
    static constexpr int DesignClientHeight = 266;
    static constexpr int BarHeight = 32;  // each progress bar and the Cancel button

    // Parent only for stacking: the dialog is a top-level tool window above it. The memos are cleared and
    // Cancelled is False.
    explicit TqvrDlgStatus(QWidget* Parent = nullptr);
    ~TqvrDlgStatus() override;

    // Memo Number (1..3) or progress bar Number (1..3); nullptr for any other number.
    QPlainTextEdit* Memo(int32_t Number) const;
    QProgressBar* Bar(int32_t Number) const;

    // Set by Cancel; the running operation reads it between its steps.
    bool Cancelled = false;

    QWidget* const Panel1;
    QPlainTextEdit* const Memo1;
    QPlainTextEdit* const Memo2;
    QPlainTextEdit* const Memo3;
    QProgressBar* const PB1;
    QProgressBar* const PB2;
    QProgressBar* const PB3;
    QPushButton* const btnCancel;

    // Cancelled := True; the memos are cleared and Memo1 reads "CANCELLING...". The dialog stays open.
    void btnCancelClick();
    // Memo1 and Memo2 a third of Panel1's height each, Memo3 the rest; hidden memos take no room.
    void FormResize();

protected:
    // The user cannot close the dialog; the operation that showed it frees it.
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // While the dialog shows, modal windows that open are kept above it.
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
};

// Creates and shows the dialog (non-modal, on top of the main window, centred on it), with Caption, empty
// memos and the main window's font.
TqvrDlgStatus* ShowStatusDlg(const QString& Caption);
// Hides the dialog, sets Dlg to nullptr at once and deletes the dialog when control returns to the event
// loop (the operation's own code may still be on the stack of a pending event). Nothing for nullptr.
void FreeStatusDlg(TqvrDlgStatus*& Dlg);

void StatusDlgSetText(TqvrDlgStatus* Dlg, int32_t Line, const QString& Text);
void StatusDlgSetMemoVisible(TqvrDlgStatus* Dlg, int32_t Line, bool Visible);
// Range and position of bar Bar; a position outside the range is clamped into it.
void StatusDlgSetMin(TqvrDlgStatus* Dlg, int32_t Bar, int32_t Value);
void StatusDlgSetMax(TqvrDlgStatus* Dlg, int32_t Bar, int32_t Value);
void StatusDlgSetPosition(TqvrDlgStatus* Dlg, int32_t Bar, int32_t Value);
void StatusDlgSetBarVisible(TqvrDlgStatus* Dlg, int32_t Bar, bool Visible);

}  // namespace kx
