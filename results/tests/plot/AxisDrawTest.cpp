// Tick and label geometry of the four placements and of log axes with raised exponents, the room they
// need and their overhangs, all with fixed text metrics (7 pixels a character and 16 high for the axis
// numbers, 5 and 11 for the exponent font).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "results/plot/Axis.h"
#include "results/tests/plot/RecordingPlotLink.h"

namespace kx {
namespace {

// Widths are the character count times 7 for the number font and 5 for the exponent font, so every
// expected position is plain arithmetic. For example, "10.00" is 35 pixels wide and an exponent
// "3" is 5.
class FixedMetrics : public AxisTextMetrics {
public:
    int TextWidth(AxisFontRole font, std::string_view text) const override
    {
        return static_cast<int>(text.size()) * (font == AxisFontRole::Numbers ? 7 : 5);
    }
    int TextHeight(AxisFontRole font, std::string_view) const override
    {
        return font == AxisFontRole::Numbers ? 16 : 11;
    }
};

// Defaulted equality lets whole vectors of recorded segments and labels be compared with a single
// EXPECT_EQ, in call order.
struct Segment {
    int x1, y1, x2, y2;
    bool operator==(const Segment&) const = default;
};
struct Label {
    int x, y;
    AxisFontRole font;
    std::string text;
    bool operator==(const Label&) const = default;
};

// Keeps every Line and Text call in the order Draw makes it, so the tests check both geometry and
// drawing order.
class RecordingSink : public AxisDrawSink {
public:
    std::vector<Segment> lines;
    std::vector<Label> texts;
    void Line(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }
    void Text(int x, int y, AxisFontRole font, const std::string& text) override
    {
        texts.push_back({x, y, font, text});
    }
};

constexpr int T = 4;  // major tick length
constexpr int W = 1;  // axis line width
// These are the expected texts for ticks 0..10 by 2 with the default "0.00" label format.
const std::vector<std::string> Labels = {"0.00", "2.00", "4.00", "6.00", "8.00", "10.00"};

// An axis from 0 to 10 with ticks every 2 at X 50, Y 200, 100 pixels long.
void PlaceAxis(Tsp_Axis& a)
{
    a.MajorTickLength = T;
    a.MinorTickLength = 2;
    a.SetPosition(50, 200, 100);
    // Six ticks on the default range 0..10 give a step of 2, which is 20 pixels on a 100-pixel
    // axis.
    a.SetTicksCount(6);
}

TEST(AxisDraw, FourPlacements)
{
    const FixedMetrics metrics;
    struct Case {
        int32_t flags;
        const char* name;
    };
    for (const Case c : {Case{0, "bottom"}, Case{32, "top"}, Case{1, "left"}, Case{33, "right"}}) {
        SCOPED_TRACE(c.name);
        Tsp_Axis a(c.flags);
        PlaceAxis(a);
        RecordingSink sink;
        a.Draw(sink, metrics);
        const bool vertical = c.flags & 1;
        const bool far = c.flags & 32;
        std::vector<Segment> lines;
        std::vector<Label> texts;
        for (int i = 0; i < 6; ++i) {
            const std::string& s = Labels[static_cast<std::size_t>(i)];
            const int w = 7 * static_cast<int>(s.size());
            if (!vertical) {
                // Ticks reach T+W below the axis for bottom and above it for top. Labels are
                // centred on the tick: "10.00" at p=150 starts at 150-17=133. Top labels sit at
                // 200-1-4-16=179, so the text ends at the tick.
                const int p = 50 + 20 * i;
                lines.push_back({p, 200, p, far ? 200 - T - W : 200 + T + W});
                texts.push_back({p - w / 2, far ? 200 - W - T - 16 : 200 + W + T, AxisFontRole::Numbers, s});
            } else {
                // Values grow upward, so pixels fall from 200. Labels are centred vertically at
                // p-8 (half of 16). Left labels end at the tick: "10.00" starts at 50-1-4-35=10.
                const int p = 200 - 20 * i;
                lines.push_back({50, p, far ? 50 + T + W : 50 - T - W, p});
                texts.push_back({far ? 50 + W + T : 50 - W - T - w, p - 8, AxisFontRole::Numbers, s});
            }
        }
        EXPECT_EQ(sink.lines, lines);
        EXPECT_EQ(sink.texts, texts);
    }
}

TEST(AxisDraw, NothingWhenTicksAndLabelsAreHidden)
{
    // With ticks and labels hidden, Draw records no lines and no texts at all.
    Tsp_Axis a(56);
    PlaceAxis(a);
    RecordingSink sink;
    a.Draw(sink, FixedMetrics());
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_TRUE(sink.texts.empty());
}

TEST(AxisDraw, LogAxisMinorTicksAndRaisedExponents)
{
    const FixedMetrics metrics;
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "left" : "bottom");
        // The range 0..3 is in decades, so the majors are 10^0..10^3, 100 pixels apart on 300.
        Tsp_Axis a((vertical ? 1 : 0) | (1 << Tsp_Axis::LogBit));
        a.MajorTickLength = T;
        a.MinorTickLength = 2;
        a.SetPosition(0, 400, 300);
        a.SetTicksCount(4);
        a.SetMinMax(0, 3);
        if (vertical) {
            // The widest label text is "103" (base and exponent together), measured at 7 per
            // character: 1+4+21=26.
            EXPECT_EQ(a.GetSpaceNeeded(7, 16), W + T + 7 * 3);  // "103"
            // (7/3) truncates to 2, so the offset is 2*1+4+14=20.
            EXPECT_EQ(a.LogLabelOffset(), (7 / 3) * (3 - 2) + T + 2 * 7);
        } else {
            EXPECT_EQ(a.GetSpaceNeeded(7, 16), T + 16 + W);
        }
        RecordingSink sink;
        a.Draw(sink, metrics);

