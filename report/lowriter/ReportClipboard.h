// What a report takes from the clipboard that a page filled: a graph as PNG bytes, a grid as text with LF
// row ends (the grids put CR LF there; the office would keep the CR in each row's last cell).
#pragma once

#include <QByteArray>
#include <QString>

class QClipboard;

namespace kx::lowriter {

// The clipboard's image as PNG bytes; empty when it holds no image.
QByteArray ClipboardPng(const QClipboard& clipboard);
// The clipboard's text with every CR LF turned into LF.
QString ClipboardTableText(const QClipboard& clipboard);

}  // namespace kx::lowriter
