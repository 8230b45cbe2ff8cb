#pragma once

// Colour values as the settings and the drawing code keep them: 0x00BBGGRR, or a system colour
// 0x80000000 + index. Shared by the Qt shell and the Qt-free plot vocabulary, so that both name the same
// constants.

#include <cstdint>

namespace kx {

using TColor = int32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

}  // namespace kx
