#pragma once

// One axis of the plot: maps values to pixels along one side of the field, linear or logarithmic, normal
// or reversed; chooses its ticks (round numbers, or even fractions of the axis), their pixels and label
// texts; lays out its ticks and labels for drawing and says how much room they need.
//
// Invariants: Min < Max; range = Max - Min; for a log axis Min and Max are decades (log10 of the limits).
// The scale multiplier m = 10^(1 - e), e = floor(log10(range)), brings the range to between 10 and 100, and
// the round-number ticks are whole multiples of 1/m between ceil(m Min) and floor(m Max). TicksInUse <= 21.
// Values, the range and tick values are double, as the plot keeps them.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "results/plot/AxisGeometry.h"
#include "results/plot/LineAttr.h"

namespace kx {

class AxisPlotLink;

// The clamped decimal logarithm of the axes: -4898 for |x| <= 1E-4898 (also 0), 4898 for |x| >= 1E4899,
// otherwise log10(|x|); NaN gives 0. Never fails.
double SgrLog10(double x);

class Tsp_Axis {
public:
    // Bits of the flag set.
    static constexpr int32_t VerticalBit = 0;
    static constexpr int32_t ReversedBit = 1;
    static constexpr int32_t TicksHiddenBit = 3;
    static constexpr int32_t LabelsHiddenBit = 4;
    static constexpr int32_t FarSideBit = 5;
    static constexpr int32_t AutoScaleBit = 6;
    static constexpr int32_t DateTimeBit = 8;
    static constexpr int32_t EvenFractionsBit = 9;
    static constexpr int32_t LogBit = 10;
    static constexpr int MaxTicks = 21;
    static constexpr int PixelLimit = 16383;

    explicit Tsp_Axis(int32_t Flags, AxisPlotLink* Plot = nullptr);
    Tsp_Axis(const Tsp_Axis&) = delete;
    Tsp_Axis& operator=(const Tsp_Axis&) = delete;

    AxisPlotLink* Plot() const { return plot_; }
    void SetPlot(AxisPlotLink* Plot) { plot_ = Plot; }
    int32_t Flags() const { return flags_; }
    bool IsVertical() const { return Bit(VerticalBit); }

    // Flag properties; a change calls FlagChanged with the bit.
    bool ScaleReversed() const { return Bit(ReversedBit); }
    bool TicksAdjusted() const { return !Bit(EvenFractionsBit); }
    bool TickLabels() const { return !Bit(LabelsHiddenBit); }
    bool TicksVisible() const { return !Bit(TicksHiddenBit); }
    bool ScaleLog() const { return Bit(LogBit); }
    bool AutoScale() const { return Bit(AutoScaleBit); }
    bool LabelAsDataTime() const { return Bit(DateTimeBit); }
    void SetScaleReversed(bool v) { SetBit(ReversedBit, v); }
    void SetTicksAdjusted(bool v) { SetBit(EvenFractionsBit, !v); }
    void SetTickLabels(bool v) { SetBit(LabelsHiddenBit, !v); }
    void SetTicksVisible(bool v) { SetBit(TicksHiddenBit, !v); }
    void SetScaleLog(bool v) { SetBit(LogBit, v); }
    void SetAutoScale(bool v) { SetBit(AutoScaleBit, v); }
    void SetLabelAsDataTime(bool v) { SetBit(DateTimeBit, v); }

    double Min() const { return min_; }
    double Max() const { return max_; }
    double Range() const { return range_; }
    void SetMin(double v);
    void SetMax(double v);
    // Both limits at once, as SetMin and SetMax set one each: a pair beyond the present range stays the pair.
    void SetLimits(double A, double B);
    double ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(double v);
    int32_t Margin() const { return margin_; }
    void SetMargin(int32_t v);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v);
    bool CaptionVisible() const { return captionVisible_; }
    void SetCaptionVisible(bool v);
    // Reads TicksInUse, which can differ from the wanted count.
    int TicksCount() const { return ticksInUse_; }
    int WantedTicksCount() const { return wantedTicks_; }
    // A count outside 0..255 (the property is a byte) is refused.
    void SetTicksCount(int64_t v);
    // The wanted count without tick recalculation (automatic scaling sets it before SetMinMax).
    void SetWantedTicksCount(uint8_t v) { wantedTicks_ = v; }
    const std::string& LabelFormat() const { return labelFormat_; }
    void SetLabelFormat(const std::string& v);
    const std::string& ScaleFactorFormat() const { return scaleFactorFormat_; }
    void SetScaleFactorFormat(const std::string& v);