        // 30 minor ticks at 1, 2, ... 10, 20, ... 1000, then the 4 majors.
        ASSERT_EQ(sink.lines.size(), 34u);
        for (int s = 0; s < 3; ++s)
            for (int k = 1; k <= 10; ++k) {
                // Minor k of decade s sits at 100*(s+log10 k), rounded: s=1, k=2 gives 130.1, so
                // 130. The minors come first, at indices 0..29, with length 2+W.
                const int d = static_cast<int>(std::nearbyint(100 * (s + std::log10(k))));
                const Segment expected = vertical ? Segment{0, 400 - d, -2 - W, 400 - d} : Segment{d, 400, d, 400 + 2 + W};
                EXPECT_EQ(sink.lines[static_cast<std::size_t>(s * 10 + k - 1)], expected) << "decade " << s << " k " << k;
            }
        for (int i = 0; i < 4; ++i) {
            const int p = vertical ? 400 - 100 * i : 100 * i;
            const Segment expected = vertical ? Segment{0, p, -T - W, p} : Segment{p, 400, p, 400 + T + W};
            EXPECT_EQ(sink.lines[static_cast<std::size_t>(30 + i)], expected);
        }

        // Each tick yields two texts: the base "10", then the exponent in its own font. The
        // exponent starts 14 pixels right, the width of "10".
        ASSERT_EQ(sink.texts.size(), 8u);
        for (int i = 0; i < 4; ++i) {
            const Label& base = sink.texts[static_cast<std::size_t>(2 * i)];
            const Label& exponent = sink.texts[static_cast<std::size_t>(2 * i + 1)];
            EXPECT_EQ(base.text, "10");
            EXPECT_EQ(exponent.text, std::to_string(i));
            EXPECT_EQ(exponent.font, AxisFontRole::Exponent);
            EXPECT_EQ(exponent.x, base.x + 14);
            if (!vertical) {
                const int p = 100 * i;
                // The pair is centred on 14+5=19 pixels, so the base starts at p-9. The exponent
                // is raised by (11+1)/4=3.
                EXPECT_EQ(base.x, p - (14 + 5) / 2);
                EXPECT_EQ(base.y, 400 + W + T);
                EXPECT_EQ(exponent.y, base.y - (11 + 1) / 4);
            } else {
                const int p = 400 - 100 * i;
                // Every base starts at -20 whatever the exponent. The exponent is raised by 4,
                // half of 8.
                EXPECT_EQ(base.x, 0 - a.LogLabelOffset());
                EXPECT_EQ(base.y, p - 8);
                EXPECT_EQ(exponent.y, base.y - 8 / 2);
            }
        }
    }
}

