#include "shell/KxFont.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "shell/AppGlobals.h"

namespace kx {

namespace {

constexpr uint32_t SystemColorFlag = 0x80000000u;

struct SystemColorRole {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
    int Lighter = 100;  // QColor::lighter factor for a shade of the role's colour (100: the colour itself)
};

// The palette colour of each system colour index 0 .. 30. The shades of a raised edge, from the outside in:
// the highlight edge (Light) and the light 3-D edge (Midlight) on the lit side, the shadow (Dark) and the
// dark shadow (Shadow) on the other. A title bar's gradient runs from its caption colour to a lighter one.
constexpr SystemColorRole SystemColorRoles[] = {
    {QPalette::Active, QPalette::Button},               // clScrollBar
    {QPalette::Active, QPalette::Dark},                 // clBackground (the desktop)
    {QPalette::Active, QPalette::Highlight},            // clActiveCaption
    {QPalette::Inactive, QPalette::Highlight},          // clInactiveCaption
    {QPalette::Active, QPalette::Window},               // clMenu
    {QPalette::Active, QPalette::Base},                 // clWindow
    {QPalette::Active, QPalette::WindowText},           // clWindowFrame
    {QPalette::Active, QPalette::WindowText},           // clMenuText
    {QPalette::Active, QPalette::Text},                 // clWindowText
    {QPalette::Active, QPalette::HighlightedText},      // clCaptionText
    {QPalette::Active, QPalette::Window},               // clActiveBorder
    {QPalette::Inactive, QPalette::Window},             // clInactiveBorder
    {QPalette::Active, QPalette::Mid},                  // clAppWorkspace
    {QPalette::Active, QPalette::Highlight},            // clHighlight
    {QPalette::Active, QPalette::HighlightedText},      // clHighlightText
    {QPalette::Active, QPalette::Button},               // clBtnFace
    {QPalette::Active, QPalette::Dark},                 // clBtnShadow
    {QPalette::Disabled, QPalette::Text},               // clGrayText
    {QPalette::Active, QPalette::ButtonText},           // clBtnText
    {QPalette::Inactive, QPalette::HighlightedText},    // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},                // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},               // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},             // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},          // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},          // clInfoBk
    {QPalette::Active, QPalette::Window},               // index 25 has no colour of its own
    {QPalette::Active, QPalette::Link},                 // clHotLight
    {QPalette::Active, QPalette::Highlight, 125},       // clGradientActiveCaption
    {QPalette::Inactive, QPalette::Highlight, 125},     // clGradientInactiveCaption
    {QPalette::Active, QPalette::Highlight},            // clMenuHighlight
    {QPalette::Active, QPalette::Window},               // clMenuBar
};

}  // namespace

QColor TColorToQColor(TColor Color)
{
    const auto value = static_cast<uint32_t>(Color);
    if ((value & 0xFF000000u) == SystemColorFlag) {
        const QPalette palette = QApplication::palette();
        const uint32_t index = value & 0xFFu;
        if (index >= std::size(SystemColorRoles)) return palette.color(QPalette::Active, QPalette::Window);
        const SystemColorRole& role = SystemColorRoles[index];
        const QColor color = palette.color(role.Group, role.Role);
        return role.Lighter == 100 ? color : color.lighter(role.Lighter);
    }
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

TColor QColorToTColor(const QColor& Color)
{
    const QColor rgb = Color.toRgb();
    return static_cast<TColor>(static_cast<uint32_t>(rgb.red()) | static_cast<uint32_t>(rgb.green()) << 8 |
                               static_cast<uint32_t>(rgb.blue()) << 16);
}

QFont TKxFont::ToQFont() const
{
    QFont font(Name);
    if (Size > 0)
        font.setPointSize(Size);
    else if (Height != 0)
        font.setPixelSize(static_cast<int>(std::min<int64_t>(std::abs(int64_t{Height}), INT32_MAX)));
    font.setBold((Style & fsBold) != 0);
    font.setItalic((Style & fsItalic) != 0);
    font.setUnderline((Style & fsUnderline) != 0);
    font.setStrikeOut((Style & fsStrikeOut) != 0);

    QFont::StyleStrategy strategy = QFont::PreferDefault;
    switch (Quality) {
    case TFontQuality::fqNonAntialiased:
    case TFontQuality::fqDraft: strategy = QFont::NoAntialias; break;
    case TFontQuality::fqAntialiased:
    case TFontQuality::fqCleartype:
    case TFontQuality::fqCleartypeNatural: strategy = QFont::PreferAntialias; break;
    case TFontQuality::fqDefault:
    case TFontQuality::fqProof: break;
    }
    font.setStyleHint(Pitch == TFontPitch::fpFixed ? QFont::TypeWriter : QFont::AnyStyle, strategy);
    font.setFixedPitch(Pitch == TFontPitch::fpFixed);
    return font;
}

void TKxFont::AssignQFont(const QFont& Font)
{
    Name = Font.family();
    if (Font.pointSize() > 0)
        Size = Font.pointSize();
    else if (Font.pixelSize() > 0 && PixelsPerInch > 0)
        Size = static_cast<int32_t>(std::nearbyint(Font.pixelSize() * 72.0 / PixelsPerInch));
    // Height follows the size, as it does when a font's size is set.
    Height = FontHeightForSize(Size, PixelsPerInch);
    uint8_t style = 0;
    if (Font.bold()) style |= fsBold;
    if (Font.italic()) style |= fsItalic;
    if (Font.underline()) style |= fsUnderline;
    if (Font.strikeOut()) style |= fsStrikeOut;
    Style = style;
}

}  // namespace kx
