#include "shell/QvrDlgStatus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <array>
#include <vector>

#include "shell/AppGlobals.h"
#include "shell/InterfaceUtils.h"
#include "shell/QvrStatusLine.h"

namespace kx {

namespace {

QPlainTextEdit* NewMemo(QWidget* Parent, const char* Name, int Tag)
{
    auto* Memo = new QPlainTextEdit(Parent);
    Memo->setObjectName(QString::fromLatin1(Name));
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetObjectTag(Memo, Tag);
    return Memo;
}

QProgressBar* NewBar(QWidget* Parent, const char* Name, int Tag)
{
    auto* Bar = new QProgressBar(Parent);
    Bar->setObjectName(QString::fromLatin1(Name));
    Bar->setFixedHeight(TqvrDlgStatus::BarHeight);
    InitProgressBar(*Bar);
    SetObjectTag(Bar, Tag);
    return Bar;
}

// Exists while at least one status dialog shows: holds them in the order they were shown and, as an
// application-wide event filter, makes each modal window that opens meanwhile transient for the one shown
// last. The relation is set when the window's Show event arrives, before the window system maps it.
class ModalWindowsAboveStatus final : public QObject {
public:
    using QObject::QObject;

    std::vector<QPointer<TqvrDlgStatus>> Shown;

    TqvrDlgStatus* Last() const
    {
        for (auto it = Shown.rbegin(); it != Shown.rend(); ++it)
            if (*it != nullptr && (*it)->isVisible()) return it->data();
        return nullptr;
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::Show) return false;
        auto* window = qobject_cast<QWidget*>(Watched);
        if (window == nullptr || !window->isWindow() || !window->isModal()) return false;
        TqvrDlgStatus* status = Last();
        if (status == nullptr || window == status) return false;
        QWindow* handle = window->windowHandle();
        QWindow* over = status->windowHandle();
        if (handle == nullptr || over == nullptr) return false;
        // A window opened from a question that already stands above the dialog stays above that question
        // (its own parent's window, which Qt made its transient parent).
        if (QWidget* asking = QApplication::activeModalWidget(); asking != nullptr && asking != window) {
            for (QWindow* w = asking->windowHandle(); w != nullptr; w = w->transientParent()) {
                if (w == over) {
                    over = asking->windowHandle();
                    break;
                }
            }
        }
        if (handle != over) handle->setTransientParent(over);
        return false;
    }
};

QPointer<ModalWindowsAboveStatus> TheModalWindowsAboveStatus;

void ForgetShown(TqvrDlgStatus* Dlg)
{
    if (TheModalWindowsAboveStatus == nullptr) return;
    std::vector<QPointer<TqvrDlgStatus>>& shown = TheModalWindowsAboveStatus->Shown;
    std::erase_if(shown, [Dlg](const QPointer<TqvrDlgStatus>& S) { return S == nullptr || S == Dlg; });
    // Deleting the filter takes it off the application.
    if (shown.empty()) delete TheModalWindowsAboveStatus.data();
}

}  // namespace

