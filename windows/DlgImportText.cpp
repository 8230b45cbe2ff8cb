/*
 * Builds the text-import dialog by hand: a read-only file name with Browse, a read-only preview
 * with Refresh, two check boxes, three radio groups for the quote, separator and decimal
 * characters, and OK and Cancel. Browse puts the chosen file in the global ImportFileName and
 * fills the preview; Refresh reads the preview again. OK collects the control states into a
 * choices record and closes with 1 only when ImportTextOk returns true. Cancel closes with 2, and
 * ShowImportTextDlg maps every result other than 1 to 2.
 */
#include "windows/DlgImportText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>

#include "core/DataStore.h"
#include "core/HostUi.h"
#include "core/TextLineReader.h"
#include "shell/AppGlobals.h"
#include "shell/FileDialogs.h"
#include "shell/HandlerGuard.h"
#include "shell/InterfaceUtils.h"
#include "shell/PgCtrlFormext.h"
#include "shell/Responders.h"
#include "windows/logic/ImportText.h"

namespace kx {

namespace {

// A radio group of one item per line; the item of index Checked starts checked.
QGroupBox* NewRadioGroup(QWidget* Parent, const char* Name, const char* Caption, QButtonGroup* Items,
                         std::initializer_list<const char*> Texts, int Checked)
{
    // Button ids count from 0 in the order of Texts, so checkedId is the item's index. If Checked
    // is out of range, no item starts checked and checkedId returns -1.
    auto* group = new QGroupBox(QString::fromUtf8(Caption), Parent);
    group->setObjectName(QString::fromLatin1(Name));
    auto* column = new QVBoxLayout(group);
    int id = 0;
    for (const char* text : Texts) {
        auto* item = new QRadioButton(QString::fromUtf8(text), group);
        Items->addButton(item, id);
        item->setChecked(id == Checked);
        column->addWidget(item);
        ++id;
    }
    return group;
}

}  // namespace

TDlgImportText::TDlgImportText()
    : QDialog(MainFormWidget()),
      edtFilename(new QLineEdit(this)),
      btnBrowse(new QPushButton(QStringLiteral("&Browse..."), this)),
      Memo1(new QPlainTextEdit(this)),
      btnRefresh(new QPushButton(QStringLiteral("&Refresh"), this)),
      chkboxHasTitle(new QCheckBox(QStringLiteral("Data Has a Title"), this)),
      chkboxDataHasColHeadings(new QCheckBox(QStringLiteral("Data Has Column Headings"), this)),
      QuoteItems(new QButtonGroup(this)),
      SepItems(new QButtonGroup(this)),
      DecItems(new QButtonGroup(this)),
      rgQuoteChar(NewRadioGroup(this, "rgQuoteChar", " Quote Character: ", QuoteItems,
                                {"None", "Quote Double [\"]", "Quote Single [']"}, 0)),
      rgSepChar(NewRadioGroup(this, "rgSepChar", " Separator Character: ", SepItems,
                              {"[:] Colon", "[,] Comma", "[;] Semi-Colon", "[\u2022] Space", "[\u00BB] Tab"}, 4)),
      rgDecChar(NewRadioGroup(this, "rgDecChar", " Decimal Character: ", DecItems, {"[,] Comma", "[.] Dot / Period"},
                              1)),
      btnOk(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Import Data from a Text File"));
    setProperty("HelpContext", 32185);
    // Falls back to the stored main-form font when no main window widget exists.
    setFont(MainFormWidget() != nullptr ? MainFormWidget()->font() : MainFormFont().ToQFont());
    edtFilename->setObjectName(QStringLiteral("edtFilename"));
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    chkboxHasTitle->setObjectName(QStringLiteral("chkboxHasTitle"));
    chkboxDataHasColHeadings->setObjectName(QStringLiteral("chkboxDataHasColHeadings"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Read-only, so the file name changes only through Browse.
    edtFilename->setReadOnly(true);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tall enough for about seven lines of preview text.
    Memo1->setMinimumHeight(Memo1->fontMetrics().lineSpacing() * 7);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFilename, 1);
    fileRow->addWidget(btnBrowse);
    auto* memoRow = new QHBoxLayout;
    memoRow->addWidget(Memo1, 1);
    memoRow->addWidget(btnRefresh, 0, Qt::AlignTop);
    auto* groups = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    checks->addWidget(chkboxHasTitle);
    checks->addWidget(chkboxDataHasColHeadings);
    checks->addStretch();
    groups->addLayout(checks);
    groups->addWidget(rgQuoteChar, 0, Qt::AlignTop);
    groups->addWidget(rgSepChar, 0, Qt::AlignTop);
    groups->addWidget(rgDecChar, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("File Name:"), this));
    layout->addLayout(fileRow);
    layout->addWidget(new QLabel(QStringLiteral("File Contents (1st 5 lines):"), this));
    layout->addLayout(memoRow, 1);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    resize(640, 480);

    SetParentFontTree(this, true);
    for (QPushButton* button : {btnOk, btnCancel}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
    // Refresh and OK stay disabled until Browse picks a readable file.
    btnRefresh->setEnabled(false);
    btnOk->setEnabled(false);
    // OK is the default button, so Enter presses it. The other buttons have autoDefault off, which
    // stops a focused button from taking Enter in a QDialog.
    btnOk->setDefault(true);
    btnRefresh->setAutoDefault(false);
    btnBrowse->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    connect(btnBrowse, &QPushButton::clicked, this, &TDlgImportText::btnBrowseClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TDlgImportText::btnRefreshClick);
    connect(btnOk, &QPushButton::clicked, this, &TDlgImportText::btnOkClick);
    // Escape goes through QDialog::reject and gives 0, which ShowImportTextDlg also turns into 2.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    // clicked fires only on user action, so the globals follow the user's clicks, not changes made
    // in code.
    connect(chkboxHasTitle, &QCheckBox::clicked, this, [](bool On) { ImportHasTitle = On; });
    connect(chkboxDataHasColHeadings, &QCheckBox::clicked, this, [](bool On) { ImportHasColHeadings = On; });
    AddHelpAction(this, [](int32_t Context) { Ui().ShowHelpContext(Context); });
}

void TDlgImportText::btnBrowseClick()
{
    // The file dialog starts at the current data file; a cancelled choice leaves the earlier one in force.
    QString name = QString::fromStdString(DataFileName);
    // A false return leaves ImportFileName and the controls unchanged.
    if (!OpenFileDlg(QString::fromUtf8(rscfileimporttextdata.data(), static_cast<int>(rscfileimporttextdata.size())),
                     QString::fromStdString(ImportTextFilter()), QString(), QString(), name))
        return;
    ImportFileName = name.toStdString();
    // OK is enabled only once the chosen file can be read.
    if (!FileExistsForReading(ImportFileName)) {
        btnOk->setEnabled(false);
        return;
    }
    btnOk->setEnabled(true);
    btnRefresh->setEnabled(true);
    edtFilename->setText(name);
    btnRefreshClick();
}

void TDlgImportText::btnRefreshClick()
{
    // Returns before clearing, so an unreadable file leaves the old preview in place.
    if (!FileExistsForReading(ImportFileName)) return;
    Memo1->clear();
    RunGuarded([this] {
        for (const std::string& line : ReadImportPreview(ImportFileName))
            Memo1->appendPlainText(QString::fromStdString(line));
    });
}

void TDlgImportText::btnOkClick()
{
    TImportChoices choices;
    choices.HasTitle = chkboxHasTitle->isChecked();
    choices.HasColHeadings = chkboxDataHasColHeadings->isChecked();
    // Each of these ids is the checked button's 0-based index, or -1 when no button is checked.
    choices.QuoteItem = QuoteItems->checkedId();
    choices.SepItem = SepItems->checkedId();
    choices.DecItem = DecItems->checkedId();
    bool changed = false;
    // changed stays false if ImportTextOk returns false or the guard catches an error, and then
    // the dialog stays open.
    RunGuarded([&] { changed = ImportTextOk(choices); });
    if (changed) done(1);
}

int32_t ShowImportTextDlg()
{
    TDlgImportText dlg;
    // A registered modal-dialog responder replaces exec.
    const int result = Responders().ModalDialog ? Responders().ModalDialog(dlg) : dlg.exec();
    // For example, Escape's 0 and Cancel's 2 both come back as 2.
    return result == 1 ? 1 : 2;
}

}  // namespace kx
