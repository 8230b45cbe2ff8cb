// Stored ordinals and colours: every value of a type converts back to itself, the first value outside it
// is refused.

#include "results/plot/PlotTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace kx {
namespace {

template <typename E>
void ExpectOrdinals(std::optional<E> (*convert)(int64_t), int count)
{
    for (int v = 0; v < count; ++v) {
        const std::optional<E> e = convert(v);
        ASSERT_TRUE(e.has_value()) << v;
        EXPECT_EQ(Ord(*e), v);
    }
    EXPECT_FALSE(convert(count).has_value()) << count;
    EXPECT_FALSE(convert(-1).has_value());
}

TEST(PlotTypes, OrdinalsRoundTripAndOutsideValuesAreRefused)
{
    ExpectOrdinals(ToConfidenceBandPercent, 4);
    ExpectOrdinals(ToLegendLocation, 9);
    ExpectOrdinals(ToPointKind, 9);
    ExpectOrdinals(ToLineKind, 6);
    ExpectOrdinals(ToBorderStyle, 8);
    ExpectOrdinals(ToZpDirections, 4);
    ExpectOrdinals(ToWhichAxis, 4);
    ExpectOrdinals(ToWhenDrawMarker, 2);
    ExpectOrdinals(ToPenStyle, 8);
    ExpectOrdinals(ToBrushStyle, 10);
    EXPECT_EQ(ToLegendLocation(6), TLegendLocation::ll_tr);
    EXPECT_EQ(ToPenStyle(2), TPenStyle::psDot);
    EXPECT_EQ(ToBrushStyle(9), TBrushStyle::bsPattern);
}

TEST(PlotTypes, ColoursRoundTripInTheirEncoding)
{
    struct Case {
        int64_t stored;
        std::optional<uint32_t> colour;
    };
    const Case cases[] = {
        {0, 0u},
        {0xFFFFFF, 0xFFFFFFu},
        {0x808080, 0x808080u},
        {0x1FFFFFFF, 0x1FFFFFFFu},           // clNone
        {0x20000000, 0x20000000u},           // clDefault
        {0x80000005, 0x80000005u},           // system colour, unsigned reading
        {-2147483643, 0x80000005u},          // the same, signed reading
        {0x800000FF, 0x800000FFu},
        {0x1000000, std::nullopt},
        {0x80000100, std::nullopt},
        {-1, std::nullopt},
        {int64_t{1} << 33, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TGraphicsColor> got = ToGraphicsColor(c.stored);
        ASSERT_EQ(got.has_value(), c.colour.has_value()) << c.stored;
        if (got) {
            EXPECT_EQ(static_cast<uint32_t>(*got), *c.colour) << c.stored;
            EXPECT_EQ(ToGraphicsColor(*got), got);  // what the settings file writes back reads the same
        }
    }
}

}  // namespace
}  // namespace kx
