#pragma once

// One call of a module export, as every caller in the host makes it: the host's floating-point control
// state is kept, no exception of any type comes back out of the module, and a failure becomes a
// ModuleStatusError whose text names the module, the export and the function number.

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "modules/kxl_abi.h"

namespace kx {

// A module export answered a negative status, or an exception of any type left it (counted as the status
// KXL_E_UNEXPECTED, the answer of a module whose own error handling failed).
class ModuleStatusError : public std::runtime_error {
public:
    ModuleStatusError(int32_t Status, const std::string& Text);
    int32_t Status() const { return FStatus; }

private:
    int32_t FStatus;
};

// A status as 8 upper-case hexadecimal digits ("8000FFFF").
std::string StatusHex(int32_t Status);

// The FtnNum of the exports that serve no function (the identity exports, InitCBFuncs).
inline constexpr int32_t NoFtnNum = std::numeric_limits<int32_t>::min();

// The texts of a failed call: Module is the module's description (its file when it has none).
//   status:    The function library "<Module>" failed in <Export> for function <n> (status 8000FFFF)
//   exception: The function library "<Module>" let an exception out of <Export> for function <n>: <text>
// (" for function <n>" only where the export serves one).
[[noreturn]] void ThrowModuleStatus(std::string_view Module, const char* Export, int32_t FtnNum, int32_t Status);
[[noreturn]] void ThrowModuleException(std::string_view Module, const char* Export, int32_t FtnNum,
                                       const char* What);

// Keeps the host's floating-point control state across a module call: the x87 control word and the
// control bits of MXCSR (exception masks, rounding, flush-to-zero, denormals-are-zero) are read before the
// call and written back after it only when the module changed them. The exception flags are left alone:
// they are the module's concern (kxl_abi.h).
class FpControlGuard {
public:
    FpControlGuard() noexcept : FControlWord(ReadControlWord()), FMxcsr(ReadMxcsr()) {}
    ~FpControlGuard()
    {
        if (ReadControlWord() != FControlWord) WriteControlWord(FControlWord);
        const uint32_t now = ReadMxcsr();
        if (((now ^ FMxcsr) & ~MxcsrFlags) != 0) WriteMxcsr((now & MxcsrFlags) | (FMxcsr & ~MxcsrFlags));
    }
    FpControlGuard(const FpControlGuard&) = delete;
    FpControlGuard& operator=(const FpControlGuard&) = delete;

private:
    static constexpr uint32_t MxcsrFlags = 0x3F;

    // The memory clobbers keep the reads and writes in their places around the call.
    static uint16_t ReadControlWord() noexcept
    {
        uint16_t cw;
        __asm__ __volatile__("fnstcw %0" : "=m"(cw) : : "memory");
        return cw;
    }
    static void WriteControlWord(uint16_t cw) noexcept { __asm__ __volatile__("fldcw %0" : : "m"(cw) : "memory"); }
    static uint32_t ReadMxcsr() noexcept
    {
        uint32_t mxcsr;
        __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr) : : "memory");
        return mxcsr;
    }
    static void WriteMxcsr(uint32_t mxcsr) noexcept { __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr) : "memory"); }

    uint16_t FControlWord;
    uint32_t FMxcsr;
};

// Calls Entry(Args...), an export of the module named Module, for function FtnNum (NoFtnNum for the exports
// that serve none), and answers its status; a negative status or an escaping exception throws
// ModuleStatusError.
template <class Fn, class... A>
int32_t CallModuleExport(std::string_view Module, const char* Export, int32_t FtnNum, Fn Entry, A... Args)
{
    int32_t status = 0;
    {
        FpControlGuard fp;
        try {
            status = Entry(Args...);
        } catch (const std::exception& e) {
            ThrowModuleException(Module, Export, FtnNum, e.what());
        } catch (...) {
            ThrowModuleException(Module, Export, FtnNum, nullptr);
        }
    }
    if (status < 0) ThrowModuleStatus(Module, Export, FtnNum, status);
    return status;
}

}  // namespace kx
