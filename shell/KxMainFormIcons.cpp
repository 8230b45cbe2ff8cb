#include "shell/KxMainFormIcons.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>

namespace kx {

namespace {

constexpr int IconSize = 24;

QPixmap Canvas()
{
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A sheet of a grid: a white page with ruled rows and a blue header row.
QIcon GridPageImage()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(3, 3, 17, 17);
    p.fillRect(4, 4, 16, 4, QColor(60, 110, 190));
    for (int y = 11; y < 20; y += 4) p.drawLine(4, y, 19, y);
    p.drawLine(10, 8, 10, 19);
    return QIcon(pixmap);
}

// A small plot: axes, a rising curve and points.
QIcon GraphPageImage()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 70), 1.5));
    p.drawLine(4, 3, 4, 20);
    p.drawLine(4, 20, 21, 20);
    p.setPen(QPen(QColor(200, 40, 40), 1.8));
    QPainterPath path(QPointF(5, 18));
    path.cubicTo(QPointF(9, 8), QPointF(14, 6), QPointF(21, 5));
    p.drawPath(path);
    p.setBrush(QColor(40, 100, 200));
    p.setPen(Qt::NoPen);
    for (const QPointF& pt : {QPointF(8, 12), QPointF(13, 9), QPointF(18, 6)}) p.drawEllipse(pt, 1.8, 1.8);
    return QIcon(pixmap);
}

QColor CommandColour(int32_t CommandId)
{
    if (CommandId >= 2130 && CommandId <= 2150) return QColor(50, 110, 180);  // file
    if (CommandId >= 2086 && CommandId <= 2119) return QColor(60, 150, 80);   // edit
    if (CommandId >= 2053 && CommandId <= 2055) return QColor(190, 90, 30);   // analyze
    if (CommandId >= 2160 && CommandId <= 2171) return QColor(120, 70, 160);  // help
    return QColor(90, 90, 90);
}

QChar CommandGlyph(int32_t CommandId)
{
    static const std::map<int32_t, char> glyphs = {
        {2141, 'N'}, {2142, 'O'}, {2149, 'S'}, {2150, 'A'}, {2146, 'V'}, {2145, 'P'}, {2098, 'X'},
        {2096, 'C'}, {2109, 'V'}, {2102, 'D'}, {2111, '+'}, {2113, '-'}, {2088, '>'}, {2086, '<'},
        {2055, 'S'}, {2053, 'A'}, {2107, 'R'}, {2168, '?'}, {2131, 'x'},
    };
    auto it = glyphs.find(CommandId);
    return it != glyphs.end() ? QChar::fromLatin1(it->second) : QChar();
}

}  // namespace

QIcon MainIcon()
{
    return QIcon(QStringLiteral(":/mainform/MAINICON"));
}

QIcon ImageByIndex(int32_t Index)
{
    static std::map<int32_t, QIcon> images;
    if (images.empty()) {
        images[ImgGridPage] = GridPageImage();
        images[ImgGraphPage] = GraphPageImage();
    }
    auto it = images.find(Index);
    return it != images.end() ? it->second : QIcon();
}

QIcon CommandIcon(int32_t CommandId)
{
    const QChar glyph = CommandGlyph(CommandId);
    if (glyph.isNull()) return QIcon();
    QPixmap pixmap(26, 26);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(CommandColour(CommandId));
    p.drawRoundedRect(QRectF(2, 2, 22, 22), 5, 5);
    QFont font;
    font.setBold(true);
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(2, 2, 22, 22), Qt::AlignCenter, QString(glyph));
    return QIcon(pixmap);
}

}  // namespace kx
