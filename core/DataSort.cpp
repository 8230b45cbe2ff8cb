#include "core/DataSort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "core/DataStore.h"
#include "modules/kxl_abi.h"

namespace kx {

namespace {

struct Row {
    std::array<Extended, KXL_NVALS> X{};
    Extended Y = 0;
    Extended SigmaY = 0;
};

// Numbers ascending, NaN last; no ordered comparison ever sees a NaN.
bool KeyBefore(Extended a, Extended b)
{
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return std::isless(a, b);
}

}  // namespace

bool SortDataRowsByColumn(int32_t Col, int32_t First, int32_t Last, bool /*ShowStatus*/)
{
    if (Last <= First) return true;
    const auto count = static_cast<std::size_t>(static_cast<int64_t>(Last) - First + 1);
    std::vector<Extended> keys(count);
    std::vector<Row> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t pt = First + static_cast<int32_t>(i);
        keys[i] = GetDataValue(pt, Col);
        GetXRow(pt, rows[i].X);
        rows[i].Y = GetY(pt);
        rows[i].SigmaY = GetSigmaY(pt);
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return KeyBefore(keys[a], keys[b]); });
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t pt = First + static_cast<int32_t>(i);
        const Row& r = rows[order[i]];
        SetXRow(pt, r.X);
        SetY(pt, r.Y);
        SetSigmaY(pt, r.SigmaY);
    }
    return true;
}

}  // namespace kx
