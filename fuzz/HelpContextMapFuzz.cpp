// context.map of a help folder (lines "context=page"), as the help handler reads it to open a topic. The
// help folder holds index.html, two pages (one in a sub-folder), a link to a page outside the folder and a
// file outside it. For every context the map names (and two it does not), the topic opened must be
// index.html or a regular file inside the folder, whatever the map says.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "shell/HelpSupport.h"

namespace {

// The help folder, made once: <scratch>/help/ with the book "gref/".
QString HelpFolder()
{
    static const QString folder = [] {
        const QString help = QString::fromStdString(kx::fuzz::ScratchFolder()) + QStringLiteral("help/");
        QDir().mkpath(help + QStringLiteral("gref/sub"));
        for (const char* name : {"gref/index.html", "gref/page.html", "gref/sub/p.html", "outside.html"}) {
            QFile f(help + QLatin1String(name));
            if (!f.open(QIODevice::WriteOnly)) std::abort();
        }
        if (::symlink("../outside.html", QFile::encodeName(help + QStringLiteral("gref/link.html")).constData()) != 0)
            std::abort();
        return help;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = HelpFolder();
    const QByteArray map(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    kx::fuzz::WriteScratchFile("help/gref/context.map", data, size);

    QList<int32_t> contexts{0, -1};
    for (const QByteArray& line : map.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        bool ok = false;
        const int32_t context = eq < 0 ? 0 : QString::fromUtf8(line.left(eq)).trimmed().toInt(&ok);
        if (ok && contexts.size() < 16) contexts.append(context);
    }
    const QString book = QDir(folder + QStringLiteral("gref")).canonicalPath() + u'/';
    kx::fuzz::FileHandleCheck handles;
    for (const int32_t context : contexts) {
        for (const bool contents : {false, true}) {
            const QString path = kx::HelpTopicPath(folder, QStringLiteral("gref.chm"), context, contents);
            const QString resolved = QFileInfo(path).canonicalFilePath();
            const bool index = path == folder + QStringLiteral("gref/index.html");
            if (!index && (contents || !resolved.startsWith(book) || !QFileInfo(resolved).isFile())) {
                std::fprintf(stderr, "HelpTopicPath: context %d opens \"%s\"\n", context, qUtf8Printable(path));
                std::abort();
            }
        }
    }
    return 0;
}
