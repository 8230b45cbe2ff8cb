// share/registry/main.xcd of an office installation, from which the start-up probe reads the office's
// version text for the support e-mail. Whatever the file holds, the probe answers a UTF-8 text (empty when
// the file is not what it expects) and closes the file.

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/TextLineReader.h"
#include "fuzz/FuzzSupport.h"
#include "report/WordProcessorProbes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString programDir = [] {
        const QString root = QString::fromStdString(kx::fuzz::ScratchFolder()) + QStringLiteral("office/");
        QDir().mkpath(root + QStringLiteral("program"));
        QDir().mkpath(root + QStringLiteral("share/registry"));
        return root + QStringLiteral("program");
    }();
    kx::fuzz::WriteScratchFile("office/share/registry/main.xcd", data, size);

    kx::fuzz::FileHandleCheck handles;
    const std::string version = kx::ReadLibreOfficeVersion(programDir);
    if (!kx::IsValidUtf8(version)) {
        std::fprintf(stderr, "ReadLibreOfficeVersion: not UTF-8: %s\n", version.c_str());
        std::abort();
    }
    return 0;
}
