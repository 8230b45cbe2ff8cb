/*
 * Writes a plot's look to an ini section and reads it back. The plot's own values and fonts come
 * first, then the bottom and left axes, then each series with its line and point attributes. Every
 * key is built by KeyGroup as a prefix of the plot's object name, then the axis short name or
 * "-S<index>", then the attribute word and the key. Reading mirrors writing key for key and passes
 * each property's present value as the default, so a missing key leaves that property as it is.
 * Every public function does nothing when the plot is null or EnsureIniFile returns false.
 */
#include "results/plot/PlotSettings.h"

#include <cmath>

#include "core/NumberText.h"
#include "results/plot/Axis.h"
#include "results/plot/DataSeries.h"
#include "results/plot/LineAttr.h"
#include "results/plot/PointAttr.h"
#include "results/plot/XYPlot.h"
#include "shell/KxFont.h"
#include "shell/WindowLookSettings.h"

namespace kx {

namespace {

// Ten times the most points the series dialog offers for the calculated curve.
constexpr int32_t MaxStoredCurvePoints = 10000;

// The widget's object name is the root of every key, so two plots with the same name in one
// section share their keys.
std::string PlotName(const Tsp_XYPlot& Plot) { return Plot.objectName().toStdString(); }

// For example, plot "Plot1" with index 2 gives "Plot1-S2".
std::string SeriesPrefix(const Tsp_XYPlot& Plot, int Index)
{
    return PlotName(Plot) + "-S" + std::to_string(Index);
}

// The keys of one object under a prefix "<Prefix>-<Key>".
class KeyGroup {
public:
    KeyGroup(TqvrIniFile& Ini, std::string_view Section, std::string Prefix)
        : ini_(Ini), section_(Section), prefix_(std::move(Prefix))
    {
    }

    // For example, the prefix "Plot1-BA" with the name "Color" gives the key "Plot1-BA-Color".
    std::string Key(std::string_view Name) const { return prefix_ + "-" + std::string(Name); }
    void PutInt(std::string_view Name, int64_t Value)
    {
        // Values are written as 32-bit integers, and Int narrows its default the same way.
        ini_.WriteInteger(section_, Key(Name), static_cast<int32_t>(Value));
    }
    void PutBool(std::string_view Name, bool Value) { ini_.WriteBool(section_, Key(Name), Value); }
    void PutText(std::string_view Name, const std::string& Value) { ini_.WriteString(section_, Key(Name), Value); }
    int32_t Int(std::string_view Name, int64_t Default) const
    {
        return ini_.ReadInteger(section_, Key(Name), static_cast<int32_t>(Default));
    }
    bool Bool(std::string_view Name, bool Default) const { return ini_.ReadBool(section_, Key(Name), Default); }
    std::string Text(std::string_view Name, const std::string& Default) const
    {
        return ini_.ReadString(section_, Key(Name), Default);
    }

