#include "shell/QvrStatusLine.h"

#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>

#include <algorithm>
#include <array>

#include "shell/InterfaceUtils.h"

namespace kx {

void SetBarPosition(QProgressBar& Bar, int32_t Value)
{
    Bar.setValue(std::clamp(Value, static_cast<int32_t>(Bar.minimum()), static_cast<int32_t>(Bar.maximum())));
}

void SetBarMin(QProgressBar& Bar, int32_t Value)
{
    // QProgressBar resets (blanks) itself when its value falls outside a new range; the program's bars keep a
    // position, the nearest one inside the range.
    const int32_t Position = Bar.value();
    Bar.setMinimum(Value);
    SetBarPosition(Bar, Position);
}

void SetBarMax(QProgressBar& Bar, int32_t Value)
{
    const int32_t Position = Bar.value();
    Bar.setMaximum(Value);
    SetBarPosition(Bar, Position);
}

void InitProgressBar(QProgressBar& Bar)
{
    Bar.setRange(0, 100);
    Bar.setValue(0);
    Bar.setTextVisible(false);
}

TqvrStatusLine::TqvrStatusLine(QWidget* Parent)
    : QFrame(Parent),
      PBPnl(new QWidget(this)),
      PB1(new QProgressBar(PBPnl)),
      PB2(new QProgressBar(PBPnl)),
      FCaption(new QLabel(this))
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFixedHeight(DefaultHeight);

    FCaption->setObjectName(QStringLiteral("Caption"));
    FCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FCaption->setTextFormat(Qt::PlainText);
    FCaption->setIndent(4);

    PBPnl->setObjectName(QStringLiteral("PBPnl"));
    PB1->setObjectName(QStringLiteral("PB1"));
    PB2->setObjectName(QStringLiteral("PB2"));
    SetObjectTag(PB1, 1);
    SetObjectTag(PB2, 2);
    InitProgressBar(*PB1);
    InitProgressBar(*PB2);
    LayoutParts();
}

QString TqvrStatusLine::Caption() const
{
    return FCaption->text();
}

void TqvrStatusLine::SetCaption(const QString& Text)
{
    FCaption->setText(Text);
}

void TqvrStatusLine::SetProgressVisible(bool Visible)
{
    PBPnl->setVisible(Visible);
    LayoutParts();
}

bool TqvrStatusLine::ProgressVisible() const
{
    return !PBPnl->isHidden();
}

QProgressBar* TqvrStatusLine::Bar(int32_t Number) const
{
    const std::array Bars{PB1, PB2};
    return Number >= 1 && Number <= 2 ? Bars[Number - 1] : nullptr;
}

void TqvrStatusLine::resizeEvent(QResizeEvent* Event)
{
    QFrame::resizeEvent(Event);
    LayoutParts();
}

// The bar panel sits at the right inside the frame, a quarter of the whole line wide; each bar takes half of
// the panel's height. The caption fills what is left on the left.
void TqvrStatusLine::LayoutParts()
{
    const QRect Inner = contentsRect();
    int CaptionWidth = Inner.width();
    if (ProgressVisible()) {
        const int PanelWidth = std::min(width() / 4, Inner.width());
        PBPnl->setGeometry(Inner.right() + 1 - PanelWidth, Inner.top(), PanelWidth, Inner.height());
        const int Half = Inner.height() / 2;
        PB1->setGeometry(0, 0, PanelWidth, Half);
        PB2->setGeometry(0, Half, PanelWidth, Half);
        CaptionWidth -= PanelWidth;
    }
    FCaption->setGeometry(Inner.left(), Inner.top(), CaptionWidth, Inner.height());
}

}  // namespace kx
