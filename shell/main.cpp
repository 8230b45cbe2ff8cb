#include <QApplication>

#include <clocale>

#include "core/AnalysisState.h"
#include "core/ExtMath.h"
#include "fitting/ModuleHost.h"
#include "shell/KxMainForm.h"

namespace {

// The analysis state and the function-library modules live from before the main window until after it.
class AnalysisSession {
public:
    AnalysisSession()
    {
        kx::InitExtMath();
        kx::StartupAnalysisState();
        kx::StartupModuleHost();
    }
    ~AnalysisSession()
    {
        kx::ShutdownModuleHost();  // modules first: their finalisation still calls the host
        kx::ShutdownAnalysisState();
    }
    AnalysisSession(const AnalysisSession&) = delete;
    AnalysisSession& operator=(const AnalysisSession&) = delete;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Number text never follows the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    AnalysisSession session;
    kx::TKxMainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}
