// The function set-up memory KxSelFtn.cfg, read as the program reads it: SelectFTN seeds the caller's
// variables from the file in the program's writable folder, runs the module's dialogue (here a module whose
// dialogue answers what it was handed) and stores the set-up back. The function number is that of the
// first section whose name is a number the module serves (1 when there is none), as a user would choose it.
//
// Beyond "no crash": every count the dialogue is handed lies within 0..126 (the module's arrays); and a
// second choice of the same function is handed what the first stored (the reals as the writer's text of
// them reads).

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/AnalysisState.h"
#include "core/ExtMath.h"
#include "core/NumberText.h"
#include "fitting/ModuleHost.h"
#include "fitting/SelectFtn.h"
#include "fuzz/FittingFilesFuzz.h"
#include "fuzz/FuzzSupport.h"

namespace {

using kx::Extended;
using kx::fuzz::Rewritten;
using kx::fuzz::SameBits;

constexpr int32_t FirstServed = 1;
constexpr int32_t LastServed = 1000;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "KxSelFtn.cfg: %s\n", what);
    std::abort();
}

bool InRange(int32_t n) { return n >= 0 && n <= KXL_NVALS; }

// What the dialogue was handed last: the counts, options, constants and limits that the file stores.
struct Stored {
    int32_t NFVS = 0, NTerms = 0, NKonsts = 0, MF_NFVS = 0, MF_NKonsts = 0, MF_NTerms = 0;
    std::array<int32_t, KXL_NVALS> FVS{};
    std::array<Extended, KXL_NVALS> K{}, PLL{}, PUL{};
    kxl_bool Constrain = 0;
};
Stored handed;

// The module's dialogue: checks the counts it is handed, notes what it was handed and answers it unchanged.
int32_t Dialogue(int32_t, int32_t, int32_t* NFVS, int32_t* NTerms, int32_t* NKonsts, int32_t* FVS, int32_t*,
                 kxl_ext* K, kxl_wstr*, kxl_wstr*, kxl_ext* PLL, kxl_ext* PUL, int32_t* MF_NFVS, int32_t* MF_NKonsts,
                 int32_t* MF_NTerms, int32_t*, kxl_bool* Constrain)
{
    if (!InRange(*NFVS) || !InRange(*NTerms) || !InRange(*NKonsts) || !InRange(*MF_NFVS) || !InRange(*MF_NKonsts)
        || !InRange(*MF_NTerms))
        Fail("the dialogue was handed a count outside 0..126");
    if (*Constrain != 0 && *Constrain != 1) Fail("the dialogue was handed a Boolean that is neither 0 nor 1");
    handed.NFVS = *NFVS, handed.NTerms = *NTerms, handed.NKonsts = *NKonsts;
    handed.MF_NFVS = *MF_NFVS, handed.MF_NKonsts = *MF_NKonsts, handed.MF_NTerms = *MF_NTerms;
    std::copy(FVS, FVS + KXL_NVALS, handed.FVS.begin());
    std::copy(K, K + KXL_NVALS, handed.K.begin());
    std::copy(PLL, PLL + KXL_NVALS, handed.PLL.begin());
    std::copy(PUL, PUL + KXL_NVALS, handed.PUL.begin());
    handed.Constrain = *Constrain;
    return KXL_S_OK;
}

// The second dialogue must be handed what the first answered, as far as the file stores it.
void CheckSeeded(const Stored& answered, const Stored& seeded)
{
    if (seeded.NFVS != answered.NFVS || seeded.NTerms != answered.NTerms || seeded.NKonsts != answered.NKonsts
        || seeded.MF_NFVS != answered.MF_NFVS || seeded.MF_NKonsts != answered.MF_NKonsts
        || seeded.MF_NTerms != answered.MF_NTerms || seeded.FVS != answered.FVS
        || seeded.Constrain != answered.Constrain)
        Fail("a count, an option or the constraint flag did not come back as stored");
    for (int32_t i = 0; i < answered.NKonsts; ++i)
        if (!SameBits(seeded.K[i], Rewritten(answered.K[i]))) Fail("a constant did not come back as stored");
    for (int32_t i = 0; i < answered.NTerms; ++i)
        if (!SameBits(seeded.PLL[i], Rewritten(answered.PLL[i]))
            || !SameBits(seeded.PUL[i], Rewritten(answered.PUL[i])))
            Fail("a parameter limit did not come back as stored");
}

// The caller's variables, as the set-up record holds them before a choice.
struct Args {
    int32_t NFVS = 0, NTerms = 3, NKonsts = 1, NIV = 1;
    int32_t MF_NFVS = 0, MF_NKonsts = 0, MF_NTerms = 0, MF_NIV = 0;
    std::array<int32_t, KXL_NVALS> FVS{};
    std::array<Extended, KXL_NVALS> K{}, PLL{}, PUL{};
    std::array<kxl_wstr, KXL_NNAMES> PNames{}, KNames{};
    kxl_bool Constrain = 0;

    void Select(int32_t FtnNum)
    {
        kx::SelectFTN(FtnNum, 2, NFVS, NTerms, NKonsts, FVS, NIV, K, PNames, KNames, PLL, PUL, MF_NFVS, MF_NKonsts,
                      MF_NTerms, MF_NIV, Constrain);
    }
};

// The first section "[n]" of the text with n a served number, or FirstServed. Read off the text itself, so
// that the settings class is not asked before SelectFTN asks it.
int32_t ChosenFunction(const std::string& text)
{
    std::size_t at = 0;
    while ((at = text.find('[', at)) != std::string::npos) {
        ++at;
        int32_t n = 0;
        const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), n);
        if (ec == std::errc() && end < text.data() + text.size() && *end == ']' && n >= FirstServed
            && n <= LastServed)
            return n;
    }
    return FirstServed;
}

}  // namespace

// Every store of the file allocates the 64 KB buffer of the atomic writer; with the default quarantine of
// 256 MB each comes from fresh pages, which halves the executions per second. 16 MB still holds the blocks
// of many inputs.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("KURVEX_CONFIG_DIR", kx::fuzz::ScratchFolder().c_str(), 1);
    kx::InitExtMath();
    kx::StartupAnalysisState();
    auto item = std::make_unique<kx::TkxlFtnModulesItem>();
    item->FileName = "/fuzz/dialogue.kxl";
    item->FtnFirstNum = FirstServed;
    item->FtnLastNum = LastServed;
    item->EntrySelectFTN = Dialogue;
    if (!kx::FtnModules.Add(item)) Fail("the module was not taken in");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kx::fuzz::FuzzHostUi ui;
    const kx::fuzz::FileHandleCheck files;
    const std::string file = kx::fuzz::WriteScratchFile(kx::KxSelFtnFileName, data, size);
    if (file != kx::SelFtnFilePath()) Fail("the scratch file is not the one SelectFTN reads");
    const int32_t number = ChosenFunction(std::string(reinterpret_cast<const char*>(data), size));
    kx::GlobalVars.LibError = 0;

    Args first;
    first.Select(number);
    const Stored answered = handed;
    Args second;
    second.Select(number);
    CheckSeeded(answered, handed);
    return 0;
}
