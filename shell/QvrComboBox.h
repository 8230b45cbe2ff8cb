#pragma once

// A combo box whose items may carry an object (the function lists of the set-up and data-generation tabs,
// the element list of the scripted-function page). While OwnsObjects is True the combo box deletes an item's
// object when the item goes: on clear(), on removeItem() and when the combo box is destroyed. With
// OwnsObjects False the objects stay alive and belong to whoever made them.
//
// The item refers to its object through a private data role (so the object follows its item when items
// are inserted or reordered); the combo box keeps the objects it has been given in a side list, which is
// what it deletes from. The combo box keeps its own item model (setModel is not for it).

#include <QComboBox>
#include <QString>

#include <cstdint>
#include <vector>

class QModelIndex;

namespace kx {

// Base of the objects that combo-box items carry; deleted through it.
class TComboItemObject {
public:
    virtual ~TComboItemObject() = default;
};

class TqvrComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TqvrComboBox(QWidget* Parent = nullptr);
    // Clears the items first (deleting their objects while OwnsObjects is True).
    ~TqvrComboBox() override;

    bool OwnsObjects = true;

    // Appends an item with its object (nullptr for none).
    void AddItem(const QString& Text, TComboItemObject* Object);
    // The object of item Index; nullptr when it has none or Index is out of range.
    TComboItemObject* Object(int Index) const;
    template <typename T>
    T* ObjectAs(int Index) const
    {
        return dynamic_cast<T*>(Object(Index));
    }
    // Sets the object of item Index (nothing when out of range); the previous object is not deleted.
    void SetObject(int Index, TComboItemObject* Object);

private:
    void ItemsAboutToBeRemoved(const QModelIndex& Parent, int First, int Last);
    void ModelAboutToBeReset();
    void ReleaseObject(TComboItemObject* Object);
    void Track(TComboItemObject* Object);

    // Every object handed to the combo box that is still referred to by an item.
    std::vector<TComboItemObject*> FObjects;
};

}  // namespace kx
