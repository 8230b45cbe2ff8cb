#pragma once

// The program's font value: the ten properties that the settings file stores for a font, and the
// conversion to a QFont (which has no colour; painters take Color separately).

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

#include "core/ColorValues.h"

namespace kx {

// Pascal colour value (TColor, clBlack and clWhite in core/ColorValues.h).
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clSilver = 0xC0C0C0;
// System colours: 0x80000000 + the system colour index.
inline constexpr TColor clScrollBar = static_cast<TColor>(0x80000000u);
inline constexpr TColor clBackground = static_cast<TColor>(0x80000001u);
inline constexpr TColor clActiveCaption = static_cast<TColor>(0x80000002u);
inline constexpr TColor clInactiveCaption = static_cast<TColor>(0x80000003u);
inline constexpr TColor clMenu = static_cast<TColor>(0x80000004u);
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
inline constexpr TColor clWindowFrame = static_cast<TColor>(0x80000006u);
inline constexpr TColor clMenuText = static_cast<TColor>(0x80000007u);
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
inline constexpr TColor clCaptionText = static_cast<TColor>(0x80000009u);
inline constexpr TColor clActiveBorder = static_cast<TColor>(0x8000000Au);
inline constexpr TColor clInactiveBorder = static_cast<TColor>(0x8000000Bu);
inline constexpr TColor clAppWorkspace = static_cast<TColor>(0x8000000Cu);
inline constexpr TColor clHighlight = static_cast<TColor>(0x8000000Du);
inline constexpr TColor clHighlightText = static_cast<TColor>(0x8000000Eu);
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);
inline constexpr TColor clBtnShadow = static_cast<TColor>(0x80000010u);
inline constexpr TColor clGrayText = static_cast<TColor>(0x80000011u);
inline constexpr TColor clBtnText = static_cast<TColor>(0x80000012u);
inline constexpr TColor clInactiveCaptionText = static_cast<TColor>(0x80000013u);
inline constexpr TColor clBtnHighlight = static_cast<TColor>(0x80000014u);
inline constexpr TColor cl3DDkShadow = static_cast<TColor>(0x80000015u);
inline constexpr TColor cl3DLight = static_cast<TColor>(0x80000016u);
inline constexpr TColor clInfoText = static_cast<TColor>(0x80000017u);
inline constexpr TColor clInfoBk = static_cast<TColor>(0x80000018u);
inline constexpr TColor clHotLight = static_cast<TColor>(0x8000001Au);
inline constexpr TColor clGradientActiveCaption = static_cast<TColor>(0x8000001Bu);
inline constexpr TColor clGradientInactiveCaption = static_cast<TColor>(0x8000001Cu);
inline constexpr TColor clMenuHighlight = static_cast<TColor>(0x8000001Du);
inline constexpr TColor clMenuBar = static_cast<TColor>(0x8000001Eu);

// A plain colour 0x00BBGGRR as a QColor; a system colour is the application palette's colour of the
// matching role (clWindow the base colour, clBtnFace the button colour, clHighlight the highlight, ...; an
// index without a system colour of its own gives the window colour).
QColor TColorToQColor(TColor Color);
// The RGB of a QColor as 0x00BBGGRR.
TColor QColorToTColor(const QColor& Color);

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum class TFontPitch : int32_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };
enum class TFontQuality : int32_t {
    fqDefault = 0,
    fqDraft,
    fqProof,
    fqNonAntialiased,
    fqAntialiased,
    fqCleartype,
    fqCleartypeNatural
};

struct TKxFont {
    QString Name = QStringLiteral("Arial");
    int32_t Size = 11;            // points
    int32_t Height = -15;         // pixels; negative: character height without internal leading
    int32_t PixelsPerInch = 96;
    uint8_t Style = 0;            // TFontStyle bits
    TFontPitch Pitch = TFontPitch::fpVariable;
    TFontQuality Quality = TFontQuality::fqDefault;
    int32_t CharSet = 0;
    int32_t Orientation = 0;      // tenths of a degree
    TColor Color = clBlack;

    bool operator==(const TKxFont&) const = default;

    // Name, point size and style; pitch and quality become style hints.
    QFont ToQFont() const;
    // Name, point size and style of Font; the other properties are kept.
    void AssignQFont(const QFont& Font);
};

}  // namespace kx
