#pragma once

// The about box "About Kurvex": the program's icon, a read-only centred text with the product name, the
// version and bitness, the copyright and the contact text, and "Ok". Escape and the close box close it too.

#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kx {

// The contact text of the about box (lines joined by "\r\n").
extern const char* const AboutContactText;

class TAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit TAboutDlg(QWidget* Parent = nullptr);

    // The icon and the text; run once after construction.
    void FormCreate();

    // The exact text of the box, its lines joined by "\r\n".
    virtual std::string BuildAboutText() const;

    QLabel* const ProgramIcon;
    QPlainTextEdit* const CommentsMemo;
    QPushButton* const btnOK;
    int HelpContext = 31160;
};

// The about box, modal on the main window.
void ShowAboutDlg();

}  // namespace kx
