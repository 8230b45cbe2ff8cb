#pragma once

// The result tables' test model: y = P1 + P2 * x over x = 1..10 with residuals alternating +0.25 / -0.25 at
// P = (1, 2); the model fails at x = 5 while P3 is not 0, which gives the error paths a failing point.

#include <stdexcept>
#include <vector>

#include "fitting/tests/FitTestSupport.h"

namespace kx::testing {

class LineModelFixture : public FitFixture {
protected:
    void SetUp() override
    {
        FitFixture::SetUp();
        TestModels::model = [](int32_t, const Extended* X, Extended* P) -> Extended {
            if (P[2] != 0 && X[0] == 5) throw std::runtime_error("pole");
            return P[0] + P[1] * X[0];
        };
        GlobalVars.FtnNum = TestFtnFirst;
        GlobalVars.NTerms = 2;
        P(1) = 1;
        P(2) = 2;
        std::vector<Extended> x, y;
        for (int i = 1; i <= 10; ++i) {
            x.push_back(i);
            y.push_back(1 + 2 * i + (i % 2 ? 0.25L : -0.25L));
        }
        LoadData(x, y);
    }
};

}  // namespace kx::testing
