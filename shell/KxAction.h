#pragma once

// The action type of the program's windows: a QAction with the command id (Tag) and the help context of
// the command. A menu item and its action are one object.
//
// Both are also Qt properties named "Tag" and "HelpContext", so code that looks up commands reads them
// with QObject::property on any object: a KxAction, a submenu's own action or a tab page, which carry them
// as dynamic properties (see ObjectTag in shell/InterfaceUtils.h).

#include <QAction>

#include <cstdint>

namespace kx {

class KxAction : public QAction {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)

public:
    explicit KxAction(QObject* Parent = nullptr) : QAction(Parent) {}
    KxAction(const QString& Text, QObject* Parent, int32_t Tag = 0, int32_t HelpContext = 0)
        : QAction(Text, Parent), FTag(Tag), FHelpContext(HelpContext)
    {
    }

    int32_t Tag() const { return FTag; }
    void SetTag(int32_t Tag) { FTag = Tag; }
    int32_t HelpContext() const { return FHelpContext; }
    void SetHelpContext(int32_t HelpContext) { FHelpContext = HelpContext; }

private:
    int32_t FTag = 0;
    int32_t FHelpContext = 0;
};

}  // namespace kx
