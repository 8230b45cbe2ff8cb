#pragma once

// The images of the program: the program icon, the images of the commands and the image list by index, all
// from the desktop's icon theme. Image indices: 37 for grid and text pages, 19 for graph pages; the print
// page's tool bar uses 16, 26 and 38 to 44.

#include <QIcon>
#include <QString>

#include <cstdint>

namespace kx {

inline constexpr int32_t ImgGraphPage = 19;
inline constexpr int32_t ImgGridPage = 37;
inline constexpr int32_t ImgNone = -1;

// The icon theme of the run: the desktop's theme, or Breeze (falling back to Adwaita) when the session names
// none, as in a bare X session, under Xvfb or offscreen. Breeze is the fallback under a desktop theme, so
// that the commands without a standard icon name still find their pictures. The first call decides; later
// calls do nothing. Every function below calls it.
void SetupIconTheme();

// The program's icon (resource "MAINICON"): the window icon and the about box's picture.
QIcon MainIcon();
// The image of that index; a null icon for an index without an image.
QIcon ImageByIndex(int32_t Index);
// The image of a command; a null icon for a command without an image.
QIcon CommandIcon(int32_t CommandId);
// The theme's name of a command's image; empty for a command without an image.
QString CommandIconName(int32_t CommandId);

}  // namespace kx
