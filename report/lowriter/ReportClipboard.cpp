/*
 * Turns the clipboard's contents into what a report pastes: an image as PNG bytes, or text whose
 * CR LF row ends become LF.
 */
#include "report/lowriter/ReportClipboard.h"

#include "report/lowriter/WriterPlans.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>

namespace kx::lowriter {

QByteArray ClipboardPng(const QClipboard& clipboard)
{
    const QImage image = clipboard.image();
    QByteArray png;
    if (image.isNull()) return png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString ClipboardTableText(const QClipboard& clipboard)
{
    // The text goes through std::string as UTF-8 both ways.
    return QString::fromStdString(LfLineEnds(clipboard.text().toStdString()));
}

}  // namespace kx::lowriter
