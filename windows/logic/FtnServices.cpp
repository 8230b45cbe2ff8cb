/*
 * Gives the program's FtnServices implementation, which forwards each call to the fitting
 * routines, and a replaceable pointer to the services in use. SelectFTN works on a copy of the
 * set-up. Its name arrays are turned into wide strings for the call and back into UTF-8
 * afterwards, and the copy replaces the caller's set-up once the call returns. Services() reads
 * the current pointer, and SetFtnServices swaps it.
 */
#include "windows/logic/FtnServices.h"

#include <span>

#include "core/WideText.h"
#include "fitting/FtnHelp.h"
#include "fitting/SelectFtn.h"

namespace kx {

namespace {

// 128 wide strings owned for the duration of one module call.
class WideNames {
public:
    // Each UTF-8 name becomes a wide string owned here; the destructor frees all of them, so they
    // live only for one module call.
    explicit WideNames(const std::array<std::string, KXL_NNAMES>& Names)
    {
        for (std::size_t i = 0; i < Names.size(); ++i) FNames[i] = WstrFromUtf8(Names[i]);
    }
    ~WideNames()
    {
        for (kxl_wstr& name : FNames) FreeWstr(name);
    }
    WideNames(const WideNames&) = delete;
    WideNames& operator=(const WideNames&) = delete;

    // The span views the owned array itself, so CopyTo reads whatever the array holds after the
    // call.
    std::span<kxl_wstr, KXL_NNAMES> Span() { return FNames; }
    void CopyTo(std::array<std::string, KXL_NNAMES>& Names) const
    {
        for (std::size_t i = 0; i < Names.size(); ++i) Names[i] = WstrToUtf8(FNames[i]);
    }

private:
    std::array<kxl_wstr, KXL_NNAMES> FNames{};
};

class ProgramFtnServices final : public FtnServices {
public:
    bool SelectFTN(int32_t FtnNum, int32_t NC, TFtnSetup& Setup) override
    {
        TFtnSetup s = Setup;
        WideNames pNames(s.PNames);
        WideNames kNames(s.KNames);
        // The flag crosses as kxl_bool 1 or 0 and comes back as true for any nonzero value.
        kxl_bool constrain = s.ConstrainParameters ? 1 : 0;
        const bool ok = kx::SelectFTN(FtnNum, NC, s.NFVS, s.NTerms, s.NKonsts, s.FVS, s.NIV, s.K, pNames.Span(),
                                      kNames.Span(), s.PLL, s.PUL, s.MF_NFVS, s.MF_NKonsts, s.MF_NTerms, s.MF_NIV,
                                      constrain, false);
        pNames.CopyTo(s.PNames);
        kNames.CopyTo(s.KNames);
        s.ConstrainParameters = constrain != 0;
        // The copy is written back whether or not the dialogue went through.
        Setup = std::move(s);
        return ok;
    }
    void FtnAutoEstimates(int32_t FtnNum, int32_t NC, TColNames ColNames, TIntValues FVS, int32_t NTerms,
                          int32_t NKonsts, int32_t NIV, TExtValues K, int32_t FirstPt, int32_t LastPt,
                          TVarExtValues P) override
    {
        kx::FtnAutoEstimates(FtnNum, NC, ColNames, FVS, NTerms, NKonsts, NIV, K, FirstPt, LastPt, P);
    }
    std::string GetFtnName(int32_t FtnNum) override { return kx::GetFtnName(FtnNum); }
    Extended EvalFTN(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P) override
    {
        return kx::EvalFTN(FtnNum, FVS, X, K, P);
    }
    bool GetFtnIsLinear(int32_t FtnNum) override { return kx::GetFtnIsLinear(FtnNum); }
    bool FtnMultiFitPermitted(int32_t FtnNum) override { return kx::FtnMultiFitPermitted(FtnNum); }
    void ShowFtnHelp(int32_t FtnNum) override { kx::ShowFtnHelp(FtnNum); }
    std::string GetFtnCategory(int32_t FtnNum) override { return kx::GetFtnCategory(FtnNum); }
    TqvrFtnNamesList* FtnNames() override { return kx::FtnNames.get(); }
    TqvrCategoriesList* FtnCategories() override { return kx::FtnCategories.get(); }
};

ProgramFtnServices ProgramServices;
// Starts at the program's static instance; SetFtnServices maps nullptr back to it, so Services()
// never dereferences null.
FtnServices* CurrentServices = &ProgramServices;

}  // namespace

FtnServices& Services()
{
    return *CurrentServices;
}

void SetFtnServices(FtnServices* Services)
{
    CurrentServices = Services != nullptr ? Services : &ProgramServices;
}

}  // namespace kx
