// The routines of group 1 called directly, for what the exports cannot show: the group answers any number
// it is handed, also those of other groups, with an empty or neutral answer.
#include <gtest/gtest.h>

#include "FtnGroups.h"

namespace kxbasic {
namespace {

TEST(Group1Routines, NumbersOutsideOneToTwentyAreEmptyAndNotLinear) {
    for (int32_t n : {0, -1, 21, 45}) {
        std::u16string name = u"old", categories = u"old";
        Grp1FtnName(n, name);
        Grp1FtnCategory(n, categories);
        EXPECT_TRUE(name.empty() && categories.empty()) << n;
        EXPECT_FALSE(Grp1FtnIsLinear(n)) << n;
    }
    std::u16string name;
    Grp1FtnName(20, name);
    EXPECT_EQ(name, u"Boiling Curve_1: Y = exp(P1*X^K1 + P2*X^K2) - 1");
}

TEST(Group1Routines, NoFunctionOfTheGroupIsMultiFit) {
    for (int32_t n : {1, 20, 21}) EXPECT_FALSE(Grp1MultiFitPermitted(n)) << n;
}

// Without an estimate nothing is held, so releasing calls no host routine (there is none connected here).
TEST(Group1Routines, AbortWithoutVectorsIsHarmlessAnyNumberOfTimes) {
    EXPECT_NO_THROW(Grp1Abort());
    EXPECT_NO_THROW(Grp1Abort());
}

}  // namespace
}  // namespace kxbasic