TEST(AxisDraw, SpaceNeeded)
{
    // Room below is tick plus text height plus line, 4+16+1=21. It shrinks to 5 without labels and
    // to 1 without ticks.
    Tsp_Axis bottom(0);
    PlaceAxis(bottom);
    EXPECT_EQ(bottom.GetSpaceNeeded(7, 16), T + 16 + W);
    bottom.SetTickLabels(false);
    EXPECT_EQ(bottom.GetSpaceNeeded(7, 16), T + W);
    bottom.SetTicksVisible(false);
    EXPECT_EQ(bottom.GetSpaceNeeded(7, 16), W);

    testing::RecordingPlotLink plot;
    Tsp_Axis left(1, &plot);
    PlaceAxis(left);
    // 1+4+35=40 for "10.00". The handler's " kg" adds three characters: 1+4+56=61. With no ticks
    // only the line width is left.
    EXPECT_EQ(left.GetSpaceNeeded(7, 16), W + T + 7 * 5);  // "10.00"
    plot.labelSuffix = " kg";  // a tick-label handler that lengthens every label
    EXPECT_EQ(left.GetSpaceNeeded(7, 16), W + T + 7 * 8);
    left.SetTicksCount(0);
    EXPECT_EQ(left.GetSpaceNeeded(7, 16), W);
}

TEST(AxisDraw, OverhangsNeverGoNegative)
{
    Tsp_Axis bottom(0);
    PlaceAxis(bottom);
    // The first label "0.00" sticks out half its width, 28/2=14, before the start; "10.00" sticks
    // out 35/2=17 after the end. Vertical labels stick out half their height, 8.
    EXPECT_EQ(bottom.GetStartOverhang(7, 16), 7 * 4 / 2);
    EXPECT_EQ(bottom.GetEndOverhang(7, 16), 7 * 5 / 2);
    Tsp_Axis left(1);
    PlaceAxis(left);
    EXPECT_EQ(left.GetStartOverhang(7, 16), 8);
    EXPECT_EQ(left.GetEndOverhang(7, 16), 8);

    // Ticks 1, 3, 5, 7, 9 on 0.5..10.5: the first tick is 5 pixels in, the last 15 pixels before the end.
    bottom.SetTicksCount(5);
    bottom.SetMinMax(0.5, 10.5);
    EXPECT_DOUBLE_EQ(bottom.GetTickValue(0), 1);
    // The room inside the axis is taken off: 14-5=9. At the end, half of "9.00" is 14, which fits
    // in the 15 pixels, so the result is held at 0 instead of -1.
    EXPECT_EQ(bottom.GetStartOverhang(7, 16), 7 * 4 / 2 - 5);
    EXPECT_EQ(bottom.GetEndOverhang(7, 16), 0);
    bottom.SetScaleReversed(true);  // ticks 10, 8, ... 2: "10.00" is 5 pixels in, "2.00" 15 before the end
    EXPECT_DOUBLE_EQ(bottom.GetTickValue(0), 10);
    // Reversed, "10.00" gives 17-5=12. At the end, "2.00" needs 14 of its 15 pixels, so 0.
    EXPECT_EQ(bottom.GetStartOverhang(7, 16), 7 * 5 / 2 - 5);
    EXPECT_EQ(bottom.GetEndOverhang(7, 16), 0);
    bottom.SetTickLabels(false);
    // Without labels nothing sticks out.
    EXPECT_EQ(bottom.GetStartOverhang(7, 16), 0);
}

}  // namespace
}  // namespace kx
