/*
 * Keeps one process-wide responder set, created on first use; Beep calls its beep responder when
 * one is set.
 */
#include "shell/Responders.h"

#include <QApplication>

namespace kx {

ShellResponders& Responders()
{
    static ShellResponders responders;
    return responders;
}

void Beep()
{
    if (Responders().Beep) {
        Responders().Beep();
        return;
    }
    // With no beep responder set, the real system beep sounds.
    QApplication::beep();
}

}  // namespace kx
