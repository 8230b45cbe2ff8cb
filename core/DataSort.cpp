#include "core/DataSort.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/Sorting.h"

namespace kx {

namespace {

void CheckPoint(int32_t Pt)
{
    if (Pt < 1 || Pt > GlobalVars.MaxPts)
        throw std::out_of_range("DataRowSwap: point " + std::to_string(Pt) + " outside the data storage");
}

void SwapRowsUnchecked(int32_t PtA, int32_t PtB)
{
    XDataArray()->SwapRows(PtA - 1, PtB - 1);
    YDataArray()->SwapRows(PtA - 1, PtB - 1);
    SigmaYDataArray()->SwapRows(PtA - 1, PtB - 1);
}

}  // namespace

bool DataRowCompare(int32_t Column, int32_t PtA, int32_t PtB)
{
    const int32_t nc = GlobalVars.NC;
    if (Column >= 1 && Column <= nc - 2) return std::isgreater(GetX(PtA, Column), GetX(PtB, Column));
    if (Column == nc - 1) return std::isgreater(GetY(PtA), GetY(PtB));
    if (Column == nc) return std::isgreater(GetSigmaY(PtA), GetSigmaY(PtB));
    return false;
}

void DataRowSwap(int32_t PtA, int32_t PtB)
{
    CheckPoint(PtA);
    CheckPoint(PtB);
    if (XDataArray() == nullptr || YDataArray() == nullptr || SigmaYDataArray() == nullptr)
        throw std::out_of_range("DataRowSwap: no data storage");
    SwapRowsUnchecked(PtA, PtB);
}

bool SortDataRowsByColumn(int32_t Col, int32_t First, int32_t Last, bool ShowStatus)
{
    if (Last <= First) return true;
    // The keys are read once (this also checks every point before anything moves) and travel with their
    // rows; the first position of each row breaks ties, and NaN keys order after every number, so the
    // comparison is a strict total order and the quicksort's result is the stable one.
    const auto count = static_cast<std::size_t>(static_cast<int64_t>(Last) - First + 1);
    std::vector<Extended> keys(count);
    std::vector<int32_t> origin(count);
    for (std::size_t k = 0; k < count; ++k) {
        keys[k] = GetDataValue(First + static_cast<int32_t>(k), Col);
        origin[k] = static_cast<int32_t>(k);
    }
    DataRowSwap(First, Last);  // checks the storage; undone at once
    SwapRowsUnchecked(First, Last);
    Extended* key = keys.data();
    int32_t* org = origin.data();
    auto after = [key, org, First](int32_t, int32_t a, int32_t b) {
        a -= First;
        b -= First;
        const Extended ka = key[a];
        const Extended kb = key[b];
        if (std::isnan(ka) || std::isnan(kb)) {
            if (!std::isnan(kb)) return true;
            if (!std::isnan(ka)) return false;
        } else if (ka != kb) {
            return ka > kb;
        }
        return org[a] > org[b];
    };
    auto swap = [key, org, First](int32_t a, int32_t b) {
        SwapRowsUnchecked(a, b);
        std::swap(key[a - First], key[b - First]);
        std::swap(org[a - First], org[b - First]);
    };
    return QuickSortIdx(Col, First, Last, after, swap, true, ShowStatus);
}

}  // namespace kx