TqvrDlgStatus::TqvrDlgStatus(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Panel1(new QWidget(this)),
      Memo1(NewMemo(Panel1, "Memo1", 1)),
      Memo2(NewMemo(Panel1, "Memo2", 2)),
      Memo3(NewMemo(Panel1, "Memo3", 3)),
      PB1(NewBar(this, "PB1", 1)),
      PB2(NewBar(this, "PB2", 2)),
      PB3(NewBar(this, "PB3", 3)),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("qvrDlgStatus"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setFixedHeight(BarHeight);
    btnCancel->setAutoDefault(false);

    // From the top: the memo panel takes what the bars and the button leave.
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(Panel1, 1);
    Layout->addWidget(PB1);
    Layout->addWidget(PB2);
    Layout->addWidget(PB3);
    Layout->addWidget(btnCancel);

    Panel1->installEventFilter(this);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    resize(DesignClientWidth, DesignClientHeight);
    FormResize();
}

QPlainTextEdit* TqvrDlgStatus::Memo(int32_t Number) const
{
    const std::array Memos{Memo1, Memo2, Memo3};
    return Number >= 1 && Number <= 3 ? Memos[Number - 1] : nullptr;
}

QProgressBar* TqvrDlgStatus::Bar(int32_t Number) const
{
    const std::array Bars{PB1, PB2, PB3};
    return Number >= 1 && Number <= 3 ? Bars[Number - 1] : nullptr;
}

void TqvrDlgStatus::btnCancelClick()
{
    Cancelled = true;
    Memo1->setPlainText(QStringLiteral("CANCELLING..."));
    Memo2->clear();
    Memo3->clear();
}

void TqvrDlgStatus::FormResize()
{
    // Memo1 and Memo2 are stacked from the top, a third of the panel each; Memo3 fills the rest.
    const int Height = Panel1->height() / 3;
    const int Width = Panel1->width();
    int Top = 0;
    for (QPlainTextEdit* TopMemo : {Memo1, Memo2}) {
        if (TopMemo->isHidden()) continue;
        TopMemo->setGeometry(0, Top, Width, Height);
        Top += Height;
    }
    Memo3->setGeometry(0, Top, Width, std::max(0, Panel1->height() - Top));
}

TqvrDlgStatus::~TqvrDlgStatus()
{
    ForgetShown(this);
}

void TqvrDlgStatus::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (TheModalWindowsAboveStatus == nullptr) {
        TheModalWindowsAboveStatus = new ModalWindowsAboveStatus(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(TheModalWindowsAboveStatus);
    }
    std::erase(TheModalWindowsAboveStatus->Shown, QPointer<TqvrDlgStatus>(this));
    TheModalWindowsAboveStatus->Shown.emplace_back(this);
}

void TqvrDlgStatus::hideEvent(QHideEvent* Event)
{
    QWidget::hideEvent(Event);
    ForgetShown(this);
}

void TqvrDlgStatus::closeEvent(QCloseEvent* Event)
{
    Event->ignore();
}

bool TqvrDlgStatus::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Panel1 && Event->type() == QEvent::Resize) FormResize();
    return QWidget::eventFilter(Watched, Event);
}

TqvrDlgStatus* ShowStatusDlg(const QString& Caption)
{
    QWidget* MainForm = MainFormWidget();
    auto* Dlg = new TqvrDlgStatus(MainForm);
    Dlg->setWindowTitle(Caption);
    Dlg->setFont(MainFormFont().ToQFont());

    // Centred on the main window, or on the screen while there is none.
    QRect Area;
    if (MainForm != nullptr)
        Area = MainForm->frameGeometry();
    else if (QScreen* Screen = QGuiApplication::primaryScreen())
        Area = Screen->availableGeometry();
    if (Area.isValid()) Dlg->move(Area.center() - QPoint(Dlg->width() / 2, Dlg->height() / 2));

    Dlg->show();
    return Dlg;
}

void FreeStatusDlg(TqvrDlgStatus*& Dlg)
{
    if (Dlg == nullptr) return;
    TqvrDlgStatus* Doomed = Dlg;
    Dlg = nullptr;
    Doomed->hide();
    // Nothing but the caller pointed at it: it goes now, also inside a run, whose message processing keeps
    // every other deferred deletion until the run ends.
    shell::DeleteUnheld(Doomed);
}

void StatusDlgSetText(TqvrDlgStatus* Dlg, int32_t Line, const QString& Text)
{
    if (Dlg == nullptr) return;
    if (QPlainTextEdit* Memo = Dlg->Memo(Line)) Memo->setPlainText(Text);
}

void StatusDlgSetMemoVisible(TqvrDlgStatus* Dlg, int32_t Line, bool Visible)
{
    if (Dlg == nullptr) return;
    if (QPlainTextEdit* Memo = Dlg->Memo(Line)) {
        Memo->setVisible(Visible);
        Dlg->FormResize();
    }
}

void StatusDlgSetMin(TqvrDlgStatus* Dlg, int32_t Bar, int32_t Value)
{
    if (Dlg == nullptr) return;
    if (QProgressBar* PB = Dlg->Bar(Bar)) SetBarMin(*PB, Value);
}

void StatusDlgSetMax(TqvrDlgStatus* Dlg, int32_t Bar, int32_t Value)
{
    if (Dlg == nullptr) return;
    if (QProgressBar* PB = Dlg->Bar(Bar)) SetBarMax(*PB, Value);
}

void StatusDlgSetPosition(TqvrDlgStatus* Dlg, int32_t Bar, int32_t Value)
{
    if (Dlg == nullptr) return;
    if (QProgressBar* PB = Dlg->Bar(Bar)) SetBarPosition(*PB, Value);
}

void StatusDlgSetBarVisible(TqvrDlgStatus* Dlg, int32_t Bar, bool Visible)
{
    if (Dlg == nullptr) return;
    if (QProgressBar* PB = Dlg->Bar(Bar)) PB->setVisible(Visible);
}

}  // namespace kx