    // The shortest general-format text (with the user's decimal separator) that reads back to Value.
    void PutReal(std::string_view Name, double Value)
    {
        // Tries 1 to 21 significant digits and stops at the first text that parses back to exactly
        // Value. For example, 0.1 stops at one digit and 2.5 at two.
        std::string text;
        for (int digits = 1; digits <= 21; ++digits) {
            text = FormatGeneralFloat(Value, digits, DecimalSeparator());
            // A NaN or infinite value keeps the one-digit text, because NaN never compares equal
            // and the loop would otherwise run all 21 rounds.
            if (!std::isfinite(Value)) break;
            try {
                // A text that fails to parse just moves on to more digits. If no count reads back,
                // the 21-digit text is written.
                if (static_cast<double>(Str2Float(text)) == Value) break;
            } catch (const ConversionError&) {
            }
        }
        PutText(Name, text);
    }
    // Read with the user's decimal separator only: a '.' where the user writes ',' is no number here.
    double Real(std::string_view Name, double Default) const
    {
        // A missing key reads as the empty string and so yields Default.
        const std::string text = Text(Name, "");
        if (text.empty()) return Default;
        // For example, with ',' as the separator, a stored "1.5" returns Default, so a file
        // written under another separator falls back to the present value.
        if (DecimalSeparator() != '.' && text.find('.') != std::string::npos) return Default;
        try {
            return static_cast<double>(Str2Float(text));
        } catch (const ConversionError&) {
            return Default;
        }
    }

private:
    TqvrIniFile& ini_;
    std::string_view section_;
    std::string prefix_;
};

// The plot's own font is the widget's; it has no colour of its own.
TKxFont ControlFont(const Tsp_XYPlot& Plot)
{
    // The font is rebuilt from the widget's QFont on each call, so writing saves the current
    // widget font and reading starts from it.
    TKxFont f;
    f.AssignQFont(Plot.font());
    return f;
}

// Each entry pairs a key word with the plot's getter and setter, so writing and reading cover the
// same five fonts under the same keys.
struct PlotFontSlot {
    const char* Word;
    const TKxFont& (Tsp_XYPlot::*Get)() const;
    void (Tsp_XYPlot::*Set)(const TKxFont&);
};

const PlotFontSlot PlotFonts[] = {
    {"FontAL", &Tsp_XYPlot::FontAL, &Tsp_XYPlot::SetFontAL},
    {"FontAN", &Tsp_XYPlot::FontAN, &Tsp_XYPlot::SetFontAN},
    {"FontC1", &Tsp_XYPlot::FontC1, &Tsp_XYPlot::SetFontC1},
    {"FontC2", &Tsp_XYPlot::FontC2, &Tsp_XYPlot::SetFontC2},
    {"FontLgnd", &Tsp_XYPlot::FontLgnd, &Tsp_XYPlot::SetFontLgnd},
};

// The short name of one of the plot's axes, or null for any other axis.
const char* AxisShortName(Tsp_XYPlot& Plot, const Tsp_Axis* Axis)
{
    // Only this plot's four axes have a short name. A null or foreign axis gets nullptr, and the
    // axis functions then skip it before dereferencing it.
    if (Axis == &Plot.BottomAxis()) return "BA";
    if (Axis == &Plot.LeftAxis()) return "LA";
    if (Axis == &Plot.RightAxis()) return "RA";
    if (Axis == &Plot.TopAxis()) return "TA";
    return nullptr;
}

// Checked before GetSeries, whose result is dereferenced without a further test.
bool HasSeries(const Tsp_XYPlot* Plot, int Index)
{
    return Plot && Index >= 0 && Index < Plot->GetSeriesCount();
}

// The four keys go under the given prefix, for example "Plot1-LA-Grid-Color".
void WriteLineKeys(KeyGroup Keys, const Tsp_CustomLineAttr& Attr)
{
    Keys.PutInt("Color", Attr.Color());
    Keys.PutInt("Style", static_cast<int32_t>(Attr.Style()));
    Keys.PutBool("Visible", Attr.Visible());
    Keys.PutInt("Width", Attr.Width());
}

void ReadLineKeys(const KeyGroup& Keys, Tsp_CustomLineAttr& Attr)
{
    // Each read falls back to the attribute's present value. Colour, style and width go through
    // the Ordinal setters, which keep the present value for an integer outside the type. Each
    // setter notifies only on a real change.
    Attr.SetColorOrdinal(Keys.Int("Color", Attr.Color()));
    Attr.SetStyleOrdinal(Keys.Int("Style", static_cast<int32_t>(Attr.Style())));
    Attr.SetVisible(Keys.Bool("Visible", Attr.Visible()));
    Attr.SetWidthOrdinal(Keys.Int("Width", Attr.Width()));
}

// The three line attributes of an axis with the owner's getter and setter.
struct AxisLineSlot {
    // The getter returns Tsp_LineAttr but the setter takes the base type, so a plain
    // Tsp_CustomLineAttr copy can be handed back after reading.
    const char* Word;
    const Tsp_LineAttr& (Tsp_Axis::*Get)() const;
    void (Tsp_Axis::*Set)(const Tsp_CustomLineAttr&);
};

// The same three words serve writing and reading, so their keys always match.
const AxisLineSlot AxisLines[] = {
    {"Grid", &Tsp_Axis::GridAttr, &Tsp_Axis::SetGridAttr},
    {"GridMinor", &Tsp_Axis::GridAttrMinor, &Tsp_Axis::SetGridAttrMinor},
    {"LineAttr", &Tsp_Axis::LineAttr, &Tsp_Axis::SetLineAttr},
};

// These getters return the series' own attributes by non-const reference, so reading fills them in
// place without a setter.
struct SeriesLineSlot {
    const char* Word;
    Tsp_LineAttr& (Tsp_DataSeries::*Get)();
};

const SeriesLineSlot SeriesLines[] = {
    {"LineAttr", &Tsp_DataSeries::LineAttr},
    {"CalcdCurveLineAttr", &Tsp_DataSeries::CalcdCurveLineAttr},
    {"ConfidenceBandLineAttr", &Tsp_DataSeries::ConfidenceBandLineAttr},
    {"ErrorBarsLineAttr", &Tsp_DataSeries::ErrorBarsLineAttr},
};

}  // namespace

// Writes the plot's values, then the widget font and the five plot fonts, then the bottom and left
// axes, then every series by index.
void WritePlotSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                       Tsp_XYPlot* Plot)
{
    if (!Plot || !EnsureIniFile(Ini, FileName)) return;
    const std::string name = PlotName(*Plot);
    KeyGroup keys(*Ini, Section, name);
    // Enumerations are stored as their integer values and read back through the Ordinal setters.
    keys.PutInt("BorderStyle", static_cast<int32_t>(Plot->BorderStyle()));
    keys.PutInt("BorderStyleInner", static_cast<int32_t>(Plot->BorderStyleInner()));
    keys.PutBool("CaptionVisible", Plot->CaptionVisible());
    keys.PutBool("Caption2Visible", Plot->Caption2Visible());
    keys.PutInt("ColorAround", Plot->ColorAround());
    keys.PutInt("ColorField", Plot->ColorField());
    keys.PutInt("ColorLegendBkgrd", Plot->ColorLegendBkgrd());
    keys.PutInt("LegendLocation", static_cast<int32_t>(Plot->LegendLocation()));
    keys.PutBool("LegendVisible", Plot->LegendVisible());

    const TKxFont control = ControlFont(*Plot);
    // The widget font goes under "<name>-Font", next to the five plot fonts under their own words.
    WriteFontSettings(Ini, FileName, Section, keys.Key("Font"), &control, false);
    for (const PlotFontSlot& slot : PlotFonts)
        WriteFontSettings(Ini, FileName, Section, keys.Key(slot.Word), &(Plot->*slot.Get)(), false);

    // Only the bottom and left axes are written. The right and top axes keep their settings in
    // memory only.
    WriteAxisSettings(Ini, FileName, Section, Plot, &Plot->BottomAxis());
    WriteAxisSettings(Ini, FileName, Section, Plot, &Plot->LeftAxis());
    // Series are keyed by index, so reading matches them by position and skips stored series
    // beyond the present count.
    for (int s = 0; s < Plot->GetSeriesCount(); ++s) WriteSeriesSettings(Ini, FileName, Section, Plot, s);
}

void ReadPlotSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                      Tsp_XYPlot* Plot)
{
    if (!Plot || !EnsureIniFile(Ini, FileName)) return;
    const KeyGroup keys(*Ini, Section, PlotName(*Plot));
    // Each setter receives the stored value, or the present one when the key is missing.
    Plot->SetBorderStyleOrdinal(keys.Int("BorderStyle", static_cast<int32_t>(Plot->BorderStyle())));
    Plot->SetBorderStyleInnerOrdinal(keys.Int("BorderStyleInner", static_cast<int32_t>(Plot->BorderStyleInner())));
    Plot->SetCaptionVisible(keys.Bool("CaptionVisible", Plot->CaptionVisible()));
    Plot->SetCaption2Visible(keys.Bool("Caption2Visible", Plot->Caption2Visible()));
    Plot->SetColorAround(keys.Int("ColorAround", Plot->ColorAround()));
    Plot->SetColorField(keys.Int("ColorField", Plot->ColorField()));
    Plot->SetColorLegendBkgrd(keys.Int("ColorLegendBkgrd", Plot->ColorLegendBkgrd()));
    Plot->SetLegendLocationOrdinal(keys.Int("LegendLocation", static_cast<int32_t>(Plot->LegendLocation())));
    Plot->SetLegendVisible(keys.Bool("LegendVisible", Plot->LegendVisible()));

    // The widget font is read into a TKxFont copy and applied through setFont, because the widget
    // holds a QFont and not a TKxFont.
    TKxFont control = ControlFont(*Plot);
    ReadFontSettings(Ini, FileName, Section, keys.Key("Font"), &control);
    Plot->setFont(control.ToQFont());
    for (const PlotFontSlot& slot : PlotFonts) {
        // Each plot font is copied, filled from the file and handed back through its setter, so
        // the plot receives the change through the setter.
        TKxFont f = (Plot->*slot.Get)();
        ReadFontSettings(Ini, FileName, Section, keys.Key(slot.Word), &f);
        (Plot->*slot.Set)(f);
    }

    ReadAxisSettings(Ini, FileName, Section, Plot, &Plot->BottomAxis());
    ReadAxisSettings(Ini, FileName, Section, Plot, &Plot->LeftAxis());
    for (int s = 0; s < Plot->GetSeriesCount(); ++s) ReadSeriesSettings(Ini, FileName, Section, Plot, s);
}

