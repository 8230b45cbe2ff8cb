/*
 * Provides a combo box of named colours followed by one "Custom" entry whose colour can be
 * replaced, and a framed panel that paints a colour with an optional caption and emits clicked on
 * left clicks. Each combo entry carries its colour as item data, a 32-bit value widened to
 * qulonglong. Selected, Select and SetCustom read and write that data, never the item text.
 * FCustomIndex, taken in the constructor as the count after the named entries, marks the custom
 * entry.
 */
#include "shell/ColorBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace kx {

namespace {

QIcon Swatch(TColor Color)
{
    // The 1-pixel pen's rectangle from 0 to 15 outlines the outermost pixels of the 16x16 fill.
    QPixmap pixmap(16, 16);
    pixmap.fill(TColorToQColor(Color));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

QVariant Value(TColor Color)
{
    // Passing through uint32_t keeps the colour's bits exactly. Selected and Select undo the same
    // two casts.
    return QVariant::fromValue(static_cast<qulonglong>(static_cast<uint32_t>(Color)));
}

}  // namespace

const std::vector<std::pair<TColor, const char*>>& TColorBox::NamedColors()
{
    // Built once, at the first call. Its order is the order of the box's entries.
    static const std::vector<std::pair<TColor, const char*>> colors = {
        {0x000000, "Black"},       {0x000080, "Maroon"},   {0x008000, "Green"},    {0x008080, "Olive"},
        {0x800000, "Navy"},        {0x800080, "Purple"},   {0x808000, "Teal"},     {0x808080, "Grey"},
        {0xC0C0C0, "Silver"},      {0x0000FF, "Red"},      {0x00FF00, "Lime"},     {0x00FFFF, "Yellow"},
        {0xFF0000, "Blue"},        {0xFF00FF, "Fuchsia"},  {0xFFFF00, "Aqua"},     {0xFFFFFF, "White"},
        {0xC0DCC0, "Money Green"}, {0xF0CAA6, "Sky Blue"}, {0xF0FBFF, "Cream"},    {0xA4A0A0, "Medium Grey"},
    };
    return colors;
}

TColorBox::TColorBox(QWidget* Parent) : QComboBox(Parent)
{
    for (const auto& [color, name] : NamedColors()) addItem(Swatch(color), QString::fromLatin1(name), Value(color));
    FCustomIndex = count();
    addItem(Swatch(clBlack), QStringLiteral("Custom"), Value(clBlack));
    // QComboBox::activated fires on the user's choices only, so Select and setCurrentIndex do not
    // emit ColorChosen.
    connect(this, &QComboBox::activated, this, [this](int) { emit ColorChosen(Selected()); });
}

TColor TColorBox::Selected() const
{
    // With no current item (index -1), the custom entry's colour is returned.
    const int index = currentIndex() < 0 ? FCustomIndex : currentIndex();
    return static_cast<TColor>(static_cast<uint32_t>(itemData(index).toULongLong()));
}

void TColorBox::SetCustom(TColor Color)
{
    setItemData(FCustomIndex, Value(Color));
    setItemIcon(FCustomIndex, Swatch(Color));
}

void TColorBox::Select(TColor Color)
{
    // Only the named entries are searched, and the first match wins. A colour that matches none
    // replaces the custom entry's colour and selects it.
    for (int i = 0; i < FCustomIndex; ++i)
        if (static_cast<TColor>(static_cast<uint32_t>(itemData(i).toULongLong())) == Color) {
            setCurrentIndex(i);
            return;
        }
    SetCustom(Color);
    setCurrentIndex(FCustomIndex);
}

TColorPanel::TColorPanel(QWidget* Parent, const QString& Caption) : QFrame(Parent), FCaption(Caption)
{
    setFrameShape(QFrame::Box);
    setMinimumSize(24, 20);
    setCursor(Qt::PointingHandCursor);
}

void TColorPanel::SetColor(TColor Color)
{
    FColor = Color;
    update();
}

void TColorPanel::paintEvent(QPaintEvent* Event)
{
    {
        // The painter ends with this block, before QFrame::paintEvent opens its own to draw the
        // box over the fill.
        QPainter painter(this);
        const QColor color = isEnabled() ? TColorToQColor(FColor) : palette().color(QPalette::Disabled, QPalette::Window);
        painter.fillRect(contentsRect(), color);
        if (!FCaption.isEmpty()) {
            // White text on a dark fill (lightness under 128), black otherwise.
            painter.setPen(color.lightness() < 128 ? Qt::white : Qt::black);
            painter.drawText(contentsRect(), Qt::AlignCenter, FCaption);
        }
    }
    QFrame::paintEvent(Event);
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* Event)
{
    // A press that is dragged off the panel and released outside it emits nothing. The base
    // handler runs in every case.
    if (Event->button() == Qt::LeftButton && isEnabled() && rect().contains(Event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(Event);
}

}  // namespace kx
