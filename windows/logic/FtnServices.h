#pragma once

// The function-library services that the set-up windows call, behind one interface so that their rules can
// be tested with a fake. The program's implementation forwards to fitting/: the function set-up dialogue
// with its memory file, the automatic estimates, the evaluation at one point, the name, linearity, multi-fit
// and category queries, the function help and the two lists of offered functions and categories.

#include <array>
#include <cstdint>
#include <string>

#include "core/Extended.h"
#include "fitting/ExportWrappers.h"
#include "fitting/FtnLists.h"
#include "modules/kxl_abi.h"

namespace kx {

// The values a function's set-up dialogue reads and returns: the working copies of a function choice.
struct TFtnSetup {
    int32_t NFVS = 0;
    int32_t NTerms = 0;
    int32_t NKonsts = 0;
    std::array<int32_t, KXL_NVALS> FVS{};
    int32_t NIV = 0;
    std::array<Extended, KXL_NVALS> K{};
    std::array<std::string, KXL_NNAMES> PNames;  // UTF-8
    std::array<std::string, KXL_NNAMES> KNames;
    std::array<Extended, KXL_NVALS> PLL{};
    std::array<Extended, KXL_NVALS> PUL{};
    int32_t MF_NFVS = 0;
    int32_t MF_NKonsts = 0;
    int32_t MF_NTerms = 0;
    int32_t MF_NIV = 0;
    bool ConstrainParameters = false;
};

class FtnServices {
public:
    virtual ~FtnServices() = default;

    // The function's set-up dialogue for a data set of NC columns on Setup (in and out). It leaves the
    // parameter deviations of the program state alone. True when the set-up went through.
    virtual bool SelectFTN(int32_t FtnNum, int32_t NC, TFtnSetup& Setup) = 0;
    virtual void FtnAutoEstimates(int32_t FtnNum, int32_t NC, TColNames ColNames, TIntValues FVS, int32_t NTerms,
                                  int32_t NKonsts, int32_t NIV, TExtValues K, int32_t FirstPt, int32_t LastPt,
                                  TVarExtValues P) = 0;
    virtual std::string GetFtnName(int32_t FtnNum) = 0;
    // The function's value at one point (errors raised as the library raises them).
    virtual Extended EvalFTN(int32_t FtnNum, TIntValues FVS, TExtValues X, TExtValues K, TVarExtValues P) = 0;
    virtual bool GetFtnIsLinear(int32_t FtnNum) = 0;
    virtual bool FtnMultiFitPermitted(int32_t FtnNum) = 0;
    virtual void ShowFtnHelp(int32_t FtnNum) = 0;
    // The library's own category text of a function.
    virtual std::string GetFtnCategory(int32_t FtnNum) = 0;
    // The lists of offered functions and of categories; nullptr while they do not exist. The preferences
    // write the user's categories into them.
    virtual TqvrFtnNamesList* FtnNames() = 0;
    virtual TqvrCategoriesList* FtnCategories() = 0;
};

// The services in use: the program's, unless a test has set others.
FtnServices& Services();
// Replaces the services (a test's fake); nullptr brings back the program's.
void SetFtnServices(FtnServices* Services);

}  // namespace kx
