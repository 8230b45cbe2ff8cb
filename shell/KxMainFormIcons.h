#pragma once

// The images of the main window: the window icon and a small registry of images by index, drawn once when
// first asked for. Tab images: 37 for grid and text pages, 19 for graph pages.

#include <QIcon>

#include <cstdint>

namespace kx {

inline constexpr int32_t ImgGraphPage = 19;
inline constexpr int32_t ImgGridPage = 37;
inline constexpr int32_t ImgNone = -1;

// The program's window icon (resource "MAINICON").
QIcon MainIcon();
// The image of that index; a null icon for an index without an image.
QIcon ImageByIndex(int32_t Index);
// The icon of a command: a small glyph in a colour of its menu.
QIcon CommandIcon(int32_t CommandId);

}  // namespace kx
