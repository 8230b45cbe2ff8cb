#pragma once

// A small data set for the column-operation tests: NC = 4 (X1, X2, Y, SigmaY), columns filled by value.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/AnalysisState.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/testing/FakeHostUi.h"

namespace kx::testing {

class ColumnFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitExtMath();
        StartupAnalysisState();
        GlobalVars.NC = 4;
        GlobalVars.NPts = 0;
    }
    void TearDown() override { ShutdownAnalysisState(); }

    // Column col over points 1..values.size(); NPts becomes that size.
    void SetColumn(int32_t col, const std::vector<Extended>& values)
    {
        GlobalVars.NPts = static_cast<int32_t>(values.size());
        for (size_t i = 0; i < values.size(); ++i) SetDataValue(static_cast<int32_t>(i + 1), col, values[i]);
    }
    // Storage rows 1..n of column col (by default the points).
    std::vector<Extended> Column(int32_t col, int32_t n = -1) const
    {
        if (n < 0) n = GlobalVars.NPts;
        std::vector<Extended> v;
        for (int32_t i = 1; i <= n; ++i) v.push_back(GetDataValue(i, col));
        return v;
    }
    FakeHostUi ui_;
};

// Equal within ulps relative to the larger magnitude, or within abs; NaN equals NaN.
inline ::testing::AssertionResult Close(Extended got, Extended want, Extended ulps = 4, Extended abs = 0)
{
    if (std::isnan(got) && std::isnan(want)) return ::testing::AssertionSuccess();
    if (got == want) return ::testing::AssertionSuccess();
    const Extended tol = ulps * 0x1p-63L * std::fmax(std::fabs(got), std::fabs(want)) + abs;
    if (std::fabs(got - want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << static_cast<double>(got) << " (" << std::hexfloat << got
                                         << ") want " << std::defaultfloat << static_cast<double>(want) << " ("
                                         << std::hexfloat << want << ")";
}

inline void ExpectColumn(const std::vector<Extended>& got, const std::vector<Extended>& want, Extended ulps = 4,
                         Extended abs = 0)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Close(got[i], want[i], ulps, abs)) << "point " << i + 1;
}

}  // namespace kx::testing
