/*
 * Builds the report contents page around a TReportModel that holds the element order, check marks,
 * selection, word processor, append switch and heading level. Every user action that can change
 * order, selection, marks or word processor goes through Change, which alters the model and then
 * calls ShowModel to rewrite all controls from the model and re-evaluate the enabling. While
 * ShowModel runs, FShowing is set so the signals raised by its own updates do not feed back into
 * the model. The settings are read into the model at creation and at each load, and written from
 * it only by the store routine.
 */
#include "windows/PgPrfRpt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Preferences.h"
#include "core/ReportElements.h"
#include "fitting/ModuleHost.h"
#include "shell/KxMainFormState.h"
#include "windows/PrefPageParts.h"

namespace kx {

namespace {

using prefparts::Named;

// Makes a label's font bold and keeps its other font attributes.
void Bold(QLabel* Label)
{
    QFont font = Label->font();
    font.setBold(true);
    Label->setFont(font);
}

}  // namespace

// Reads the globals WordInstalled and LibreOfficeInstalled at each call, so the model gets their
// current values.
TWordProcessors InstalledWordProcessors()
{
    return {WordInstalled, LibreOfficeInstalled};
}

// The radio buttons are children of the group box; the label and list are created on the page and
// moved into the left panel below.
TPgPrfReport::TPgPrfReport(TFormSheet* Sheet, void* TransferRec)
    : TPgCtrlChildForm(Sheet, TransferRec),
      lblRptContents(new QLabel(QStringLiteral("Report Contents:"), this)),
      lbxRptContents(Named(new QListWidget(this), "lbxRptContents")),
      Splitter(new QSplitter(Qt::Horizontal, this)),
      lblRptType(new QLabel(QStringLiteral("Report Type:"), this)),
      gbxRptType(Named(new QGroupBox(this), "gbxRptType")),
      MSWordRB(Named(new QRadioButton(QStringLiteral("MS &Word  "), gbxRptType), "MSWordRB")),
      LOWriterRB(Named(new QRadioButton(QStringLiteral("LO W&riter"), gbxRptType), "LOWriterRB")),
      btnMoveUp(Named(new QPushButton(QStringLiteral("Move &Up     "), this), "btnMoveUp")),
      btnMoveDown(Named(new QPushButton(QStringLiteral("Move &Down"), this), "btnMoveDown")),
      chkRptAppendToExistingDoc(
          Named(new QCheckBox(QStringLiteral("&Append to an open document"), this), "chkRptAppendToExistingDoc")),
      lblHeadingStyle(new QLabel(QStringLiteral("Heading Style Level:"), this)),
      spedtHeadingStyle(Named(new QSpinBox(this), "spedtHeadingStyle")),
      btnSelectAll(Named(new QPushButton(QStringLiteral("Se&lect All"), this), "btnSelectAll")),
      btnUnselectAll(Named(new QPushButton(QStringLiteral("U&nselect All"), this), "btnUnselectAll")),
      btnRestoreDefaults(Named(new QPushButton(QStringLiteral("Re&store defaults"), this), "btnRestoreDefaults"))
{
    HelpContext = 31525;
    btnMoveUp->setToolTip(QStringLiteral("Move this step UP in the list"));
    spedtHeadingStyle->setRange(0, 9);
    auto* radios = new QVBoxLayout(gbxRptType);
    radios->addWidget(MSWordRB);
    radios->addWidget(LOWriterRB);

    auto* left = new QWidget(Splitter);
    auto* l = new QVBoxLayout(left);
    lblRptContents->setParent(left);
    lbxRptContents->setParent(left);
    l->addWidget(lblRptContents);
    l->addWidget(lbxRptContents, 1);

    auto* right = new QWidget(Splitter);
    auto* r = new QGridLayout(right);
    int row = 0;
    r->addWidget(lblRptType, row++, 0, 1, 2);
    r->addWidget(gbxRptType, row++, 0, 1, 2);
    r->addWidget(new QLabel(QStringLiteral("Order Report Contents:"), right), row++, 0, 1, 2);
    r->addWidget(btnMoveUp, row, 0);
    r->addWidget(btnMoveDown, row++, 1);
    r->addWidget(chkRptAppendToExistingDoc, row++, 0, 1, 2);
    r->addWidget(lblHeadingStyle, row, 0);
    r->addWidget(spedtHeadingStyle, row++, 1);
    r->addWidget(btnSelectAll, row, 0);
    r->addWidget(btnUnselectAll, row++, 1);
    r->addWidget(btnRestoreDefaults, row++, 0, 1, 2);
    r->setRowStretch(row, 1);

    prefparts::PlacePanels(this, Splitter, left, right);

    // Selecting a row makes it the model's selection; ShowModel's own setCurrentRow emits this
    // signal again, and FShowing makes that call ignore it.
    connect(lbxRptContents, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FShowing) Change([&] { FModel.Select(Row); });
    });
    // A changed check mark re-evaluates the enabling too, so the move buttons follow it.
    connect(lbxRptContents, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
        if (!FShowing) Change([&] { FModel.SetChecked(lbxRptContents->row(Item), Item->checkState() == Qt::Checked); });
    });
    // setChecked in ShowModel does not emit clicked, so these handlers need no FShowing check.
    connect(MSWordRB, &QRadioButton::clicked, this, [this] { Change([this] { FModel.CheckWord(); }); });
    connect(LOWriterRB, &QRadioButton::clicked, this, [this] { Change([this] { FModel.CheckWriter(); }); });
    // The append switch and heading level change no other control, so they update the model
    // without a ShowModel pass.
    connect(chkRptAppendToExistingDoc, &QCheckBox::toggled, this, [this](bool On) {
        if (!FShowing) FModel.SetAppend(On);
    });
    connect(spedtHeadingStyle, &QSpinBox::valueChanged, this, [this](int Level) {
        if (!FShowing) FModel.SetHeadingLevel(Level);
    });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { Change([this] { FModel.MoveUp(); }); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { Change([this] { FModel.MoveDown(); }); });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { Change([this] { FModel.SelectAll(); }); });
    connect(btnUnselectAll, &QPushButton::clicked, this, [this] { Change([this] { FModel.UnselectAll(); }); });
    connect(btnRestoreDefaults, &QPushButton::clicked, this, [this] { Change([this] { FModel.RestoreDefaults(); }); });

    OnEnableControls = [this] { FormEnableControls(); };
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
}

