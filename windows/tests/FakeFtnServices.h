#pragma once

// Function-library services for tests: a few functions with their categories, set-ups and flags; every call
// is counted, and any service can be made to throw the library error of a given text. Installs itself for
// its lifetime.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "fitting/ExportWrappers.h"
#include "windows/logic/FtnServices.h"

namespace kx::testing {

class FakeFtnServices final : public FtnServices {
public:
    struct Function {
        std::string Name;
        std::string Categories;  // ";"-separated
        bool Linear = false;
        bool MultiFitPermitted = true;
        // Applied to the working copies by SelectFTN (nothing when empty); answers whether it went through.
        std::function<bool(TFtnSetup&)> SetUp;
    };

    FakeFtnServices() { SetFtnServices(this); }
    ~FakeFtnServices() override { SetFtnServices(nullptr); }
    FakeFtnServices(const FakeFtnServices&) = delete;
    FakeFtnServices& operator=(const FakeFtnServices&) = delete;

    // Adds function Num to the list of offered functions and its categories to the category list.
    void Add(int32_t Num, Function F)
    {
        auto item = std::make_unique<TkxlFtnNamesItem>();
        item->FtnCategory = F.Categories;
        item->FtnNumber = Num;
        FNames.Add(F.Name, std::move(item));
        FCategories.AddCategories(F.Categories);
        Functions[Num] = std::move(F);
    }

    std::map<int32_t, Function> Functions;
    // The service of that name ("SelectFTN", "FtnAutoEstimates", "GetFtnName", "EvalFTN", "GetFtnIsLinear",
    // "FtnMultiFitPermitted", "ShowFtnHelp") throws LibraryError(text).
    std::map<std::string, std::string> Throws;
    std::map<std::string, int> Calls;
    int LastSelected = 0;
    int LastHelp = 0;
    // The estimates FtnAutoEstimates writes into P[0], P[1], ...
    std::vector<Extended> Estimates;

    bool SelectFTN(int32_t FtnNum, int32_t, TFtnSetup& Setup) override
    {
        Enter("SelectFTN");
        LastSelected = FtnNum;
        Setup.NFVS = 0;
        const auto it = Functions.find(FtnNum);
        if (it == Functions.end() || !it->second.SetUp) return true;
        return it->second.SetUp(Setup);
    }
    void FtnAutoEstimates(int32_t, int32_t, TColNames, TIntValues, int32_t, int32_t, int32_t, TExtValues, int32_t,
                          int32_t, TVarExtValues P) override
    {
        Enter("FtnAutoEstimates");
        for (std::size_t i = 0; i < Estimates.size(); ++i) P[i] = Estimates[i];
    }
    std::string GetFtnName(int32_t FtnNum) override
    {
        Enter("GetFtnName");
        const auto it = Functions.find(FtnNum);
        return it == Functions.end() ? std::string() : it->second.Name;
    }
    // EvalFTN answers Eval(X, K, P) (0 when unset).
    std::function<Extended(TExtValues X, TExtValues K, TVarExtValues P)> Eval;
    Extended EvalFTN(int32_t, TIntValues, TExtValues X, TExtValues K, TVarExtValues P) override
    {
        Enter("EvalFTN");
        return Eval ? Eval(X, K, P) : 0;
    }
    bool GetFtnIsLinear(int32_t FtnNum) override
    {
        Enter("GetFtnIsLinear");
        const auto it = Functions.find(FtnNum);
        return it != Functions.end() && it->second.Linear;
    }
    bool FtnMultiFitPermitted(int32_t FtnNum) override
    {
        Enter("FtnMultiFitPermitted");
        const auto it = Functions.find(FtnNum);
        return it != Functions.end() && it->second.MultiFitPermitted;
    }
    void ShowFtnHelp(int32_t FtnNum) override
    {
        Enter("ShowFtnHelp");
        LastHelp = FtnNum;
    }
    // The category text the function was added with.
    std::string GetFtnCategory(int32_t FtnNum) override
    {
        const auto it = Functions.find(FtnNum);
        return it == Functions.end() ? std::string() : it->second.Categories;
    }
    TqvrFtnNamesList* FtnNames() override { return &FNames; }
    TqvrCategoriesList* FtnCategories() override { return &FCategories; }

private:
    void Enter(const std::string& Service)
    {
        ++Calls[Service];
        const auto it = Throws.find(Service);
        if (it != Throws.end()) throw LibraryError(it->second);
    }

    TqvrFtnNamesList FNames;
    TqvrCategoriesList FCategories;
};

}  // namespace kx::testing
