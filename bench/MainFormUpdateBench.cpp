// The main window's menu update as a page asks for it (2294, post-and-process), with ten recent files on
// local disk against an empty recent-files list, in the same run on the offscreen platform. The update
// ends by dropping the entries whose files are gone, so the ratio of the two times is the cost of asking
// the file system about ten names.

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

#include <benchmark/benchmark.h>

#include "core/AnalysisState.h"
#include "core/WindowMessages.h"
#include "shell/KxMainForm.h"
#include "shell/KxMessages.h"

namespace {

void BM_UpdateMenuRoundTrip(benchmark::State& state)
{
    kx::StartupAnalysisState();
    QTemporaryDir dir;
    {
        kx::TKxMainForm form{kx::TMainFormHooks{}};
        for (int64_t i = 0; i < state.range(0); ++i) {
            const QString name = dir.filePath(QStringLiteral("Run%1.dta").arg(i));
            QFile file(name);
            if (!file.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write a data file");
            form.dfsMRUFileList1->AddItem(name);
        }
        for (auto _ : state) kx::PostKxMsgAndProcess(&form, kx::QVRM_UPDATEMENU, 0, 0);
        if (form.dfsMRUFileList1->Count() != state.range(0)) state.SkipWithError("an entry was dropped");
    }
    kx::ShutdownAnalysisState();
}
BENCHMARK(BM_UpdateMenuRoundTrip)->Arg(0)->Arg(10);

}  // namespace