void TPgPrfReport::FormCreate()
{
    TPgCtrlChildForm::FormCreate();
    // The list contents come from the settings only here; later loads keep the list as it is
    // shown.
    FModel.Fill(RptElements, RptKind, RptAppendToExistingDoc, RptHeadingStyleLevel, InstalledWordProcessors());
    ShowModel();
}

void TPgPrfReport::TransferDataToForm()
{
    TPgCtrlChildForm::TransferDataToForm();
    EnableControls();
}

// Runs the action, then redisplays everything, so the controls never lag behind the model.
template <class F>
void TPgPrfReport::Change(F Action)
{
    Action();
    ShowModel();
}

void TPgPrfReport::ShowModel()
{
    FShowing = true;
    const TRptElements& e = FModel.Elements();
    // Items are created only when the count differs, which is normally on the first call, and each
    // one is made checkable; later calls only rewrite each item's text and check mark from the
    // model.
    if (lbxRptContents->count() != RptElementCount) {
        lbxRptContents->clear();
        for (int i = 0; i < RptElementCount; ++i) {
            auto* item = new QListWidgetItem(lbxRptContents);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < RptElementCount; ++i) {
        QListWidgetItem* item = lbxRptContents->item(i);
        item->setText(QString::fromStdString(e.Names[static_cast<std::size_t>(i)]));
        item->setCheckState(e.Checked[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    }
    // A selection of -1 sets no current row, and clearSelection removes any highlight that
    // remains.
    lbxRptContents->setCurrentRow(FModel.Selected());
    if (FModel.Selected() < 0) lbxRptContents->clearSelection();
    // Exclusive radios cannot both be cleared by setChecked(false).
    for (QRadioButton* b : {MSWordRB, LOWriterRB}) b->setAutoExclusive(false);
    MSWordRB->setChecked(FModel.WordChecked());
    LOWriterRB->setChecked(FModel.WriterChecked());
    for (QRadioButton* b : {MSWordRB, LOWriterRB}) b->setAutoExclusive(true);
    chkRptAppendToExistingDoc->setChecked(FModel.Append());
    spedtHeadingStyle->setValue(FModel.HeadingLevel());
    FShowing = false;
    // Enabling runs after FShowing is cleared and reads the model, e.g. Move Up is disabled when
    // CanMoveUp is false.
    EnableControls();
}

// The heading level and its label are shown only when the model asks for it, and each radio is
// enabled only if its word processor was found.
void TPgPrfReport::FormEnableControls()
{
    for (QLabel* label : {lblRptContents, lblRptType}) Bold(label);
    btnMoveUp->setEnabled(FModel.CanMoveUp());
    btnMoveDown->setEnabled(FModel.CanMoveDown());
    chkRptAppendToExistingDoc->setVisible(true);
    lblHeadingStyle->setVisible(FModel.HeadingVisible());
    spedtHeadingStyle->setVisible(FModel.HeadingVisible());
    MSWordRB->setEnabled(FModel.Installed().Word);
    LOWriterRB->setEnabled(FModel.Installed().LibreOffice);
}

void TPgPrfReport::FormTransferDataToForm()
{
    // The list was filled at creation; the rest comes from the settings.
    const TRptElements shown = FModel.Elements();
    // The copy keeps the list's current order and marks while the model is refilled with the
    // stored kind, append switch and heading level.
    FModel.Fill(shown, RptKind, RptAppendToExistingDoc, RptHeadingStyleLevel, InstalledWordProcessors());
    ShowModel();
}

void TPgPrfReport::FormTransferDataFromForm()
{
    // Copies all four model values back into the report settings in one call.
    FModel.Store(RptElements, RptKind, RptAppendToExistingDoc, RptHeadingStyleLevel);
}

// Splits the page width minus the handle in half for the left panel, and the right panel gets the
// rest of the splitter, never less than 0. With page and splitter 600 wide and a 6-pixel handle,
// the left gets 297 and the right 600 − 297 − 6 = 297.
void TPgPrfReport::resizeEvent(QResizeEvent* Event)
{
    TPgCtrlChildForm::resizeEvent(Event);
    const int left = (width() - Splitter->handleWidth()) / 2;
    Splitter->setSizes({left, std::max(0, Splitter->width() - left - Splitter->handleWidth())});
}

}  // namespace kx
