/*
 * Builds the message text of a failed module call and throws it as ModuleStatusError. CallText
 * supplies the common opening, ThrowModuleStatus appends the status in hexadecimal, and
 * ThrowModuleException appends the escaping exception's text under the status KXL_E_UNEXPECTED.
 */
#include "fitting/ModuleCall.h"

#include <cstdio>

namespace kx {

namespace {

// "The function library "<Module>" <what happened> <Export>[ for function <n>]"
std::string CallText(std::string_view Module, const char* Happened, const char* Export, int32_t FtnNum)
{
    std::string text = "The function library \"";
    text += Module;
    text += "\" ";
    text += Happened;
    text += ' ';
    text += Export;
    if (FtnNum != NoFtnNum) text += " for function " + std::to_string(FtnNum);
    return text;
}

}  // namespace

std::string StatusHex(int32_t Status)
{
    char buf[16];
    // The unsigned cast prints a negative status as its 32-bit pattern, so -1 gives FFFFFFFF; the
    // buffer holds the 8 digits and the terminator.
    std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(Status));
    return buf;
}

ModuleStatusError::ModuleStatusError(int32_t Status, const std::string& Text)
    : std::runtime_error(Text), FStatus(Status)
{
}

void ThrowModuleStatus(std::string_view Module, const char* Export, int32_t FtnNum, int32_t Status)
{
    throw ModuleStatusError(Status,
                            CallText(Module, "failed in", Export, FtnNum) + " (status " + StatusHex(Status) + ")");
}

void ThrowModuleException(std::string_view Module, const char* Export, int32_t FtnNum, const char* What)
{
    throw ModuleStatusError(KXL_E_UNEXPECTED, CallText(Module, "let an exception out of", Export, FtnNum) + ": " +
                                                  (What != nullptr ? What : "an exception of unknown type"));
}

}  // namespace kx
