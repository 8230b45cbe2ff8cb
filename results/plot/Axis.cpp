/*
 * Tsp_Axis maps values along one plot axis to pixels, chooses tick values and their pixels,
 * formats tick labels, measures the space and overhang its labels need, draws through an
 * AxisDrawSink, and supports panning and saving/restoring limits. Limits flow through SetMinMax in
 * a fixed order: NormalizeMinMax sets min_, max_, range_, multiplier_ and the scaled tick limits;
 * CalcScale sets the origin and pixels per unit; CalcTicks fills tickValues_; CalcTickPositions
 * turns them into tickPixels_. Each step reads what the previous one stored. Setters return early
 * on unchanged values and otherwise ask the AxisPlotLink, when present, to invalidate its drawing
 * stages.
 */
#include "results/plot/Axis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/FormatFloat.h"
#include "results/plot/AxisPlotLink.h"
#include "results/plot/DateTimeText.h"

namespace kx {
namespace {

// SgrLog10 returns -LogLimit for zero and +LogLimit for infinity, so every log result lies within
// +-4898; NormalizeMinMax and Draw rely on this bound to convert decades to integers.
constexpr double LogLimit = 4898;

// 10^n as a double: exact where it is representable (|n| <= 22), correctly rounded beyond.
double PowerOfTen(int n)
{
    static constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Negative exponents and exponents above 22 fall through to std::pow.
    if (n >= 0 && n <= 22) return exact[n];
    return std::pow(10.0, n);
}

// Pascal Round (halves to even) into [-limit, limit]; NaN gives 0. Every double-to-integer step of the
// axis goes through here or through an explicit range check, so no conversion is undefined.
int64_t RoundClamped(double v, double limit)
{
    if (std::isnan(v)) return 0;
    // Clamping first keeps the cast to int64_t in range; e.g. RoundClamped(2.5, 10) gives 2 under
    // the default rounding mode, and RoundClamped(1e20, 1e9) gives 1000000000.
    return static_cast<int64_t>(std::nearbyint(std::clamp(v, -limit, limit)));
}

// Pascal Trunc into [-limit, limit]; NaN gives 0.
int64_t TruncClamped(double v, double limit)
{
    if (std::isnan(v)) return 0;
    // E.g. TruncClamped(-3.7, 10) gives -3.
    return static_cast<int64_t>(std::trunc(std::clamp(v, -limit, limit)));
}

// Pascal Frac.
double Frac(double v) { return v - std::trunc(v); }

}  // namespace

// The logarithm of the magnitude: the sign is dropped, so SgrLog10(-1000) is 3, and NaN maps to 0.
double SgrLog10(double x)
{
    if (std::isnan(x)) return 0;
    const double a = std::fabs(x);
    // 1E-4898 and 1E4899 lie beyond the double range: below and above every finite non-zero double.
    if (a == 0) return -LogLimit;
    if (std::isinf(a)) return LogLimit;
    return std::log10(a);
}

Tsp_Axis::Tsp_Axis(int32_t Flags, AxisPlotLink* Plot) : plot_(Plot), flags_(Flags)
{
    // Handlers are attached before the first SetMinMax, so range_, multiplier_ and the ticks are
    // valid from construction on.
    AttachAttributes();
    SetMinMax(0, 10);
}

void Tsp_Axis::AttachAttributes()
{
    lineAttr_.OnChange = [this](Tsp_CustomLineAttr&) { InvalidateAll(); };
    auto fieldOnly = [this](Tsp_CustomLineAttr&) {
        // Grid line changes raise only the last stage flag; the axis line itself invalidates all
        // three.
        if (plot_ != nullptr) plot_->InvalidateStages(false, false, true);
    };
    gridAttr_.OnChange = fieldOnly;
    gridAttrMinor_.OnChange = fieldOnly;
}

void Tsp_Axis::InvalidateAll()
{
    if (plot_ != nullptr) plot_->InvalidateStages(true, true, true);
}

void Tsp_Axis::SetBit(int32_t b, bool v)
{
    const int32_t flags = v ? (flags_ | (int32_t{1} << b)) : (flags_ & ~(int32_t{1} << b));
    // Only a real change of the bit reaches FlagChanged.
    if (flags == flags_) return;
    flags_ = flags;
    FlagChanged(b);
}

void Tsp_Axis::FlagChanged(int32_t bit)
{
    // With a plot, the autoscale and log bits hand rescaling to the plot's AutoScaleAxis; without
    // one they fall to the local recalculation below.
    const bool rescale = bit == AutoScaleBit || bit == LogBit;
    if (rescale && plot_ != nullptr) {
        plot_->AutoScaleAxis(*this);
    } else if (bit == ReversedBit || rescale) {
        CalcScale();
        CalcTicks();
        CalcTickPositions();
    } else if (bit == TicksHiddenBit || bit == LabelsHiddenBit || bit == EvenFractionsBit) {
        CalcTicks();
        CalcTickPositions();
    }
    InvalidateAll();
}

void Tsp_Axis::SetMin(double v) { SetLimits(v, max_); }

void Tsp_Axis::SetMax(double v) { SetLimits(min_, v); }

void Tsp_Axis::SetLimits(double A, double B)
{
    // Clearing saved_ even for unchanged limits lets the next SaveMinMax record the limits set by
    // the user.
    saved_ = false;
    if (A == min_ && B == max_) return;
    SetMinMax(A, B);
    InvalidateAll();
}

void Tsp_Axis::SetScaleFactor(double v)
{
    if (v == scaleFactor_) return;
    scaleFactor_ = v;
    InvalidateAll();
}

void Tsp_Axis::SetMargin(int32_t v)
{
    if (v == margin_) return;
    margin_ = v;
    InvalidateAll();
}

void Tsp_Axis::SetCaption(const std::string& v)
{
    if (v == caption_) return;
    caption_ = v;
    // An empty caption hides the caption; a non-empty one does not show it again.
    if (captionVisible_ && v.empty()) captionVisible_ = false;
    InvalidateAll();
}

void Tsp_Axis::SetCaptionVisible(bool v)
{
    if (v == captionVisible_) return;
    captionVisible_ = v;
    InvalidateAll();
}

void Tsp_Axis::SetTicksCount(int64_t v)
{
    // Counts outside 0..255 are ignored, so the value always fits the uint8_t field.
    if (v < 0 || v > 255 || v == wantedTicks_) return;
    wantedTicks_ = static_cast<uint8_t>(v);
    CalcTicks();
    CalcTickPositions();
    InvalidateAll();
}

void Tsp_Axis::SetLabelFormat(const std::string& v)
{
    if (v == labelFormat_) return;
    labelFormat_ = v;
    InvalidateAll();
}

void Tsp_Axis::SetScaleFactorFormat(const std::string& v)
{
    if (v == scaleFactorFormat_) return;
    scaleFactorFormat_ = v;
    InvalidateAll();
}

void Tsp_Axis::SetAttr(Tsp_LineAttr& own, const Tsp_CustomLineAttr& v)
{
    // Self-assignment and equal attributes cause no invalidation.
    if (&own == &v || own.SameAs(v)) return;
    own.Assign(v);
    InvalidateAll();
}

// Unlike SetLimits, this does not invalidate the plot; callers that need a redraw do that
// themselves.
void Tsp_Axis::SetMinMax(double A, double B)
{
    NormalizeMinMax(A, B);
    CalcScale();
    CalcTicks();
    CalcTickPositions();
}

void Tsp_Axis::NormalizeMinMax(double A, double B)
{
    constexpr double largest = std::numeric_limits<double>::max();
    min_ = std::min(A, B);
    max_ = std::max(A, B);
    // Equal limits are widened: 5 gives 5..6, 100 gives 99..110 (max 110, min 110 - 11), and -100
    // gives -110..-99.
    if (min_ == max_) {
        const double v = min_;
        if (std::fabs(v) < 10) {
            max_ = v + 1;
        } else if (v > 0) {
            max_ = std::min(v + std::fabs(v) / 10, largest);
            min_ = max_ - std::fabs(max_) / 10;
        } else {
            // Mirror of the positive rule, so that the range holds v.
            min_ = std::max(v - std::fabs(v) / 10, -largest);
            max_ = min_ + std::fabs(min_) / 10;
        }
    }
    range_ = max_ - min_;
    const double e = std::floor(SgrLog10(range_));  // within +-4898
    const int ie = static_cast<int>(e);
    // multiplier_ scales the range to between 10 and 100 whole units: a range of 250 has e = 2 and
    // multiplier 0.1 (25 units); a range of 0.5 has e = -1 and multiplier 100 (50 units).
    multiplier_ = ie < 1 ? PowerOfTen(1 - ie) : 1.0 / PowerOfTen(ie - 1);
    ComputeScaledLimits();
}

void Tsp_Axis::ComputeScaledLimits()
{
    // ceil and floor keep the scaled tick limits inside the range; 0..250 with multiplier 0.1
    // gives 0 and 25.
    tickStartScaled_ = std::ceil(multiplier_ * min_);
    tickEndScaled_ = std::floor(multiplier_ * max_);
}

void Tsp_Axis::CalcScale()
{
    // E.g. a length of 200 pixels over a range of 10 gives 20 pixels per unit; reversing makes it
    // negative and moves the origin to max_.
    pixelsPerUnit_ = length_ / range_;
    originValue_ = min_;
    if (ScaleReversed()) {
        pixelsPerUnit_ = -length_ / range_;
        originValue_ = max_;
    }
    if (IsVertical()) {
        originPixel_ = y_;
        // Screen y grows downwards, so a vertical axis negates the factor to put larger values
        // higher.
        pixelsPerUnit_ = -pixelsPerUnit_;
    } else {
        originPixel_ = x_;
    }
}

void Tsp_Axis::SetPosition(int X, int Y, int Length)
{
    if (Length == 0) Length = 1;
    // The length is made positive and non-zero so the divisions in CalcScale and ShiftBy are
    // defined; INT_MIN has no positive counterpart and becomes INT_MAX.
    if (Length < 0) Length = Length == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -Length;
    if (X == x_ && Y == y_ && Length == length_) return;
    x_ = X;
    y_ = Y;
    length_ = Length;
    CalcScale();
    CalcTickPositions();
}

double Tsp_Axis::PixelToValue(int p) const
{
    const double w = (p - originPixel_) / pixelsPerUnit_ + originValue_;
    // On a log axis the mapped value is a decade exponent, so the data value is 10 to that power.
    return ScaleLog() ? std::pow(10.0, w) : w;
}

int Tsp_Axis::CappedWantedTicks() const { return std::min<int>(wantedTicks_, MaxTicks); }

void Tsp_Axis::UseLimitsAsTicks()
{
    limitTicks_ = true;
    ticksInUse_ = 2;
    // Two ticks at the limits, ordered from the origin side.
    tickValues_[0] = ScaleReversed() ? max_ : min_;
    tickValues_[1] = ScaleReversed() ? min_ : max_;
}

void Tsp_Axis::CalcTicks()
{
    const int n = CappedWantedTicks();
    ticksInUse_ = n;
    limitTicks_ = false;
    // Without adjustment the ticks are evenly spaced fractions 0..1 of the range: n = 5 gives 0,
    // 0.25, 0.5, 0.75, 1.
    if (n == 0) return;
    if (!TicksAdjusted()) {
        const double f = n < 2 ? 1.0 : 1.0 / (n - 1);
        for (int i = 0; i < n; ++i) tickValues_[static_cast<std::size_t>(i)] = f * i;
        return;
    }
    // Degenerate ranges (infinite or subnormal width) put the scaled limits out of reach of whole steps.
    const double a = tickEndScaled_ - tickStartScaled_;
    // The 1e9 bound keeps the int64_t conversion and the step arithmetic below in range.
    if (!std::isfinite(multiplier_) || multiplier_ == 0 || !std::isfinite(a) || a < 0 || a > 1e9) {
        UseLimitsAsTicks();
        return;
    }
    const auto ia = static_cast<int64_t>(a);
    if (n < 2) {
        tickStep_ = ia;
        ticksInUse_ = 1;
    } else {
        // E.g. 0..250: a = 25 and n = 5 give step 25/4 = 6 and 25/6 + 1 = 5 ticks at scaled 0, 6,
        // 12, 18, 24, i.e. values 0, 60, 120, 180, 240.
        tickStep_ = std::max<int64_t>(ia / (n - 1), 1);
        ticksInUse_ = static_cast<int>(std::min<int64_t>(ia / tickStep_ + 1, MaxTicks));
    }
    const double start = ScaleReversed() ? tickEndScaled_ : tickStartScaled_;
    const double dir = ScaleReversed() ? -1.0 : 1.0;
    for (int i = 0; i < ticksInUse_; ++i)
        tickValues_[static_cast<std::size_t>(i)] = (start + dir * static_cast<double>(tickStep_ * i)) / multiplier_;
}

double Tsp_Axis::GetTickValue(int i) const
{
    const double t = tickValues_.at(static_cast<std::size_t>(i));
    // Adjusted and limit ticks already hold values; fractions are turned into values from the
    // origin. at() throws for an index beyond the array.
    if (TicksAdjusted() || limitTicks_) return t;
    return ScaleReversed() ? originValue_ - range_ * t : originValue_ + range_ * t;
}

void Tsp_Axis::CalcTickPositions()
{
    // A wanted count of zero hides every tick even when ticks are still stored.
    if (wantedTicks_ == 0) ticksInUse_ = 0;
    for (int i = 0; i < ticksInUse_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (TicksAdjusted() || limitTicks_) {
            // On a log axis the tick decade's pixel: the same map as ValueToPixel(10^t), without leaving
            // the double range for decades beyond 308.
            tickPixels_[k] = static_cast<int16_t>(PixelOfPosition(tickValues_[k]));
        } else {
            // In fraction mode the pixel offset is the length times the fraction, subtracted on a
            // vertical axis; the result is clamped into int16_t.
            const auto d = RoundClamped(length_ * tickValues_[k], PixelLimit);
            const int64_t p = IsVertical() ? originPixel_ - d : originPixel_ + d;
            tickPixels_[k] = static_cast<int16_t>(std::clamp<int64_t>(p, INT16_MIN, INT16_MAX));
        }
    }
}

std::string Tsp_Axis::LabelText(int i)
{
    std::string s;
    GetTickLabelText(i, s);
    return s;
}

void Tsp_Axis::GetTickLabelText(int i, std::string& S)
{
    const double v = GetTickValue(i);
    if (LabelAsDataTime()) {
        S = FormatDateTime(labelFormat_, v);
    } else if (ScaleLog()) {
        // The label is "10" followed by the rounded exponent less log10 of the scale factor:
        // decade 3 with factor 1 gives "103", which Draw splits into base and raised exponent.
        S = "10" + std::to_string(RoundClamped(v - SgrLog10(scaleFactor_), 1e9));
    } else {
        S = FormatFloat(labelFormat_, v / scaleFactor_);
    }
    // The plot may replace the text after it is formed.
    if (plot_ != nullptr) plot_->GetTickLabel(*this, i, v, S);
}

void Tsp_Axis::Assign(const Tsp_Axis& Source)
{
    if (&Source == this) return;
    flags_ = Source.flags_;
    x_ = Source.x_;
    y_ = Source.y_;
    length_ = Source.length_;
    wantedTicks_ = Source.wantedTicks_;
    labelFormat_ = Source.labelFormat_;
    margin_ = Source.margin_;
    caption_ = Source.caption_;
    captionVisible_ = Source.captionVisible_;
    saved_ = false;
    // Limits go through SetMinMax so the scale and ticks are recomputed for the copied position
    // and length; any saved limits are dropped.
    SetMinMax(Source.min_, Source.max_);
    lineAttr_.Assign(Source.lineAttr_);
    gridAttr_.Assign(Source.gridAttr_);
    gridAttrMinor_.Assign(Source.gridAttrMinor_);
}

bool Tsp_Axis::IsDrawn() const { return TicksVisible() || TickLabels() || lineAttr_.Visible(); }

int Tsp_Axis::GetSpaceNeeded(int CharWidth, int TextHeight)
{
    const int W = lineAttr_.Width();
    const int T = MajorTickLength;
    if (ticksInUse_ == 0) return W;
    if (!TickLabels()) return TicksVisible() ? T + W : W;
    if (!IsVertical()) return T + TextHeight + W;
    int longest = 0;
    for (int i = 0; i < ticksInUse_; ++i) longest = std::max(longest, static_cast<int>(LabelText(i).size()));
    // On a vertical log axis this also stores logLabelOffset_, which Draw reads for near-side
    // labels, so this must run before such a Draw.
    if (ScaleLog()) logLabelOffset_ = (CharWidth / 3) * (longest - 2) + T + 2 * CharWidth;
    return W + T + CharWidth * longest;
}

int Tsp_Axis::GetStartOverhang(int CharWidth, int TextHeight)
{
    if (ticksInUse_ == 0 || !TickLabels()) return 0;
    // The overhang is half the label's extent less the pixels between the axis start and the first
    // tick: a 4-character label at 8 pixels per character needs 16, and a first tick 10 pixels in
    // leaves 6.
    const auto c = std::llabs(RoundClamped((originValue_ - GetTickValue(0)) * pixelsPerUnit_, 1e9));
    const int64_t need = IsVertical() ? TextHeight / 2 : (CharWidth * static_cast<int64_t>(LabelText(0).size())) / 2;
    return static_cast<int>(std::max<int64_t>(need - c, 0));
}

int Tsp_Axis::GetEndOverhang(int CharWidth, int TextHeight)
{
    if (ticksInUse_ == 0 || !TickLabels()) return 0;
    const int last = ticksInUse_ - 1;
    const double end = ScaleReversed() ? min_ : max_;
    // Same as the start overhang, measured from the last tick to the axis end.
    const auto c = std::llabs(RoundClamped(pixelsPerUnit_ * (end - GetTickValue(last)), 1e9));
    const int64_t need =
        IsVertical() ? TextHeight / 2 : (CharWidth * static_cast<int64_t>(LabelText(last).size())) / 2;
    return static_cast<int>(std::max<int64_t>(need - c, 0));
}

void Tsp_Axis::Draw(AxisDrawSink& Sink, const AxisTextMetrics& Metrics)
{
    if (!TicksVisible() && !TickLabels()) return;
    const int W = lineAttr_.Width();
    const int T = MajorTickLength;
    const int t = MinorTickLength;
    const bool far = Bit(FarSideBit);
    const bool vertical = IsVertical();
    // Ticks go outwards from the line: up or right on the far side, down or left on the near side.
    const int out = vertical ? (far ? 1 : -1) : (far ? -1 : 1);
    auto tick = [&](int pixel, int len) {
        if (vertical)
            Sink.Line(x_, pixel, x_ + out * (len + W), pixel);
        else
            Sink.Line(pixel, y_, pixel, y_ + out * (len + W));
    };

    if (TicksVisible() && ticksInUse_ > 0) {
        if (ScaleLog()) {
            // One pass per decade; the bound 2*LogLimit covers any span of decades SgrLog10 can
            // produce.
            const auto decades = RoundClamped(max_ - min_, 2 * LogLimit);
            for (int64_t s = 0; s < decades; ++s)
                for (int k = 1; k <= 10; ++k) tick(PixelOfPosition(min_ + static_cast<double>(s) + std::log10(k)), t);
        }
        for (int i = 0; i < ticksInUse_; ++i) tick(tickPixels_[static_cast<std::size_t>(i)], T);
    }
    if (!TickLabels() || ticksInUse_ == 0) return;

    for (int i = 0; i < ticksInUse_; ++i) {
        const int pixel = tickPixels_[static_cast<std::size_t>(i)];
        const std::string s = LabelText(i);
        if (!ScaleLog()) {
            const int w = Metrics.TextWidth(AxisFontRole::Numbers, s);
            if (!vertical) {
                // Far-side labels sit above the line by the height of a digit.
                const int y = far ? y_ - W - T - Metrics.TextHeight(AxisFontRole::Numbers, "8") : y_ + W + T;
                Sink.Text(pixel - w / 2, y, AxisFontRole::Numbers, s);
            } else {
                const int h = (Metrics.TextHeight(AxisFontRole::Numbers, "|") + 1) / 2;
                const int x = far ? x_ + W + T : x_ - W - T - w;
                Sink.Text(x, pixel - h, AxisFontRole::Numbers, s);
            }
            continue;
        }
        // "10" in the numbers font, the exponent raised after it in the exponent font.
        const std::string base = s.substr(0, 2);
        const std::string exponent = s.size() > 2 ? s.substr(2) : std::string();
        const int wb = Metrics.TextWidth(AxisFontRole::Numbers, base);
        if (!vertical) {
            const int we = Metrics.TextWidth(AxisFontRole::Exponent, exponent);
            const int r = (Metrics.TextHeight(AxisFontRole::Exponent, "|") + 1) / 4;
            const int y = far ? y_ - W - T - Metrics.TextHeight(AxisFontRole::Numbers, "8") : y_ + W + T;
            const int x = pixel - (wb + we) / 2;
            Sink.Text(x, y, AxisFontRole::Numbers, base);
            Sink.Text(x + wb, y - r, AxisFontRole::Exponent, exponent);
        } else {
            const int h = (Metrics.TextHeight(AxisFontRole::Numbers, "|") + 1) / 2;
            // Near-side log labels use the offset computed in GetSpaceNeeded.
            const int x = far ? x_ + W + T : x_ - logLabelOffset_;
            Sink.Text(x, pixel - h, AxisFontRole::Numbers, base);
            Sink.Text(x + wb, pixel - h - h / 2, AxisFontRole::Exponent, exponent);
        }
    }
}

void Tsp_Axis::ShiftBy(double Value, bool PixelMode)
{
    const double dv = PixelMode ? Value / pixelsPerUnit_ : Value;
    const double dp = PixelMode ? Value : Value * pixelsPerUnit_;
    // A zero or non-finite shift leaves the axis unchanged; the range is kept, only the limits
    // move.
    if (dv == 0 || !std::isfinite(dv)) return;
    min_ += dv;
    max_ = min_ + range_;
    originValue_ = ScaleReversed() ? max_ : min_;
    ComputeScaledLimits();
    const int n = CappedWantedTicks();
    // Shifts beyond the range, hidden ticks and limit ticks get a full recalculation; otherwise
    // the existing ticks are moved by their phase.
    if (std::fabs(dv) > range_ || n == 0 || limitTicks_) {
        CalcTicks();
        CalcTickPositions();
        return;
    }
    if (!TicksAdjusted()) {
        const double f = n < 2 ? 1.0 : 1.0 / (n - 1);
        const double p = IsVertical() ? -dp : dp;
        // d is the first tick's phase in units of the tick spacing, wrapped into 0..1.
        double d = Frac((length_ * tickValues_[0] - p) / (length_ * f));
        if (d < 0) d += 1;
        ticksInUse_ = static_cast<int>(std::clamp<int64_t>(TruncClamped(1 / f - d, 1e9) + 1, 0, MaxTicks));
        for (int i = 0; i < ticksInUse_; ++i) tickValues_[static_cast<std::size_t>(i)] = f * d + f * i;
    } else if (tickStep_ > 0) {
        const double m = multiplier_;
        const auto s = static_cast<double>(tickStep_);
        // c is the first tick's offset from the origin in steps; e.g. multiplier 0.1, step 6,
        // origin moved from 0 to 10 and first tick 0 give c = 5/6 and e = 6, so ticks at 60, 120,
        // 180, 240 over 10..260.
        double c = Frac((m * tickValues_[0] - m * originValue_) / s);
        double e = 0;
        if (!ScaleReversed()) {
            if (c < 0) c += 1;
            e = s * c + m * originValue_;
            ticksInUse_ = static_cast<int>(std::clamp<int64_t>(TruncClamped((m * max_ - e) / s, 1e9) + 1, 0, MaxTicks));
        } else {
            if (c > 0) c -= 1;
            e = s * c + m * originValue_;
            ticksInUse_ = static_cast<int>(std::clamp<int64_t>(TruncClamped((e - m * min_) / s, 1e9) + 1, 0, MaxTicks));
        }
        const double dir = ScaleReversed() ? -1.0 : 1.0;
        for (int i = 0; i < ticksInUse_; ++i) tickValues_[static_cast<std::size_t>(i)] = (e + dir * i * s) / m;
    }
    CalcTickPositions();
}

void Tsp_Axis::SaveMinMax()
{
    // Only the first save counts until RestoreMinMax or SetLimits clears the flag.
    if (saved_) return;
    savedMin_ = min_;
    savedMax_ = max_;
    saved_ = true;
}

void Tsp_Axis::RestoreMinMax()
{
    if (!saved_) return;
    // Restoring does not invalidate the plot.
    SetMinMax(savedMin_, savedMax_);
    saved_ = false;
}

}  // namespace kx
