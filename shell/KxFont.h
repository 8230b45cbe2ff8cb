#pragma once

// The program's font value: the ten properties that the settings file stores for a font, and the
// conversion to a QFont (which has no colour; painters take Color separately).

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

namespace kx {

// Pascal colour value: 0x00BBGGRR, or a system colour 0x800000nn.
using TColor = int32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
inline constexpr TColor cl3DLight = static_cast<TColor>(0x80000016u);

// A plain colour 0x00BBGGRR as a QColor; a system colour is looked up in the application's palette
// (clWindow: the base colour, cl3DLight: the light colour).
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
