#pragma once

// The text-import dialog "Import Data from a Text File": choose a delimited text file, look at its first
// five lines with blanks and tabs made visible, choose the quote, separator and decimal characters, and
// import it into the data set (windows/logic/ImportText.h). OK ends the run only when the data set was
// changed; otherwise the dialog stays open and nothing changes.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kx {

class TDlgImportText : public QDialog {
    Q_OBJECT

public:
    // Every run starts with no quote, TAB, dot, both boxes unchecked and no file; OK and Refresh disabled.
    TDlgImportText();

    QLineEdit* const edtFilename;
    QPushButton* const btnBrowse;
    QPlainTextEdit* const Memo1;
    QPushButton* const btnRefresh;
    QCheckBox* const chkboxHasTitle;
    QCheckBox* const chkboxDataHasColHeadings;
    // The items of the three radio groups, each with its index as id.
    QButtonGroup* const QuoteItems;
    QButtonGroup* const SepItems;
    QButtonGroup* const DecItems;
    QGroupBox* const rgQuoteChar;
    QGroupBox* const rgSepChar;
    QGroupBox* const rgDecChar;
    QPushButton* const btnOk;
    QPushButton* const btnCancel;

    void btnBrowseClick();
    void btnRefreshClick();
    // Ends the run with 1 when the import changed the data set.
    void btnOkClick();
};

// Runs the dialog modally (through the modal-dialog responder when one is set) and answers its result:
// 1 after an import, 2 otherwise. DataFileName is then the imported file's name.
int32_t ShowImportTextDlg();

}  // namespace kx
