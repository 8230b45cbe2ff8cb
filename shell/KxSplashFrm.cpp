#include "shell/KxSplashFrm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QScreen>

#include "shell/InterfaceUtils.h"
#include "shell/KxFont.h"
#include "shell/KxMessages.h"
#include "shell/QvrStatusLine.h"

// The picture lives in the shell library's resources; naming its initialiser links it into every program
// that uses the start-up screen.
static void InitSplashResources()
{
    Q_INIT_RESOURCE(kurvex);
}

namespace kx {

namespace {

void FillBackground(QWidget& Widget, const QColor& Color)
{
    QPalette Palette = Widget.palette();
    Palette.setColor(QPalette::Window, Color);
    Widget.setPalette(Palette);
    Widget.setAutoFillBackground(true);
}

TqvrStatusLine* NewSplashLine(QWidget* Parent, const char* Name, int32_t Tag)
{
    auto* Line = new TqvrStatusLine(Parent);
    Line->setObjectName(QString::fromLatin1(Name));
    Line->SetTag(Tag);
    Line->setFixedHeight(TqvrSplashFrm::StatusLineHeight);
    Line->SetProgressVisible(false);
    return Line;
}

}  // namespace

TqvrSplashFrm::TqvrSplashFrm()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      Panel1(new QWidget(this)),
      Image1(new QLabel(Panel1)),
      qvrSL1(NewSplashLine(Panel1, "qvrSL1", 1)),
      qvrSL2(NewSplashLine(Panel1, "qvrSL2", 2)),
      FStatusLines{qvrSL1, qvrSL2}
{
    setObjectName(QStringLiteral("qvrSplashFrm"));
    setFixedSize(DesignClientWidth, DesignClientHeight);
    // The red frame is the window's own background around the panel.
    FillBackground(*this, TColorToQColor(clRed));

    Panel1->setObjectName(QStringLiteral("Panel1"));
    FillBackground(*Panel1, TColorToQColor(clWindow));
    const int InnerWidth = DesignClientWidth - 2 * FrameWidth;
    const int InnerHeight = DesignClientHeight - 2 * FrameWidth;
    Panel1->setGeometry(FrameWidth, FrameWidth, InnerWidth, InnerHeight);

    // From the top: the picture, qvrSL1 below it, qvrSL2 at the bottom. The picture gets what the two lines
    // leave (one pixel short of its 512 design rows in the 579-pixel design).
    const int ImageHeight = InnerHeight - 2 * StatusLineHeight;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setGeometry(0, 0, InnerWidth, ImageHeight);
    qvrSL1->setGeometry(0, ImageHeight, InnerWidth, StatusLineHeight);
    qvrSL2->setGeometry(0, ImageHeight + StatusLineHeight, InnerWidth, StatusLineHeight);

    if (QScreen* Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TqvrSplashFrm::ShowSplash()
{
    show();
    shell::AppProcessMessages();
}

void TqvrSplashFrm::SetPicture(const QPixmap& Picture)
{
    Image1->setPixmap(Picture.isNull()
                          ? Picture
                          : Picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

TqvrStatusLine* TqvrSplashFrm::StatusLineByTag(int32_t Tag) const
{
    for (TqvrStatusLine* Line : FStatusLines)
        if (Line->Tag() == Tag) return Line;
    return nullptr;
}

bool TqvrSplashFrm::event(QEvent* Event)
{
    if (KxMsgEvent* Msg = KxMsgEvent::From(Event)) {
        HandleKxMsg(*Msg);
        return true;
    }
    return QWidget::event(Event);
}

bool TqvrSplashFrm::HandleKxMsg(KxMsgEvent& Msg)
{
    if (Msg.Msg != QVRM_SETSTATUSTEXT) return false;
    // The text travels with the message; LParam 0 means there is none and clears the line.
    if (TqvrStatusLine* Line = StatusLineByTag(static_cast<int32_t>(Msg.WParam)))
        Line->SetCaption(Msg.LParam != 0 ? Msg.Text : QString());
    return true;
}

TKxSplashFrm::TKxSplashFrm()
{
    InitSplashResources();
    setObjectName(QStringLiteral("KxSplashFrm"));
    SetPicture(QPixmap(QStringLiteral(":/kurvex/splash.png")));
}

namespace {

QPointer<TKxSplashFrm>& SplashSlot()
{
    static QPointer<TKxSplashFrm> Splash;
    return Splash;
}

}  // namespace

TKxSplashFrm* KxSplashFrm()
{
    return SplashSlot().data();
}

void SetKxSplashFrm(TKxSplashFrm* Splash)
{
    SplashSlot() = Splash;
}

}  // namespace kx
