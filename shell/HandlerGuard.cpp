#include "shell/HandlerGuard.h"

#include <exception>

#include "core/AnalysisState.h"
#include "shell/KxApplication.h"
#include "shell/MessageBoxes.h"

namespace kx {

bool GuardHandler(const std::function<void()>& Handler)
{
    std::exception_ptr error;
    try {
        Handler();
        return true;
    } catch (...) {
        error = std::current_exception();
    }
    // The box is shown outside the catch block: a box runs its own event loop.
    GlobalVars.LibError = 0;
    qvrErrorMsg(ExceptionText(error));
    return false;
}

}  // namespace kx
