#include "shell/QvrDlgStatus.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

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
    Doomed->deleteLater();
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