// Axis is dereferenced only after AxisShortName has matched it to one of this plot's axes, so a
// null or foreign axis writes nothing.
void WriteAxisSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                       Tsp_XYPlot* Plot, const Tsp_Axis* Axis)
{
    if (!Plot) return;
    const char* shortName = AxisShortName(*Plot, Axis);
    if (!shortName || !EnsureIniFile(Ini, FileName)) return;
    KeyGroup keys(*Ini, Section, PlotName(*Plot) + "-" + shortName);
    keys.PutBool("AutoScale", Axis->AutoScale());
    keys.PutBool("CaptionVisible", Axis->CaptionVisible());
    keys.PutText("LabelFormat", Axis->LabelFormat());
    // The limits and the scale factor are written as the shortest text that reads back exactly, so
    // a round trip through the file keeps them bit-identical.
    keys.PutReal("Max", Axis->Max());
    keys.PutReal("Min", Axis->Min());
    keys.PutReal("ScaleFactor", Axis->ScaleFactor());
    keys.PutText("ScaleFactorFormat", Axis->ScaleFactorFormat());
    keys.PutBool("ScaleLog", Axis->ScaleLog());
    keys.PutBool("ScaleReversed", Axis->ScaleReversed());
    keys.PutBool("TickLabels", Axis->TickLabels());
    keys.PutBool("TicksAdjusted", Axis->TicksAdjusted());
    keys.PutBool("TicksVisible", Axis->TicksVisible());
    keys.PutInt("TicksCount", Axis->TicksCount());
    // Line attributes go under "<plot>-<axis>-<word>", for example "Plot1-BA-GridMinor-Width".
    for (const AxisLineSlot& slot : AxisLines)
        WriteLineAttrSettings(Ini, FileName, Section, Plot, shortName, (Axis->*slot.Get)(), slot.Word);
}

void ReadAxisSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                      Tsp_XYPlot* Plot, Tsp_Axis* Axis)
{
    if (!Plot) return;
    const char* shortName = AxisShortName(*Plot, Axis);
    if (!shortName || !EnsureIniFile(Ini, FileName)) return;
    const KeyGroup keys(*Ini, Section, PlotName(*Plot) + "-" + shortName);
    Axis->SetAutoScale(keys.Bool("AutoScale", Axis->AutoScale()));
    Axis->SetCaptionVisible(keys.Bool("CaptionVisible", Axis->CaptionVisible()));
    Axis->SetLabelFormat(keys.Text("LabelFormat", Axis->LabelFormat()));
    // Each limit is set against the other one present (a range never turns over), so the stored limit that
    // keeps the range the right way round goes first: a stored range wholly below the present minimum would
    // otherwise lose its maximum to it.
    const double max = keys.Real("Max", Axis->Max());
    // For example, with a present range of 0..10 and a stored range of 20..30, the maximum 30
    // exceeds 0 and goes first. Setting the minimum 20 first would put it above the present
    // maximum of 10.
    const double min = keys.Real("Min", Axis->Min());
    // The lambda reads Axis->Min() on each call, so its second call decides the order against the
    // limits left by the scale change.
    const auto setLimits = [&] {
        if (max > Axis->Min()) {
            Axis->SetMax(max);
            Axis->SetMin(min);
        } else {
            Axis->SetMin(min);
            Axis->SetMax(max);
        }
    };
    setLimits();
    Axis->SetScaleFactor(keys.Real("ScaleFactor", Axis->ScaleFactor()));
    Axis->SetScaleFactorFormat(keys.Text("ScaleFactorFormat", Axis->ScaleFactorFormat()));
    Axis->SetScaleLog(keys.Bool("ScaleLog", Axis->ScaleLog()));
    // A change of scale fits the axis to the data: an axis with fixed limits gets its stored ones back.
    if (!Axis->AutoScale()) setLimits();
    Axis->SetScaleReversed(keys.Bool("ScaleReversed", Axis->ScaleReversed()));
    Axis->SetTickLabels(keys.Bool("TickLabels", Axis->TickLabels()));
    Axis->SetTicksAdjusted(keys.Bool("TicksAdjusted", Axis->TicksAdjusted()));
    Axis->SetTicksVisible(keys.Bool("TicksVisible", Axis->TicksVisible()));
    // The tick count is read as a plain integer and passed on without a range check here.
    Axis->SetTicksCount(keys.Int("TicksCount", Axis->TicksCount()));
    for (const AxisLineSlot& slot : AxisLines) {
        // The copy carries the values only, with no OnChange. It is filled from the file and then
        // handed to the axis setter, so the change reaches the axis through the setter.
        Tsp_CustomLineAttr attr = (Axis->*slot.Get)();
        ReadLineAttrSettings(Ini, FileName, Section, Plot, shortName, attr, slot.Word);
        (Axis->*slot.Set)(attr);
    }
}

void WriteLineAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                           Tsp_XYPlot* Plot, std::string_view AxisShort, const Tsp_CustomLineAttr& Attr,
                           std::string_view Word)
{
    if (!Plot || !EnsureIniFile(Ini, FileName)) return;
    // The prefix joins the plot name, the axis short name and the attribute word with dashes.
    WriteLineKeys(KeyGroup(*Ini, Section, PlotName(*Plot) + "-" + std::string(AxisShort) + "-" + std::string(Word)),
                  Attr);
}

void ReadLineAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                          Tsp_XYPlot* Plot, std::string_view AxisShort, Tsp_CustomLineAttr& Attr,
                          std::string_view Word)
{
    if (!Plot || !EnsureIniFile(Ini, FileName)) return;
    ReadLineKeys(KeyGroup(*Ini, Section, PlotName(*Plot) + "-" + std::string(AxisShort) + "-" + std::string(Word)),
                 Attr);
}

void WriteSeriesSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                         Tsp_XYPlot* Plot, int Index)
{
    // HasSeries also guards the index, which GetSeries is trusted with unchecked.
    if (!HasSeries(Plot, Index) || !EnsureIniFile(Ini, FileName)) return;
    Tsp_DataSeries& ds = *Plot->GetSeries(Index);
    KeyGroup keys(*Ini, Section, SeriesPrefix(*Plot, Index));
    keys.PutBool("Active", ds.Active());
    keys.PutInt("CalcdCurvePointCount", ds.CalcdCurvePointCount());
    keys.PutInt("LineKind", static_cast<int32_t>(ds.LineKind()));
    keys.PutInt("SYValueDataCol", ds.SYValueDataCol());
    keys.PutInt("Xaxis", static_cast<int32_t>(ds.XAxis()));
    keys.PutInt("XValueDataCol", ds.XValueDataCol());
    keys.PutInt("Yaxis", static_cast<int32_t>(ds.YAxis()));
    keys.PutInt("YValueDataCol", ds.YValueDataCol());
    // The confidence band percent is stored as its integer value and read back through its Ordinal
    // setter.
    keys.PutInt("ConfidenceBandPercent", static_cast<int32_t>(ds.ConfidenceBandPercent()));
    keys.PutBool("CalcdCurvePtCntToDataCnt", ds.CalcdCurvePtCntToDataCnt());
    for (const SeriesLineSlot& slot : SeriesLines)
        WriteSeriesLineAttrSettings(Ini, FileName, Section, Plot, Index, (ds.*slot.Get)(), slot.Word);
    WritePointAttrSettings(Ini, FileName, Section, Plot, Index, ds.PointAttr(), "PointAttr");
}

void ReadSeriesSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                        Tsp_XYPlot* Plot, int Index)
{
    if (!HasSeries(Plot, Index) || !EnsureIniFile(Ini, FileName)) return;
    Tsp_DataSeries& ds = *Plot->GetSeries(Index);
    const KeyGroup keys(*Ini, Section, SeriesPrefix(*Plot, Index));
    // Each series value falls back to its present value when its key is missing.
    ds.SetActive(keys.Bool("Active", ds.Active()));
    // The count sizes the curve's arrays at the next drawing: a stored count above any the program sets keeps
    // the present one.
    if (const int32_t count = keys.Int("CalcdCurvePointCount", ds.CalcdCurvePointCount());
        count <= MaxStoredCurvePoints)
        ds.SetCalcdCurvePointCount(count);
    ds.SetLineKindOrdinal(keys.Int("LineKind", static_cast<int32_t>(ds.LineKind())));
    // Data column numbers are applied as stored, with no range check here.
    ds.SetSYValueDataCol(keys.Int("SYValueDataCol", ds.SYValueDataCol()));
    ds.SetXAxisOrdinal(keys.Int("Xaxis", static_cast<int32_t>(ds.XAxis())));
    ds.SetXValueDataCol(keys.Int("XValueDataCol", ds.XValueDataCol()));
    ds.SetYAxisOrdinal(keys.Int("Yaxis", static_cast<int32_t>(ds.YAxis())));
    ds.SetYValueDataCol(keys.Int("YValueDataCol", ds.YValueDataCol()));
    ds.SetConfidenceBandPercentOrdinal(
        keys.Int("ConfidenceBandPercent", static_cast<int32_t>(ds.ConfidenceBandPercent())));
    ds.SetCalcdCurvePtCntToDataCnt(keys.Bool("CalcdCurvePtCntToDataCnt", ds.CalcdCurvePtCntToDataCnt()));
    // The mutable getters let ReadSeriesLineAttrSettings write straight into the series'
    // attributes, firing their own OnChange on each real change.
    for (const SeriesLineSlot& slot : SeriesLines)
        ReadSeriesLineAttrSettings(Ini, FileName, Section, Plot, Index, (ds.*slot.Get)(), slot.Word);
    // Point attributes use the word "PointAttr", so their keys read
    // "<plot>-S<index>-PointAttr-<Key>".
    ReadPointAttrSettings(Ini, FileName, Section, Plot, Index, ds.PointAttr(), "PointAttr");
}

void WriteSeriesLineAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                                 std::string_view Section, Tsp_XYPlot* Plot, int Index,
                                 const Tsp_CustomLineAttr& Attr, std::string_view Word)
{
    if (!Plot || !EnsureIniFile(Ini, FileName)) return;
    // For example, "Plot1-S0-ErrorBarsLineAttr" then takes the four line keys.
    WriteLineKeys(KeyGroup(*Ini, Section, SeriesPrefix(*Plot, Index) + "-" + std::string(Word)), Attr);
}

void ReadSeriesLineAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                                std::string_view Section, Tsp_XYPlot* Plot, int Index, Tsp_CustomLineAttr& Attr,
                                std::string_view Word)
{
    if (!Plot || !EnsureIniFile(Ini, FileName)) return;
    ReadLineKeys(KeyGroup(*Ini, Section, SeriesPrefix(*Plot, Index) + "-" + std::string(Word)), Attr);
}

void WritePointAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName,
                            std::string_view Section, Tsp_XYPlot* Plot, int Index, const Tsp_PointAttr& Attr,
                            std::string_view Word)
{
    if (!Plot || !EnsureIniFile(Ini, FileName)) return;
    KeyGroup keys(*Ini, Section, SeriesPrefix(*Plot, Index) + "-" + std::string(Word));
    // The eight point keys are written in this order, and ReadPointAttrSettings reads the same
    // names.
    keys.PutInt("BorderColor", Attr.BorderColor());
    keys.PutInt("BorderWidth", Attr.BorderWidth());
    keys.PutInt("Color", Attr.Color());
    keys.PutInt("HSize", Attr.HSize());
    keys.PutInt("Kind", static_cast<int32_t>(Attr.Kind()));
    keys.PutInt("Style", static_cast<int32_t>(Attr.Style()));
    keys.PutBool("Visible", Attr.Visible());
    keys.PutInt("VSize", Attr.VSize());
}

void ReadPointAttrSettings(std::unique_ptr<TqvrIniFile>& Ini, const std::string& FileName, std::string_view Section,
                           Tsp_XYPlot* Plot, int Index, Tsp_PointAttr& Attr, std::string_view Word)
{
    if (!Plot || !EnsureIniFile(Ini, FileName)) return;
    const KeyGroup keys(*Ini, Section, SeriesPrefix(*Plot, Index) + "-" + std::string(Word));
    // The border colour, colour, kind and style go through Ordinal setters. The border width and
    // both sizes are passed on directly as read.
    Attr.SetBorderColorOrdinal(keys.Int("BorderColor", Attr.BorderColor()));
    Attr.SetBorderWidth(keys.Int("BorderWidth", Attr.BorderWidth()));
    Attr.SetColorOrdinal(keys.Int("Color", Attr.Color()));
    Attr.SetHSize(keys.Int("HSize", Attr.HSize()));
    Attr.SetKindOrdinal(keys.Int("Kind", static_cast<int32_t>(Attr.Kind())));
    Attr.SetStyleOrdinal(keys.Int("Style", static_cast<int32_t>(Attr.Style())));
    Attr.SetVisible(keys.Bool("Visible", Attr.Visible()));
    Attr.SetVSize(keys.Int("VSize", Attr.VSize()));
}

}  // namespace kx
