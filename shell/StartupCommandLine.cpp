/*
 * Turns the command-line parameters into the start-up file name, and resolves a relative name
 * against the folder that RememberStartFolder stored earlier.
 */
#include "shell/StartupCommandLine.h"

#include <QDir>

namespace kx {

namespace {

QString StartFolder;

// Removes the characters up to the blank (U+0000..U+0020) at both ends.
QString TrimControlAndBlank(const QString& Text)
{
    qsizetype first = 0;
    qsizetype last = Text.size();
    while (first < last && Text.at(first).unicode() <= u' ') ++first;
    while (last > first && Text.at(last - 1).unicode() <= u' ') --last;
    // When every character is U+0020 or below, first meets last and an empty string comes back.
    return Text.sliced(first, last - first);
}

}  // namespace

std::optional<QString> StartupFileFromCommandLine(const QStringList& Params)
{
    if (Params.isEmpty()) return std::nullopt;
    if (Params.size() == 1) return Params.front();
    QString name;
    for (qsizetype i = 0; i + 1 < Params.size(); ++i) name += Params.at(i) + u' ';
    return TrimControlAndBlank(name);
}

void RememberStartFolder(const QString& Folder) { StartFolder = Folder; }

QString StartupFilePath(const QString& Name)
{
    if (Name.isEmpty() || StartFolder.isEmpty() || QDir::isAbsolutePath(Name)) return Name;
    // cleanPath folds "." and ".." segments: start folder /home/u with name ../d.dta gives
    // /home/d.dta.
    return QDir::cleanPath(QDir(StartFolder).absoluteFilePath(Name));
}

}  // namespace kx
