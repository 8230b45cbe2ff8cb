#include "shell/QvrComboBox.h"

#include <QAbstractItemModel>
#include <QVariant>

#include <algorithm>

namespace kx {

namespace {

// The data role under which an item refers to its object (a plain address; the role owns nothing).
constexpr int ObjectRole = Qt::UserRole + 0x4B58;

}  // namespace

TqvrComboBox::TqvrComboBox(QWidget* Parent) : QComboBox(Parent)
{
    QAbstractItemModel* Items = model();
    connect(
        Items, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex& Root, int First, int Last) { ItemsAboutToBeRemoved(Root, First, Last); });
    connect(Items, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ModelAboutToBeReset(); });
}

TqvrComboBox::~TqvrComboBox()
{
    clear();
}

void TqvrComboBox::AddItem(const QString& Text, TComboItemObject* Object)
{
    addItem(Text);
    SetObject(count() - 1, Object);
}

TComboItemObject* TqvrComboBox::Object(int Index) const
{
    if (Index < 0 || Index >= count()) return nullptr;
    return reinterpret_cast<TComboItemObject*>(itemData(Index, ObjectRole).value<quintptr>());
}

void TqvrComboBox::SetObject(int Index, TComboItemObject* Object)
{
    if (Index < 0 || Index >= count()) return;
    if (TComboItemObject* Previous = this->Object(Index)) {
        // Handed back to the caller: one reference less, never deleted here.
        auto It = std::find(FObjects.begin(), FObjects.end(), Previous);
        if (It != FObjects.end()) FObjects.erase(It);
    }
    setItemData(Index, QVariant::fromValue(reinterpret_cast<quintptr>(Object)), ObjectRole);
    Track(Object);
}

void TqvrComboBox::Track(TComboItemObject* Object)
{
    if (Object != nullptr) FObjects.push_back(Object);
}

// One item that referred to Object goes. The object is deleted when the combo box owns its objects and no
// other item still refers to it (an object shared by two items is deleted once, with the last of them).
void TqvrComboBox::ReleaseObject(TComboItemObject* Object)
{
    if (Object == nullptr) return;
    auto It = std::find(FObjects.begin(), FObjects.end(), Object);
    if (It == FObjects.end()) return;
    FObjects.erase(It);
    if (OwnsObjects && std::find(FObjects.begin(), FObjects.end(), Object) == FObjects.end()) delete Object;
}

void TqvrComboBox::ItemsAboutToBeRemoved(const QModelIndex& Root, int First, int Last)
{
    if (Root != rootModelIndex()) return;
    for (int Row = First; Row <= Last; ++Row) {
        ReleaseObject(Object(Row));
    }
}

void TqvrComboBox::ModelAboutToBeReset()
{
    std::vector<TComboItemObject*> Objects;
    Objects.swap(FObjects);
    if (!OwnsObjects) return;
    std::sort(Objects.begin(), Objects.end());
    Objects.erase(std::unique(Objects.begin(), Objects.end()), Objects.end());
    for (TComboItemObject* Item : Objects) delete Item;
}

}  // namespace kx
