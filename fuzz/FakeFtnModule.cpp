/*
 * Puts a function library made of functions in this file into the module list. FakeLoader hands
 * out the address of FakeHandle as the opened library and resolves the six exported names to the
 * local functions, each of which writes its answer and returns KXL_S_OK. LoadFakeFtnModule
 * installs that loader only around BindFtnModule and then rebuilds the function lists.
 */
#include "fuzz/FakeFtnModule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fitting/ModuleHost.h"
#include "fuzz/FuzzSupport.h"
#include "modules/kxl_abi.h"

namespace kx::fuzz {

namespace {

constexpr int32_t FirstNum = 1;
constexpr int32_t LastNum = 30;

kxl_wstr Text(const std::u16string& s) { return kxl_wstr_alloc(s.data(), static_cast<uint32_t>(s.size())); }

int32_t LibType(kxl_wstr* out)
{
    *out = Text(u"KXFTNLIB");
    return KXL_S_OK;
}
int32_t LibNumber(int32_t* out)
{
    *out = 99;
    return KXL_S_OK;
}
int32_t FtnFirstNum(int32_t* out)
{
    *out = FirstNum;
    return KXL_S_OK;
}
int32_t FtnLastNum(int32_t* out)
{
    *out = LastNum;
    return KXL_S_OK;
}
int32_t FtnName(int32_t FtnNum, kxl_wstr* out)
{
    const std::string name = "F" + std::to_string(FtnNum);
    *out = FtnNum >= FirstNum && FtnNum <= LastNum ? Text(std::u16string(name.begin(), name.end())) : nullptr;
    return KXL_S_OK;
}
int32_t FtnIsLinear(int32_t FtnNum, kxl_bool* out)
{
    *out = FtnNum % 2 == 0 ? 1 : 0;
    return KXL_S_OK;
}

// Only its address matters: Open returns it as the library handle, and LoadFakeFtnModule passes
// the same address to BindFtnModule.
char FakeHandle;

class FakeLoader final : public ModuleLoader {
public:
    void* Open(const std::string&) override { return &FakeHandle; }
    void* Symbol(void*, const char* Name) override
    {
        struct Export {
            const char* name;
            void* address;
        };
        static const Export exports[] = {
            {"KxLib_Type", reinterpret_cast<void*>(&LibType)},
            {"KxLib_Number", reinterpret_cast<void*>(&LibNumber)},
            {"kxl_FtnFirstNum", reinterpret_cast<void*>(&FtnFirstNum)},
            {"kxl_FtnLastNum", reinterpret_cast<void*>(&FtnLastNum)},
            {"kxl_FtnName", reinterpret_cast<void*>(&FtnName)},
            {"kxl_FtnIsLinear", reinterpret_cast<void*>(&FtnIsLinear)},
        };
        // This is a linear search by exact name, and any name not in the table resolves to
        // nullptr.
        for (const Export& e : exports)
            if (std::strcmp(e.name, Name) == 0) return e.address;
        return nullptr;
    }
    void Close(void*) override {}
};

}  // namespace

void LoadFakeFtnModule()
{
    static FakeLoader loader;
    FuzzHostUi ui;
    // The loader is set only for the bind and cleared right after it, so no later module load
    // resolves through it.
    SetModuleLoader(&loader);
    std::string reason;
    const bool bound = BindFtnModule(&FakeHandle, "fake.kxl", &reason);
    SetModuleLoader(nullptr);
    if (!bound) {
        std::fprintf(stderr, "kx fuzz: the stand-in function library was refused: %s\n", reason.c_str());
        std::abort();
    }
    // The rebuild runs after a successful bind, so the lists take in F1..F30.
    RebuildFtnLists();
}

}  // namespace kx::fuzz
