/*
 * The function-categories preferences tab edits a TFtnCategoryModel copy of the library's lists.
 * Transfer to the form loads the function names and the category list into the model. Each user
 * action then goes through Change, which runs a model operation under the handler guard, and
 * ShowModel refills the combo and both lists and re-enables the buttons. FShowing blocks the list
 * selection handlers while ShowModel refills the lists, so those refills do not feed back into the
 * model. Transfer from the form writes the model back through two callbacks: one sets a function's
 * category and one rebuilds the category list.
 */
#include "windows/PgPrfCat.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/HandlerGuard.h"
#include "windows/PrefPageParts.h"
#include "windows/logic/FtnServices.h"

namespace kx {

namespace {

QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

using prefparts::Named;


// clear() and the refill both emit currentRowChanged; the FShowing guard in the callers absorbs
// these signals. A Selected row outside the list leaves no current row.
void FillList(QListWidget* List, const std::vector<std::string>& Items, int32_t Selected)
{
    List->clear();
    for (const std::string& item : Items) List->addItem(Q(item));
    List->setCurrentRow(Selected);
}

}  // namespace

// Named gives each control its object name and help context.
TPgPrfFtnCategories::TPgPrfFtnCategories(TFormSheet* Sheet, void* TransferRec)
    : TPgCtrlChildForm(Sheet, TransferRec),
      cbxFtnNames(Named(new QComboBox(this), "cbxFtnNames", 30445)),
      btnFtnHelp(Named(new QToolButton(this), "btnFtnHelp", 30445)),
      lbxAllFtnCategories(Named(new QListWidget(this), "lbxAllFtnCategories", 30450)),
      btnAddCatToFtnCat(Named(new QPushButton(QStringLiteral("Add"), this), "btnAddCatToFtnCat", 30525)),
      lbxFtnCategories(Named(new QListWidget(this), "lbxFtnCategories", 30455)),
      edtAddCat(Named(new QLineEdit(this), "edtAddCat", 30460)),
      btnFtnCatAdd(Named(new QPushButton(QStringLiteral("Add New Category"), this), "btnFtnCatAdd", 30465)),
      btnFtnCatDelete(Named(new QPushButton(QStringLiteral("Remove Category"), this), "btnFtnCatDelete", 30470)),
      btnResetFtnCat(Named(new QPushButton(QStringLiteral("Reset Ftn Categories"), this), "btnResetFtnCat", 30475)),
      btnResetAllFtnCats(
          Named(new QPushButton(QStringLiteral("Reset  All Categories"), this), "btnResetAllFtnCats", 30530))
{
    HelpContext = 30265;
    cbxFtnNames->setMaxVisibleItems(20);
    btnFtnHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    btnFtnHelp->setToolTip(QStringLiteral("Help of the chosen function"));
    btnAddCatToFtnCat->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    btnAddCatToFtnCat->setLayoutDirection(Qt::RightToLeft);  // the arrow on the right of the caption
    // The separator of a category text cannot be typed or pasted into a name.
    edtAddCat->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^;]*")), edtAddCat));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Function:"), this));
    top->addWidget(cbxFtnNames, 1);
    top->addWidget(btnFtnHelp);

    // The three column captions are kept so that showEvent can make them bold.
    for (const char* caption : {"All Categories:", "Ftn's Categories:", "New Ftn Category:"})
        FColumnLabels.push_back(new QLabel(QString::fromUtf8(caption), this));
    // Column 0 holds all categories, column 1 the arrow button, column 2 the function's categories
    // and column 3 the new-category controls. Both lists span rows 1 and 2, and row 2 takes the
    // extra height.
    auto* columns = new QGridLayout;
    columns->addWidget(FColumnLabels[0], 0, 0);
    columns->addWidget(lbxAllFtnCategories, 1, 0, 2, 1);
    columns->addWidget(btnAddCatToFtnCat, 1, 1);
    columns->addWidget(FColumnLabels[1], 0, 2);
    columns->addWidget(lbxFtnCategories, 1, 2, 2, 1);
    columns->addWidget(FColumnLabels[2], 0, 3);
    auto* buttons = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{edtAddCat, btnFtnCatAdd, btnFtnCatDelete, btnResetFtnCat,
                                                      btnResetAllFtnCats})
        buttons->addWidget(w);
    buttons->addStretch(1);
    columns->addLayout(buttons, 1, 3, 2, 1);
    columns->setColumnStretch(0, 1);
    columns->setColumnStretch(2, 1);
    columns->setRowStretch(2, 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addLayout(columns, 1);

    // The user's actions only.
    connect(cbxFtnNames, &QComboBox::activated, this, [this](int Index) { Change([&] { FModel.ChooseFunction(Index); }); });
    // Selection changes caused by ShowModel's refills are skipped here.
    connect(lbxAllFtnCategories, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FShowing) Change([&] { FModel.SelectInAll(Row); });
    });
    connect(lbxFtnCategories, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FShowing) Change([&] { FModel.SelectInFtn(Row); });
    });
    // textEdited fires only on typing. The text is stored without ShowModel, so the lists are not
    // refilled while the user types, but the buttons are re-enabled.
    connect(edtAddCat, &QLineEdit::textEdited, this, [this](const QString& Text) {
        FModel.SetNewCategory(Text.toStdString());
        EnableControls();
    });
    // The filter catches the edit's focus-in; see eventFilter.
    edtAddCat->installEventFilter(this);
    connect(btnFtnCatAdd, &QPushButton::clicked, this, [this] { Change([&] { FModel.AddNewCategory(); }); });
    connect(btnAddCatToFtnCat, &QPushButton::clicked, this, [this] { Change([&] { FModel.AddToFunction(); }); });
    connect(btnFtnCatDelete, &QPushButton::clicked, this, [this] { Change([&] { FModel.RemoveCategory(); }); });
    // Both reset buttons use this lookup to give the model the library's own category for a
    // function number.
    const auto library = [](int32_t FtnNum) { return Services().GetFtnCategory(FtnNum); };
    connect(btnResetFtnCat, &QPushButton::clicked, this,
            [this, library] { Change([&] { FModel.ResetFunction(library); }); });
    connect(btnResetAllFtnCats, &QPushButton::clicked, this,
            [this, library] { Change([&] { FModel.ResetAll(library); }); });
    // Help is looked up through the entry at the model's chosen index, and the library call runs
    // under the handler guard.
    connect(btnFtnHelp, &QToolButton::clicked, this, [this] {
        if (FModel.HasFunction())
            RunGuarded([this] { Services().ShowFtnHelp(FModel.Functions()[static_cast<std::size_t>(FModel.Chosen())].Number); });
    });

    OnEnableControls = [this] { FormEnableControls(); };
    OnTransferDataToForm = [this] { FormTransferDataToForm(); };
    OnTransferDataFromForm = [this] { FormTransferDataFromForm(); };
}