    const Tsp_LineAttr& LineAttr() const { return lineAttr_; }
    const Tsp_LineAttr& GridAttr() const { return gridAttr_; }
    const Tsp_LineAttr& GridAttrMinor() const { return gridAttrMinor_; }
    // The owned attributes themselves (their setters notify this axis).
    Tsp_LineAttr& LineAttr() { return lineAttr_; }
    Tsp_LineAttr& GridAttr() { return gridAttr_; }
    Tsp_LineAttr& GridAttrMinor() { return gridAttrMinor_; }
    // Copies the given attributes in when any of them differs, then all stages invalid.
    void SetLineAttr(const Tsp_CustomLineAttr& v) { SetAttr(lineAttr_, v); }
    void SetGridAttr(const Tsp_CustomLineAttr& v) { SetAttr(gridAttr_, v); }
    void SetGridAttrMinor(const Tsp_CustomLineAttr& v) { SetAttr(gridAttrMinor_, v); }

    // Set by the plot's font measurement.
    int MajorTickLength = 0;
    int MinorTickLength = 0;

    int X() const { return x_; }
    int Y() const { return y_; }
    int Length() const { return length_; }
    double PixelsPerUnit() const { return pixelsPerUnit_; }
    double OriginValue() const { return originValue_; }
    int OriginPixel() const { return originPixel_; }
    double Multiplier() const { return multiplier_; }
    int TickPixel(int i) const { return tickPixels_.at(static_cast<std::size_t>(i)); }
    int LogLabelOffset() const { return logLabelOffset_; }

    void SetMinMax(double A, double B);
    void NormalizeMinMax(double A, double B);
    void CalcScale();
    void SetPosition(int X, int Y, int Length);
    // Pixel of value v (on a log axis its clamped decade); beyond +-16383 (also NaN: +16383) the limit.
    int ValueToPixel(double v) const { return PixelOfPosition(ScaleLog() ? SgrLog10(v) : v); }
    double PixelToValue(int p) const;
    void CalcTicks();
    void CalcTickPositions();
    double GetTickValue(int i) const;
    virtual void GetTickLabelText(int i, std::string& S);
    virtual void FlagChanged(int32_t bit);
    // Copies the settings of another axis (not ScaleFactor, ScaleFactorFormat or the saved range).
    void Assign(const Tsp_Axis& Source);

    int GetSpaceNeeded(int CharWidth, int TextHeight);
    int GetStartOverhang(int CharWidth, int TextHeight);
    int GetEndOverhang(int CharWidth, int TextHeight);
    // Lays out the ticks and labels into the sink; the axis line itself is the field border.
    void Draw(AxisDrawSink& Sink, const AxisTextMetrics& Metrics);

    void ShiftBy(double Value, bool PixelMode);
    void ShiftPixels(int Pixels) { ShiftBy(Pixels, true); }
    void SaveMinMax();
    void RestoreMinMax();
    bool HasSavedRange() const { return saved_; }
    bool IsDrawn() const;

    virtual ~Tsp_Axis() = default;

private:
    bool Bit(int32_t b) const { return (flags_ >> b) & 1; }
    void SetBit(int32_t b, bool v);
    void InvalidateAll();
    void SetAttr(Tsp_LineAttr& own, const Tsp_CustomLineAttr& v);
    void AttachAttributes();
    void ComputeScaledLimits();
    // Pixel of a scale position w (a value, or a decade on a log axis). Inline: the plot maps every point.
    int PixelOfPosition(double w) const
    {
        const double p = (w - originValue_) * pixelsPerUnit_ + originPixel_;
        if (!(p <= PixelLimit)) return PixelLimit;  // also NaN
        if (p < -PixelLimit) return -PixelLimit;
        return static_cast<int>(std::nearbyint(p));
    }
    int CappedWantedTicks() const;
    void UseLimitsAsTicks();
    std::string LabelText(int i);

    AxisPlotLink* plot_ = nullptr;
    int32_t flags_ = 0;
    int x_ = 10, y_ = 30, length_ = 25;
    double min_ = 0, max_ = 10, range_ = 10;
    double scaleFactor_ = 1;
    double multiplier_ = 1;
    double tickStartScaled_ = 0, tickEndScaled_ = 10;
    int64_t tickStep_ = 1;
    // Round-number ticks could not be formed (a range beyond the scaled arithmetic): the limits are the ticks.
    bool limitTicks_ = false;
    int ticksInUse_ = 0;
    std::array<double, MaxTicks> tickValues_{};
    std::array<int16_t, MaxTicks> tickPixels_{};
    double originValue_ = 0;
    int originPixel_ = 0;
    double pixelsPerUnit_ = 1;
    int logLabelOffset_ = 0;
    int32_t margin_ = 4;
    std::string caption_;
    bool captionVisible_ = true;
    uint8_t wantedTicks_ = 5;
    std::string labelFormat_ = "0.00";
    std::string scaleFactorFormat_ = "0";
    Tsp_LineAttr lineAttr_{clBlack, TPenStyle::psSolid, 1, true};
    Tsp_LineAttr gridAttr_{clGray, TPenStyle::psSolid, 1, false};
    Tsp_LineAttr gridAttrMinor_{clGray, TPenStyle::psDot, 1, false};
    double savedMin_ = 0, savedMax_ = 0;
    bool saved_ = false;
};

}  // namespace kx
