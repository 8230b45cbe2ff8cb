/*
 * Lets the user save the set-up record under a typed name, recall a listed name into the record,
 * or delete a name. All three go through FSetups, which reads the named set-ups file in
 * FormCreate. The combo box is an editable field whose list ShowNames rebuilds from FSetups.
 * FormEnableControls runs on every text change and enables Recall and Delete only while the text
 * is a listed name. After a successful recall, the host form fills every tab from the record
 * again, and the host is then asked to enable its tabs.
 */
#include "windows/PgFStpSaveRecall.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Preferences.h"
#include "core/WindowMessages.h"
#include "shell/HandlerGuard.h"
#include "shell/InterfaceUtils.h"
#include "shell/PgCtrlFormext.h"

namespace kx {

TPgFStpSaveRecall::TPgFStpSaveRecall(TFormSheet* Sheet, void* TransferRec)
    : TPgCtrlChildForm(Sheet, TransferRec),
      lbl1(new QLabel(this)),
      cbbFtnSetUp(new QComboBox(this)),
      btnSetUpSave(new QPushButton(QStringLiteral("S&ave setup"), this)),
      btnSetUpRecall(new QPushButton(QStringLiteral("&Recall setup"), this)),
      btnSetupDelete(new QPushButton(QStringLiteral("&Delete setup"), this)),
      FSetups(NamedSetupsFileName())
{
    setObjectName(QStringLiteral("PgFStpSaveRecall"));
    const std::pair<QObject*, const char*> names[] = {{lbl1, "lbl1"}, {cbbFtnSetUp, "cbbFtnSetUp"},
        {btnSetUpSave, "btnSetUpSave"}, {btnSetUpRecall, "btnSetUpRecall"}, {btnSetupDelete, "btnSetupDelete"}};
    for (const auto& [object, name] : names) object->setObjectName(QString::fromUtf8(name));
    // An edit with automatic completion over the list of names.
    cbbFtnSetUp->setEditable(true);
    // NoInsert stops Enter from adding the typed text to the list, so the list holds only names
    // from the file.
    cbbFtnSetUp->setInsertPolicy(QComboBox::NoInsert);
    // Inline completion fills in the rest of a matching name inside the edit itself, ignoring
    // case.
    cbbFtnSetUp->completer()->setCompletionMode(QCompleter::InlineCompletion);
    cbbFtnSetUp->completer()->setCaseSensitivity(Qt::CaseInsensitive);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lbl1, 0, 0, 1, 2);
    layout->addWidget(cbbFtnSetUp, 1, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnSetUpSave);
    buttons->addWidget(btnSetUpRecall);
    buttons->addWidget(btnSetupDelete);
    buttons->addStretch(1);
    layout->addLayout(buttons, 1, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);

    connect(btnSetUpSave, &QPushButton::clicked, this, [this] { btnSetUpSaveClick(); });
    connect(btnSetUpRecall, &QPushButton::clicked, this, [this] { btnSetUpRecallClick(); });
    connect(btnSetupDelete, &QPushButton::clicked, this, [this] { btnSetupDeleteClick(); });
    // Each text change updates the buttons, so Recall and Delete follow whether the text names a
    // listed set-up.
    connect(cbbFtnSetUp, &QComboBox::currentTextChanged, this, [this] { EnableControls(); });

    // This tab is always visible, whatever the record holds.
    OnEnableTab = [](bool& AIsVisible) { AIsVisible = true; };
    OnEnableControls = [this] { FormEnableControls(); };
}

void TPgFStpSaveRecall::FormCreate()
{
    TPgCtrlChildForm::FormCreate();
    FSetups.Load();
    // The last set-up used is preselected only while the file still lists it; otherwise the edit
    // starts empty.
    ShowNames(FSetups.Listed(LastFtnSetUp));
}

void TPgFStpSaveRecall::ShowNames(const std::string& Select)
{
    // The blocker stops clear and addItem from firing currentTextChanged, which would enable the
    // controls halfway through the rebuild.
    const QSignalBlocker quiet(cbbFtnSetUp);
    cbbFtnSetUp->clear();
    for (const std::string& name : FSetups.Names()) cbbFtnSetUp->addItem(QString::fromStdString(name));
    const std::string listed = FSetups.Listed(Select);
    // A listed name is selected by exact match on the spelling Listed returns. Otherwise no item
    // is selected, and Select is put back as the edit text, so a typed, unsaved name is not lost.
    cbbFtnSetUp->setCurrentIndex(
        listed.empty() ? -1 : cbbFtnSetUp->findText(QString::fromStdString(listed), Qt::MatchExactly));
    if (listed.empty()) cbbFtnSetUp->setEditText(QString::fromStdString(Select));
}

void TPgFStpSaveRecall::FormEnableControls()
{
    // Bold as shown: the dialog hands every button its parent's font after the tabs are made.
    for (QPushButton* b : {btnSetUpSave, btnSetUpRecall, btnSetupDelete}) {
        QFont font = b->font();
        font.setBold(true);
        b->setFont(font);
    }
    if (Rec() != nullptr) lbl1->setText(QString::fromStdString(Rec()->FtnText));
    // An empty or unlisted text disables Recall and Delete; Save stays enabled.
    const bool listed = !FSetups.Listed(cbbFtnSetUp->currentText().toStdString()).empty();
    btnSetUpRecall->setEnabled(listed);
    btnSetupDelete->setEnabled(listed);
}

void TPgFStpSaveRecall::btnSetUpSaveClick()
{
    if (Rec() == nullptr) return;
    std::string name = cbbFtnSetUp->currentText().toStdString();
    // Saved: the name used is selected; not saved: the list shows the file's names and the text stays.
    FSetups.Save(name, *Rec());
    ShowNames(name);
    EnableControls();
}

void TPgFStpSaveRecall::btnSetUpRecallClick()
{
    TTransferDataRec* rec = Rec();
    const std::string name = FSetups.Listed(cbbFtnSetUp->currentText().toStdString());
    if (rec == nullptr || name.empty()) return;
    bool recalled = false;
    // recalled stays false unless Recall returns true inside the guarded call.
    RunGuarded([&] { recalled = FSetups.Recall(name, *rec, Services()); });
    if (recalled) {
        // Every tab shows the recalled set-up, so none stores its old controls over it.
        if (TPgCtrlFormext* host = HostForm()) host->TransferDataToForms();
        EnableControls();
    }
    // The tab message is sent even when nothing was recalled. Pending events are then processed,
    // so the host acts on the message before the handler returns.
    SendMsgToHostForm(QVRM_ENABLETABS, 0, 0);
    shell::AppProcessMessages();
}

void TPgFStpSaveRecall::btnSetupDeleteClick()
{
    // Only a successful delete rebuilds the list, with nothing selected and an empty edit. The
    // buttons are updated in either case.
    if (FSetups.Delete(cbbFtnSetUp->currentText().toStdString())) ShowNames(std::string());
    EnableControls();
}

}  // namespace kx