void TPgPrfFtnCategories::FormCreate()
{
    TPgCtrlChildForm::FormCreate();
    // Enabling runs after the base creation, so the buttons match the model from the start.
    EnableControls();
}

void TPgPrfFtnCategories::TransferDataToForm()
{
    TPgCtrlChildForm::TransferDataToForm();
    // Enabling runs again after the transfer, because the transfer has refilled the model.
    EnableControls();
}

// ShowModel runs whether or not the guarded action succeeded, so the lists always show whatever
// state the model reached.
template <class F>
void TPgPrfFtnCategories::Change(F Action)
{
    RunGuarded(Action);
    ShowModel();
}

bool TPgPrfFtnCategories::eventFilter(QObject* Watched, QEvent* Event)
{
    // Entering the edit clears both selections.
    if (Watched == edtAddCat && Event->type() == QEvent::FocusIn) Change([this] { FModel.EnterNewCategory(); });
    // The focus event is passed on, not consumed, so the edit still takes the focus.
    return TPgCtrlChildForm::eventFilter(Watched, Event);
}

void TPgPrfFtnCategories::showEvent(QShowEvent* Event)
{
    TPgCtrlChildForm::showEvent(Event);
    for (QLabel* label : FColumnLabels) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
}

void TPgPrfFtnCategories::ShowModel()
{
    FShowing = true;
    // setCurrentIndex does not emit activated, so this does not call ChooseFunction again.
    cbxFtnNames->setCurrentIndex(FModel.Chosen());
    FillList(lbxFtnCategories, FModel.FtnCategories(), FModel.FtnSelected());
    FillList(lbxAllFtnCategories, FModel.AllCategories(), FModel.AllSelected());
    FShowing = false;
    EnableControls();
}

void TPgPrfFtnCategories::FormEnableControls()
{
    // Every button needs a function. The add, remove and new-category buttons also ask the model
    // whether their action applies.
    const bool function = FModel.HasFunction();
    btnAddCatToFtnCat->setEnabled(function && FModel.CanAddToFunction());
    btnFtnCatDelete->setEnabled(function && FModel.CanRemove());
    btnFtnCatAdd->setEnabled(function && FModel.CanAddNew());
    btnResetFtnCat->setEnabled(function);
    btnResetAllFtnCats->setEnabled(function);
    btnFtnHelp->setEnabled(function);
}

void TPgPrfFtnCategories::FormTransferDataToForm()
{
    // A missing function list or category list gives an empty model, which disables every button.
    std::vector<TFtnCategoryEntry> functions;
    if (const TqvrFtnNamesList* names = Services().FtnNames())
        for (int32_t i = 0; i < names->Count(); ++i)
            functions.push_back({names->Strings(i), names->Objects(i)->FtnCategory, names->Objects(i)->FtnNumber});
    std::vector<std::string> all;
    if (const TqvrCategoriesList* categories = Services().FtnCategories())
        for (int32_t i = 0; i < categories->Count(); ++i) all.push_back(categories->Strings(i));
    // The combo is filled in the same order as the model's functions, so a combo index passed to
    // ChooseFunction is a model index.
    cbxFtnNames->clear();
    for (const TFtnCategoryEntry& f : functions) cbxFtnNames->addItem(Q(f.Name));
    FModel.Fill(std::move(functions), all);
    ShowModel();
}

void TPgPrfFtnCategories::FormTransferDataFromForm()
{
    TqvrFtnNamesList* names = Services().FtnNames();
    TqvrCategoriesList* categories = Services().FtnCategories();
    // Both lists are needed; if either is missing, nothing is written back.
    if (names == nullptr || categories == nullptr) return;
    FModel.Apply(
        [names](int32_t FtnNum, const std::string& Category) {
            // Every item with that function number gets the category, including duplicates.
            for (int32_t i = 0; i < names->Count(); ++i)
                if (TkxlFtnNamesItem* item = names->Objects(i); item != nullptr && item->FtnNumber == FtnNum)
                    item->FtnCategory = Category;
        },
        [categories](const std::vector<std::string>& All) {
            // The category list is cleared and refilled in the model's order.
            categories->Clear();
            for (const std::string& name : All) categories->Add(name);
        });
}

}  // namespace kx
