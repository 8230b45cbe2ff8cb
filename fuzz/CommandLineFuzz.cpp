// The start-up command line: the bytes are split at NUL characters into parameters (as the system hands
// them over) and decoded as the program decodes its arguments. The file name chosen must be the rule's:
// none without parameters, a single parameter as it stands, else a part of the parameters but the
// last, joined by blanks, without characters up to the blank at either end.

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include "shell/StartupCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList params;
    if (size > 0) {
        const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        for (const QByteArray& part : bytes.split('\0'))
            params.append(QString::fromLocal8Bit(part));
    }
    const std::optional<QString> name = kx::StartupFileFromCommandLine(params);
    if (params.isEmpty()) {
        if (name) std::abort();
        return 0;
    }
    if (!name) std::abort();
    if (params.size() == 1) {
        if (*name != params.front()) std::abort();
        return 0;
    }
    // Two or more: the parameters but the last, joined by blanks, with nothing up to the blank at either end.
    const QString joined = params.sliced(0, params.size() - 1).join(u' ');
    const bool trimmed = name->isEmpty() || (name->front().unicode() > u' ' && name->back().unicode() > u' ');
    if (!trimmed || !joined.contains(*name)) {
        std::fprintf(stderr, "StartupFileFromCommandLine: \"%s\" of \"%s\"\n", qUtf8Printable(*name),
                     qUtf8Printable(joined));
        std::abort();
    }
    return 0;
}
