/*
 * Graph pages of the results view. TPgCustomGraph owns one plot whose first series asks the page
 * for points, and it runs the initialize, recalc, contents and display stages with fixed-limit
 * axes kept. The fit graph evaluates the model for its curve and band. The residual, distribution
 * and sensitivity graphs compute arrays in their contents stage and serve them point by point.
 * Fail and PendingErrorCheck set FFailed once, report one message (queued until after the paint
 * when inside one) and close the page. RegisterGraphPages attaches the page classes to existing
 * view-page ids.
 */
#include "results/pages/GraphPages.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "core/AnalysisState.h"
#include "core/AtomicFile.h"
#include "core/DataStore.h"
#include "core/FormatFloat.h"
#include "core/HostUi.h"
#include "core/IniFile.h"
#include "core/Preferences.h"
#include "core/WideText.h"
#include "fitting/ExportWrappers.h"
#include "fitting/PartialDerivatives.h"
#include "results/plot/DataSeries.h"
#include "results/plot/PlotSettings.h"
#include "results/plot/XYPlot.h"
#include "shell/AppGlobals.h"
#include "shell/FileDialogs.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainForm.h"

namespace kx {

namespace {

// A graph page's settings read and stages fit the axes that scale automatically to the data; an axis with
// fixed limits keeps them (also those read from the settings), whatever they change in the series.
class FixedAxesKept {
public:
    // The constructor saves the plot's KeepFixedAxes flag and sets it for the object's lifetime;
    // the destructor restores the saved value, so nested guards leave the outer guard's state
    // intact.
    explicit FixedAxesKept(Tsp_XYPlot& Plot) : FPlot(Plot), FWas(Plot.KeepFixedAxes)
    {
        Plot.KeepFixedAxes = true;
    }
    ~FixedAxesKept() { FPlot.KeepFixedAxes = FWas; }
    FixedAxesKept(const FixedAxesKept&) = delete;
    FixedAxesKept& operator=(const FixedAxesKept&) = delete;

private:
    Tsp_XYPlot& FPlot;
    const bool FWas;
};

// All callers pass a negative Height, so the Size derived from it comes out positive.
TKxFont Font(const char* Name, int32_t Height, uint8_t Style)
{
    TKxFont f;
    f.Name = QString::fromLatin1(Name);
    f.Height = Height;
    f.Size = -Height * 72 / f.PixelsPerInch;
    f.Style = Style;
    f.Color = clBlack;
    return f;
}

// The designed flag set of an axis: the bits that have a property (the side and orientation are the
// plot's own).
void SetAxisFlags(Tsp_Axis& A, int32_t Flags)
{
    // bit(b) tests bit b of Flags. For the hidden-ticks, hidden-labels and even-fractions bits the
    // property is on when the bit is clear.
    const auto bit = [Flags](int32_t b) { return ((Flags >> b) & 1) != 0; };
    A.SetScaleReversed(bit(Tsp_Axis::ReversedBit));
    A.SetTicksVisible(!bit(Tsp_Axis::TicksHiddenBit));
    A.SetTickLabels(!bit(Tsp_Axis::LabelsHiddenBit));
    A.SetLabelAsDataTime(bit(Tsp_Axis::DateTimeBit));
    A.SetTicksAdjusted(!bit(Tsp_Axis::EvenFractionsBit));
    A.SetScaleLog(bit(Tsp_Axis::LogBit));
    A.SetAutoScale(bit(Tsp_Axis::AutoScaleBit));
}

// The designs the fit, residual, distribution and sensitivity graphs share with the data graph's axes.
void DesignAnalysisAxes(Tsp_XYPlot& Plot)
{
    Plot.LeftAxis().SetMin(0.1);
    Plot.LeftAxis().SetMax(100);
    // SetAxisFlags sets every property it covers, so it overrides the values the base constructor
    // gave these axes.
    SetAxisFlags(Plot.LeftAxis(), 577);
    Plot.BottomAxis().SetMax(1000);
    SetAxisFlags(Plot.TopAxis(), 120);
}

// The designs of the residual, distribution and sensitivity graphs.
void DesignResultGraph(Tsp_XYPlot& Plot, Tsp_DataSeries& Series)
{
    // Y-column selection and error bars are switched off; these graphs' XYLine1GetXY serve
    // computed Y values and set SYV to 0.
    Plot.AllowDataYColSelect = false;
    Plot.AllowErrorBars = false;
    Plot.SetTitlesMargin(66);
    Series.CalcdCurveLineAttr().SetVisible(true);
    Series.SetCalcdCurvePtCntToDataCnt(true);
    DesignAnalysisAxes(Plot);
}

std::string ColumnName(const Tsp_DataSeries& DS, int32_t Col)
{
    std::string s;
    // GetDataColName takes a non-const series, hence the cast; the name comes back through s.
    const_cast<Tsp_DataSeries&>(DS).GetDataColName(Col, s);
    return s;
}

// The caption of the axis Which and the series' legend from the name of the column the series plots on it
// (its Y column wins when both of its axes are Which).
void ResetAxisCaption(Tsp_DataSeries& DS, Tsp_WhichAxis Which, Tsp_Axis& Axis)
{
    // The X column is processed first and the Y column second, so when both axes equal Which the Y
    // name is written last and overwrites the legend and caption.
    const std::pair<Tsp_WhichAxis, int32_t> columns[] = {{DS.XAxis(), DS.XValueDataCol()},
                                                         {DS.YAxis(), DS.YValueDataCol()}};
    for (const auto& [onAxis, col] : columns) {
        if (onAxis != Which) continue;
        const std::string n = ColumnName(DS, col);
        DS.SetLegend(n);
        Axis.SetCaption(n);
    }
}

// Progress bar 1 and throttled event processing through the user-interface seam; neither inside a paint.
void Progress(int32_t Position)
{
    if (shell::PaintDepth() == 0) Ui().StatusProgress(1, Position);
}

// Progress of a loop: posted only when the position changes (not once per point).
class LoopProgress {
public:
    void Set(int32_t Position)
    {
        // Only changes are posted: a loop of 10000 points with positions 0..100 posts at most 101
        // updates.
        if (Position == last_) return;
        last_ = Position;
        Progress(Position);
    }

private:
    // Starts at -1, so the first Set with any non-negative position posts.
    int32_t last_ = -1;
};

void Tick()
{
    if (shell::PaintDepth() == 0) AppProcessMessages();
}

// Quiet model calls inside a paint: the failure is reported once after it.
class QuietInPaint {
public:
    QuietInPaint()
    {
        // Outside a paint no quiet guard is created; inside one it lasts as long as this object.
        if (shell::PaintDepth() > 0) quiet_.emplace();
    }

private:
    std::optional<QuietEvalFTN> quiet_;
};

}  // namespace

// ---- TPgCustomGraph ----

TPgCustomGraph::TPgCustomGraph(TFormSheet* Sheet, void* TransferRec)
    : TPgPrnForm(Sheet, TransferRec), XYPlot(new Tsp_XYPlot(this)), XYLine1(new Tsp_ndsXYLine(XYPlot))
{
    XYPlot->setObjectName(QStringLiteral("XYPlot"));
    XYLine1->setObjectName(QStringLiteral("XYLine1"));
    // A stretch of 1 gives the plot all the spare height of the page layout.
    PageLayout()->addWidget(XYPlot, 1);

    Tsp_XYPlot& p = *XYPlot;
    // These captions and fonts are defaults: ReadPlotSettings and the display stage's resets may
    // replace them.
    p.SetCaption("Plot Caption");
    p.SetCaption2("Plot Caption 2");
    p.SetLegendVisible(false);
    p.LegendNumFmt = "0.000E+0000";
    p.SetTitlesMargin(30);
    p.SetFontC1(Font("Times New Roman", -35, fsBold));
    p.SetFontC2(Font("Arial", -21, fsItalic));
    p.SetFontAL(Font("Arial", -21, fsBold));
    p.SetFontAN(Font("Arial", -21, 0));
    p.SetFontLgnd(Font("Arial", -16, 0));
    p.SetColorAround(clWhite);
    p.SetColorField(clWhite);
    p.SetColorLegendBkgrd(clWhite);

    Tsp_Axis& l = p.LeftAxis();
    l.SetCaption("Y");
    l.SetCaptionVisible(true);
    l.SetTicksCount(3);
    l.SetMargin(27);
    l.GridAttr().SetColor(clSilver);
    l.GridAttr().SetVisible(true);
    l.GridAttrMinor().SetColor(clSilver);
    l.GridAttrMinor().SetStyle(TPenStyle::psDot);
    l.GridAttrMinor().SetVisible(false);
    l.SetLabelFormat("0.00");
    l.SetScaleFactorFormat("0");
    l.SetScaleFactor(1);
    l.SetMax(100);
    SetAxisFlags(l, 705);
    Tsp_Axis& b = p.BottomAxis();
    b.SetCaption("X");
    b.SetCaptionVisible(true);
    b.SetTicksCount(11);
    b.SetMargin(27);
    b.GridAttr().SetVisible(true);
    b.GridAttrMinor().SetVisible(false);
    b.SetMin(0.00001);
    b.SetMax(10);
    SetAxisFlags(b, 704);
    Tsp_Axis& r = p.RightAxis();
    r.SetCaptionVisible(false);
    r.SetTicksCount(6);
    r.SetMargin(3);
    r.GridAttr().SetVisible(false);
    r.GridAttrMinor().SetVisible(true);
    r.SetMax(10);
    SetAxisFlags(r, 57);
    Tsp_Axis& t = p.TopAxis();
    t.SetCaption("ATop Axis Caption");
    t.SetCaptionVisible(false);
    t.SetTicksCount(6);
    t.SetMargin(12);
    t.GridAttr().SetVisible(false);
    t.GridAttrMinor().SetVisible(true);
    t.SetMax(10);
    SetAxisFlags(t, 56);

    XYLine1->PointAttr().SetKind(TPointKind::ptEllipse);
    XYLine1->PointAttr().SetVisible(true);
    XYLine1->PointAttr().SetColor(clBlack);
    // The SY column set here is not read: XYLine1GetXY takes error bars from column NC.
    XYLine1->SetSYValueDataCol(0);
    // The series is attached after its attributes are set; BindPointEvents then routes its data
    // requests to this page's XYLine1Get* methods.
    XYLine1->SetPlot(XYPlot);
    BindPointEvents(*XYLine1);
    // PreDraw runs with fixed axes kept and is skipped once the page has failed, so a failed model
    // is not evaluated again on every repaint.
    XYPlot->PreDraw = [this] {
        const FixedAxesKept kept(*XYPlot);
        if (!FFailed) PreDraw();
    };

    // Every stage leaves the axes with fixed limits as they are.
    const auto stage = [this](void (TPgCustomGraph::*Step)()) {
        return [this, Step] {
            const FixedAxesKept kept(*XYPlot);
            (this->*Step)();
        };
    };
    OnUpdateFormInitialize = stage(&TPgCustomGraph::FormUpdateFormInitialize);
    OnUpdateFormRecalc = stage(&TPgCustomGraph::FormUpdateFormRecalc);
    OnUpdateFormContents = stage(&TPgCustomGraph::FormUpdateFormContents);
    OnUpdateFormDisplay = stage(&TPgCustomGraph::FormUpdateFormDisplay);
    // Both copy commands copy the rendered plot.
    OnFormDataCpyToClpbrd = [this] { XYPlot->CopyToClipboard(); };
    OnFormPrintToClpbrd = [this] { XYPlot->CopyToClipboard(); };
    OnFormDataSaveAs = [this] { FormFormDataSaveAs(); };
}

void TPgCustomGraph::BindPointEvents(Tsp_DataSeries& DS)
{
    DS.OnGetXYCount = [this](Tsp_DataSeries& S) { XYLine1GetXYCount(S); };
    DS.OnGetAvailableDataCols = [this](Tsp_DataSeries& S) { XYLine1GetAvailableDataCols(S); };
    DS.OnGetDataColName = [this](Tsp_DataSeries& S, int32_t C, std::string& N) { XYLine1GetDataColName(S, C, N); };
    DS.OnGetXY = [this](Tsp_DataSeries& S, int32_t I) { XYLine1GetXY(S, I); };
}

void TPgCustomGraph::FormCreate()
{
    TPgPrnForm::FormCreate();
    // All four reset flags start true, so the first display stage takes the titles and axis
    // captions from the data.
    GraphBACaptionReset = GraphLACaptionReset = GraphTitleReset = GraphSubTitleReset = true;
    // ImmediateUpdates is taken from the preference once at creation; this page does not follow a
    // later change of the preference.
    XYPlot->ImmediateUpdates = ApplyGraphPropsImmediately;
    // The default extension and filter list the formats that FormFormDataSaveAs can write.
    FormDataFileNameExt = FormDataFileNameExtDflt = QStringLiteral(".bmp");
    FormDataFileNameFilterMask = FormDataFileNameFilterMaskDflt =
        QStringLiteral("Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|Portable Network Graphic (*.png)|*.png"
                       "|All files(*.*)|*.*");
}

bool TPgCustomGraph::InPaint() { return shell::PaintDepth() > 0; }

int32_t TPgCustomGraph::FirstShown() const
{
    // With DisplayAllDataInFitGraphs off, a page that shows the fit range starts at FirstPt; every
    // other case starts at point 1.
    return ShowsFitRange() && !DisplayAllDataInFitGraphs ? GlobalVars.FirstPt : 1;
}

int32_t TPgCustomGraph::LastShown() const
{
    return ShowsFitRange() && !DisplayAllDataInFitGraphs ? GlobalVars.LastPt : GlobalVars.NPts;
}

Extended TPgCustomGraph::ValueAt(int32_t Pt, int32_t Col)
{
    // Column 0 is the point number itself: point 7 plots as 7.
    if (Col == 0) return Pt;
    // Columns read from the settings may lie outside the data set until the initialize stage repairs them.
    if (Col < 0 || Col > GlobalVars.NC || Pt < 1 || Pt > GlobalVars.NPts) return 0;
    return GetDataValue(Pt, Col);
}

void TPgCustomGraph::XYLine1GetAvailableDataCols(Tsp_DataSeries& DS) { DS.AvailableDataCols = GlobalVars.NC; }

void TPgCustomGraph::XYLine1GetDataColName(Tsp_DataSeries&, int32_t AColNum, std::string& AColName)
{
    // Column 0 is named for the point number; an index past NC gets an empty name.
    if (AColNum == 0)
        AColName = "Point Number";
    else
        AColName = AColNum <= GlobalVars.NC ? ColName(AColNum) : std::string();
}

// A negative ShownCount is clamped to zero points.
void TPgCustomGraph::XYLine1GetXYCount(Tsp_DataSeries& DS) { DS.XYCount = std::max(ShownCount(), 0); }

void TPgCustomGraph::XYLine1GetXY(Tsp_DataSeries& DS, int32_t idx)
{
    // idx counts from 0 within the shown range: with FirstShown 5, idx 0 reads point 5.
    const int32_t pt = FirstShown() + idx;
    DS.XV = static_cast<double>(ValueAt(pt, DS.XValueDataCol()));
    DS.YV = static_cast<double>(ValueAt(pt, DS.YValueDataCol()));
    // Error bars always come from the SigmaY column.
    DS.SYV = static_cast<double>(ValueAt(pt, GlobalVars.NC));
}

void TPgCustomGraph::ResetGraphBACaption()
{
    // Series 0 is dereferenced, so a series must exist; FormUpdateFormDisplay checks the count
    // before calling.
    ResetAxisCaption(*XYPlot->GetSeries(0), Tsp_WhichAxis::dsBottom, XYPlot->BottomAxis());
}

void TPgCustomGraph::ResetGraphLACaption()
{
    ResetAxisCaption(*XYPlot->GetSeries(0), Tsp_WhichAxis::dsLeft, XYPlot->LeftAxis());
    XYPlot->InvalidateStages(false, true, false);
}

void TPgCustomGraph::ResetGraphSubTitle()
{
    XYPlot->SetCaption2(DataSubTitle);
    XYPlot->InvalidateStages(false, true, false);
}

void TPgCustomGraph::ResetGraphTitle()
{
    XYPlot->SetCaption(DataTitle);
    XYPlot->InvalidateStages(false, true, false);
}

void TPgCustomGraph::ToggleGraphAutoScale()
{
    // Turning auto-scale off and on again makes each auto-scaled axis rescale to the current data;
    // axes with fixed limits are skipped.
    for (Tsp_Axis* a : {&XYPlot->BottomAxis(), &XYPlot->LeftAxis()}) {
        if (!a->AutoScale()) continue;
        a->SetAutoScale(false);
        a->SetAutoScale(true);
    }
    XYPlot->InvalidateStages(false, true, true);
    // Inside a paint the drawing that follows shows it; a repaint request there would only loop.
    if (InPaint())
        XYPlot->InvalidateStages(true, true, true);
    else
        XYPlot->Invalidate();
}

void TPgCustomGraph::SetAxisCaptions(const Tsp_DataSeries& DS)
{
    // AxisAt follows the series' axis choice, so the captions go to whichever axes the series is
    // plotted on.
    XYPlot->AxisAt(DS.XAxis()).SetCaption(ColumnName(DS, DS.XValueDataCol()));
    XYPlot->AxisAt(DS.YAxis()).SetCaption(ColumnName(DS, DS.YValueDataCol()));
}

// All three stages are invalidated; subclasses call this first and then fill in columns and
// captions.
void TPgCustomGraph::FormUpdateFormInitialize() { XYPlot->InvalidateStages(true, true, true); }

void TPgCustomGraph::FormUpdateFormRecalc()
{
    // Curves are flagged only when a recalc is pending and the plot draws calculated curves;
    // RecalcPending is cleared only then, so on a plot without series it stays pending.
    if (XYPlot->GetSeriesCount() > 0 && XYPlot->AllowCalcdCurve && RecalcPending) {
        for (int i = 0; i < XYPlot->GetSeriesCount(); ++i) {
            XYPlot->GetSeries(i)->SetCalcdCurveRecalc(true);
            XYPlot->GetSeries(i)->SetConfidenceBandRecalc(true);
        }
        RecalcPending = false;
    }
    XYPlot->InvalidateStages(false, false, true);
}

void TPgCustomGraph::FormUpdateFormDisplay()
{
    // Axis captions need series 0; titles are reset even without any series.
    if (XYPlot->GetSeriesCount() > 0) {
        if (GraphBACaptionReset) ResetGraphBACaption();
        if (GraphLACaptionReset) ResetGraphLACaption();
    }
    if (GraphTitleReset) ResetGraphTitle();
    if (GraphSubTitleReset) ResetGraphSubTitle();
    XYPlot->Invalidate();
    // DisplayPending is cleared whatever the reset flags were.
    DisplayPending = false;
}

void TPgCustomGraph::FormFormSettingsRead()
{
    TPgPrnForm::FormFormSettingsRead();
    // The series' keys are read after the axes' and change what an axis is scaled by.
    const FixedAxesKept kept(*XYPlot);
    ReadPlotSettings(IniFile, IniFileName, SettingsSection.toStdString(), XYPlot);
}

void TPgCustomGraph::FormFormSettingsSave()
{
    // TPgPrnForm's save erases the section first.
    TPgPrnForm::FormFormSettingsSave();
    WritePlotSettings(IniFile, IniFileName, SettingsSection.toStdString(), XYPlot);
}

void TPgCustomGraph::FormUpdateMenu()
{
    TPgPrnForm::FormUpdateMenu();
    // Copy and Save As are enabled and plain Save is not, so a graph is saved only under a chosen
    // name.
    EnableMainCommand(QVRM_EDITCOPY, true);
    EnableMainCommand(QVRM_FILESAVE, false);
    EnableMainCommand(QVRM_FILESAVEAS, true);
    shell::AppProcessMessages();
}

void TPgCustomGraph::FormFormPrint() {}

void TPgCustomGraph::FormFormDataSaveAs()
{
    QString name;
    QImage picture;
    {
        HourglassCursor hourglass;
        Tick();
        name = FormDataFileName;
        picture = XYPlot->RenderToImage();
        QGuiApplication::clipboard()->setImage(picture);
    }
    // A cancel leaves the path and the name unchanged.
    if (!SaveAsFileDlg(QStringLiteral("Save Graph As:"), FormDataFileNameFilterMask, AppFormDataPath, QString(), name))
        return;
    const QFileInfo info(name);
    // The chosen folder and name become the defaults for the next save, even if writing then
    // fails.
    AppFormDataPath = info.absolutePath();
    FormDataFileName = info.fileName();
    FormDataFileNameExt = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();

    HourglassCursor hourglass;
    const QString ext = info.suffix().toLower();
    // The format follows the typed extension, not the chosen filter: "graph.JPEG" is lowercased
    // and saved as JPG, and "graph.gif" gets the unknown-extension message.
    const char* format = ext == QLatin1String("bmp")                                 ? "BMP"
                         : ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") ? "JPG"
                         : ext == QLatin1String("png")                               ? "PNG"
                                                                                     : nullptr;
    const auto failed = [&name](const QString& Why) {
        qvrErrorMsg(QStringLiteral("Cannot save the graph as %1:\r\n%2").arg(name, Why).toStdString());
    };
    if (format == nullptr) {
        failed(QStringLiteral("Unknown picture file extension"));
        return;
    }
    // Encoding into memory first means that a picture which cannot be encoded leaves the target
    // file untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format)) {
        failed(QStringLiteral("The picture could not be encoded"));
        return;
    }
    try {
        // A temporary file renamed over the target: an existing file stays whole on any failure.
        AtomicFileWriter writer(name.toStdString());
        writer.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        writer.Commit();
    } catch (const std::exception& e) {
        failed(QString::fromUtf8(e.what()));
    }
}

bool TPgCustomGraph::HandleKxMsg(KxMsgEvent& Msg)
{
    // Copy, Properties and auto-scale are handled here and reported as handled; every other
    // message goes to TPgPrnForm.
    switch (Msg.Msg) {
        case QVRM_EDITCOPY: FormDataCpyToClpbrd(); return true;
        case QVRM_EDITPROPERTIES: EditProperties(); return true;
        case QVRM_TOGGLEAUTOSCALEGRAPH: ToggleGraphAutoScale(); return true;
        default: return TPgPrnForm::HandleKxMsg(Msg);
    }
}

void TPgCustomGraph::EditProperties()
{
    // AfterProperties runs whether the hook returns or throws, and the exception is then rethrown;
    // without a registered hook only AfterProperties runs.
    try {
        if (EditGraphProperties) EditGraphProperties(*XYPlot);
    } catch (...) {
        AfterProperties();
        throw;
    }
    AfterProperties();
}

void TPgCustomGraph::AfterProperties() { XYPlot->Invalidate(); }

void TPgCustomGraph::ClosePage()
{
    // The sheet is released; a page without a sheet stays.
    if (TFormSheet* sheet = Sheet()) sheet->Release();
}

void TPgCustomGraph::QueueBox(const std::string& Text, bool Close)
{
    // A closing box is queued at most once per page, because FFailed is set here and later closing
    // calls return. Boxes that do not close the page, such as the memory message, are queued every
    // time.
    if (Close) {
        if (FFailed) return;
        FFailed = true;
    }
    // After the paint: one box, then the page goes.
    QPointer<TPgCustomGraph> self(this);
    // With zero delay the lambda runs from the event loop after the current paint returns; qApp as
    // the context object keeps the timer independent of the page.
    QTimer::singleShot(0, qApp, [self, Text, Close] {
        qvrErrorMsg(Text);
        if (Close && self) self->ClosePage();
    });
}

void TPgCustomGraph::Fail(const std::exception& E)
{
    // LibError is cleared first, so a following PendingErrorCheck does not report the same failure
    // again.
    GlobalVars.LibError = 0;
    // Inside a paint both the message and the close are deferred through QueueBox.
    if (InPaint()) {
        QueueBox(E.what(), true);
        return;
    }
    // Outside a paint only the first failure is shown and closes the page.
    if (FFailed) return;
    FFailed = true;
    ShowModelFailure(E);
    ClosePage();
}

bool TPgCustomGraph::PendingErrorCheck()
{
    // Returns true whenever a library error was pending, also when it was already reported, so
    // callers such as BandSource drop the value.
    if (!GlobalVars.LibError) return false;
    GlobalVars.LibError = 0;
    const std::string text = WstrToUtf8(GlobalVars.LibErrorMsg);
    if (InPaint()) {
        QueueBox(text, true);
        return true;
    }
    if (FFailed) return true;
    FFailed = true;
    qvrErrorMsg(text);
    ClosePage();
    return true;
}

void TPgCustomGraph::Guarded(const std::function<void()>& Body)
{
    // Nothing runs on a failed page; a std::exception from Body goes to Fail, and other exceptions
    // pass through.
    if (FFailed) return;
    try {
        Body();
    } catch (const std::exception& e) {
        Fail(e);
    }
}

// ---- TPgDataG ----

TPgDataG::TPgDataG(TFormSheet* Sheet, void* TransferRec) : TPgCustomGraph(Sheet, TransferRec)
{
    HelpContext = 30190;
    // FontC2 is copied, changed and set back, so only its style changes.
    TKxFont c2 = XYPlot->FontC2();
    c2.Style = fsBold | fsItalic;
    XYPlot->SetFontC2(c2);
    XYPlot->LeftAxis().SetTicksCount(4);
    // Runs after the left tick count is set and overrides only the limits and flags it sets.
    DesignAnalysisAxes(*XYPlot);
}

void TPgDataG::FormCreate()
{
    TPgCustomGraph::FormCreate();
    UpdateForm();
}

void TPgDataG::FormUpdateFormInitialize()
{
    TPgCustomGraph::FormUpdateFormInitialize();
    Tsp_DataSeries& s = *XYLine1;
    XYPlot->SetCaption(DataTitle);
    XYPlot->SetCaption2(DataSubTitle);
    const int32_t nc = GlobalVars.NC;
    // An X column outside 0..NC-2 falls back to 1: with NC 5, columns 0..3 are kept and 4 or -1
    // become 1. Y is always NC-1, the column before the SigmaY column NC.
    if (s.XValueDataCol() > nc - 2 || s.XValueDataCol() < 0) s.SetXValueDataCol(1);
    s.SetYValueDataCol(nc - 1);
    s.SetLegend(ColumnName(s, s.YValueDataCol()));
    SetAxisCaptions(s);
    XYPlot->SeriesChanged(&s);
}

// The contents stage only rescales; the data are read point by point at draw time.
void TPgDataG::FormUpdateFormContents() { ToggleGraphAutoScale(); }

// ---- TPgFitG ----

TPgFitG::TPgFitG(TFormSheet* Sheet, void* TransferRec) : TPgCustomGraph(Sheet, TransferRec)
{
    HelpContext = 30195;
    Tsp_XYPlot& p = *XYPlot;
    p.AllowCalcdCurve = true;
    p.AllowConnectPts = false;
    p.AllowDataYColSelect = false;
    p.AllowLegend = true;
    p.SetLegendVisible(true);
    p.LegendNumFmt = "0.00E+0000";
    p.SetTitlesMargin(66);
    p.SetFontLgnd(Font("Courier New", -16, 0));
    DesignAnalysisAxes(p);
    XYLine1->CalcdCurveLineAttr().SetVisible(true);
    // The calculated curve comes from the model and the confidence band from YAbsPartials, both at
    // the plotted X.
    XYLine1->OnGetYCalc = [this](Tsp_DataSeries&, double X, double& Y) { Y = ModelValue(X); };
    XYLine1->OnGetYAbsPartials = [this](Tsp_DataSeries&, double X, double& Y) { Y = BandSource(X); };
    p.OnGetLegendStrings = [this](std::vector<std::string>& Lines) { XYPlotGetLegendStrings(Lines); };
}

void TPgFitG::FormCreate()
{
    TPgCustomGraph::FormCreate();
    // Both curves are flagged before the first contents update, so PreDraw computes them at the
    // first paint.
    XYLine1->SetCalcdCurveRecalc(true);
    XYLine1->SetConfidenceBandRecalc(true);
    // A failure in the first update, whether thrown or left as a pending library error, sets
    // FFailed, and UpdateForm is then skipped because the page is closing.
    Guarded([this] {
        UpdateFormContents();
        PendingErrorCheck();
    });
    if (!FFailed) UpdateForm();
}

void TPgFitG::showEvent(QShowEvent* Event)
{
    TPgCustomGraph::showEvent(Event);
    // A library error left pending by an earlier computation is reported when the page is shown.
    Guarded([this] { PendingErrorCheck(); });
}

void TPgFitG::AfterProperties()
{
    // Both curves are recomputed at the next draw after the properties dialog.
    XYLine1->SetCalcdCurveRecalc(true);
    XYLine1->SetConfidenceBandRecalc(true);
    TPgCustomGraph::AfterProperties();
}

void TPgFitG::FormUpdateFormInitialize()
{
    TPgCustomGraph::FormUpdateFormInitialize();
    Guarded([this] {
        Tsp_DataSeries& s = *XYLine1;
        XYPlot->SetCaption(DataTitle);
        XYPlot->SetCaption2(DataSubTitle);
        const int32_t nc = GlobalVars.NC;
        // Same column repair as the data graph; afterwards the line through the data points is
        // hidden, so the model curve is the only line.
        if (s.XValueDataCol() > nc - 2 || s.XValueDataCol() < 0) s.SetXValueDataCol(1);
        s.SetYValueDataCol(nc - 1);
        s.SetLegend(ColumnName(s, s.YValueDataCol()));
        SetAxisCaptions(s);
        s.LineAttr().SetVisible(false);
        PendingErrorCheck();
    });
}

void TPgFitG::FormUpdateFormRecalc()
{
    Guarded([this] {
        TPgCustomGraph::FormUpdateFormRecalc();
        PendingErrorCheck();
    });
}

void TPgFitG::FormUpdateFormContents()
{
    Guarded([this] {
        // One curve point per data point only with several independent variables and X as the
        // point number; otherwise the curve is sampled along the axis.
        XYLine1->SetCalcdCurvePtCntToDataCnt(GlobalVars.NIV > 1 && XYLine1->XValueDataCol() == 0);
        ToggleGraphAutoScale();
    });
}

void TPgFitG::XYLine1GetAvailableDataCols(Tsp_DataSeries& DS) { DS.AvailableDataCols = 1; }

void TPgFitG::PlottedXRow(double X, std::span<Extended, KXL_NVALS> Row) const
{
    // Zeroed first so that the slots not set below hold 0 for the model.
    std::fill(Row.begin(), Row.end(), Extended(0));
    if (XYLine1->XValueDataCol() != 0) {
        Row[0] = X;
        return;
    }
    // The curve spans the axis, which rounding extends past the data: the point number stays in 1..NPts.
    const double n = std::nearbyint(X);
    int32_t pt = 1;
    if (n > GlobalVars.NPts)
        pt = std::max(GlobalVars.NPts, 1);
    else if (n > 1)
        pt = static_cast<int32_t>(n);
    GetXRow(pt, Row);
}

double TPgFitG::ModelValue(double X)
{
    if (FFailed) return 0;
    std::array<Extended, KXL_NVALS> row;
    PlottedXRow(X, row);
    std::array<Extended, KXL_NVALS> p;
    // EvalFTN gets a copy of P, whereas BandSource passes GlobalVars.P directly.
    std::copy(std::begin(GlobalVars.P), std::end(GlobalVars.P), p.begin());
    try {
        // Inside a paint model errors are kept quiet, and Fail reports the first one afterwards.
        const QuietInPaint quiet;
        return static_cast<double>(EvalFTN(GlobalVars.FtnNum, TIntValues(GlobalVars.FVS), TExtValues(row),
                                           TExtValues(GlobalVars.K), TVarExtValues(p)));
    } catch (const std::exception& e) {
        Fail(e);
        return 0;
    }
}

double TPgFitG::BandSource(double X)
{
    if (FFailed) return 0;
    std::array<Extended, KXL_NVALS> row;
    PlottedXRow(X, row);
    try {
        const Extended v = YAbsPartials(GlobalVars.FtnNum, TIntValues(GlobalVars.FVS), TExtValues(row),
                                        TExtValues(GlobalVars.P), TExtValues(GlobalVars.K));
        // A library error set without a throw also zeroes the band value and closes the page.
        if (PendingErrorCheck()) return 0;
        return static_cast<double>(v);
    } catch (const std::exception& e) {
        Fail(e);
        return 0;
    }
}

void TPgFitG::XYPlotGetLegendStrings(std::vector<std::string>& Lines) const
{
    // One line per fitted term in the form name = value, e.g. "A = 1.23E+0002" with the format set
    // in the constructor.
    Lines.clear();
    for (int32_t i = 1; i <= GlobalVars.NTerms; ++i)
        Lines.push_back(WstrToUtf8(GlobalVars.PNames[i - 1]) + " = " +
                        FormatFloat(XYPlot->LegendNumFmt, GlobalVars.P[i - 1]));
}

void TPgFitG::PreDraw()
{
    // The curve and the band are computed here, before the drawing, where their flags ask for it.
    Tsp_DataSeries& s = *XYLine1;
    // The band is computed only if computing the curve did not fail, and the sign of its factor is
    // dropped.
    if (s.CalcdCurveLineAttr().Visible() && s.CalcdCurveRecalc()) s.RecalcCalcdCurve(0);
    if (!FFailed && s.ConfidenceBandLineAttr().Visible() && s.ConfidenceBandRecalc())
        s.RecalcCalcdCurve(std::fabs(ConfidenceBandFactors(s.ConfidenceBandPercent())));
}

// ---- TPgResidG ----

TPgResidG::TPgResidG(TFormSheet* Sheet, void* TransferRec) : TPgDataG(Sheet, TransferRec)
{
    HelpContext = 30200;
    // Keeps the data graph's column handling but serves computed residuals as Y.
    DesignResultGraph(*XYPlot, *XYLine1);
}

void TPgResidG::FormCreate()
{
    TPgDataG::FormCreate();
    FResiduals.clear();
    UpdateForm();
}

void TPgResidG::FormUpdateFormInitialize()
{
    // With several independent variables X is forced to the point number before the base repair
    // runs.
    if (GlobalVars.NIV > 1) XYLine1->SetXValueDataCol(0);
    TPgDataG::FormUpdateFormInitialize();
}

void TPgResidG::XYLine1GetAvailableDataCols(Tsp_DataSeries& DS) { DS.AvailableDataCols = GlobalVars.NC - 2; }

void TPgResidG::XYLine1GetDataColName(Tsp_DataSeries& DS, int32_t AColNum, std::string& AColName)
{
    TPgDataG::XYLine1GetDataColName(DS, AColNum, AColName);
    // The Y column's name gets the "Residual " prefix.
    if (AColNum == DS.YValueDataCol()) AColName = "Residual " + AColName;
}

void TPgResidG::XYLine1GetXY(Tsp_DataSeries& DS, int32_t idx)
{
    DS.XV = static_cast<double>(ValueAt(FirstShown() + idx, DS.XValueDataCol()));
    const auto k = static_cast<size_t>(idx);
    // Residuals are indexed from 0 like idx; a missing entry plots as 0.
    DS.YV = k < FResiduals.size() ? static_cast<double>(FResiduals[k]) : 0;
    DS.SYV = 0;
}

bool TPgResidG::ComputeResiduals()
{
    const int32_t first = FirstShown(), last = LastShown(), n = std::max(last - first + 1, 0);
    // The array only grows, so residuals from a larger earlier range remain past n but are not
    // read.
    if (FResiduals.size() < size_t(n)) FResiduals.resize(size_t(n));
    const bool all = DisplayAllDataInFitGraphs;
    const QuietInPaint quiet;
    LoopProgress progress;
    try {
        for (int32_t pt = first; pt <= last && !FFailed; ++pt) {
            if (all) Tick();
            FResiduals[size_t(pt - first)] = ComputeResidualRow(pt).Diff;
            // With all data shown the position uses the absolute point number, e.g. pt 25 of n 100
            // gives 25; otherwise it uses the offset from first, e.g. first 11, pt 35, n 50 gives
            // 48.
            progress.Set(int32_t(int64_t(all ? pt : pt - first) * 100 / std::max(n, 1)));
            Tick();
        }
    } catch (const std::exception& e) {
        // Inside a paint the failure closes the page through Fail.
        if (InPaint()) {
            Fail(e);
            return false;
        }
        // The page stays: the message is shown (once) and the residuals computed so far are kept.
        GlobalVars.LibError = 0;
        ShowModelFailure(e);
        return false;
    }
    // A failure recorded during the loop by Fail makes the result false.
    return !FFailed;
}

void TPgResidG::FormUpdateFormContents()
{
    {
        HourglassCursor hourglass;
        // Unlike the fit graph this is an OR: several independent variables or X as the point
        // number each give one curve point per data point.
        XYLine1->SetCalcdCurvePtCntToDataCnt(GlobalVars.NIV > 1 || XYLine1->XValueDataCol() == 0);
        if (ComputeResiduals()) {
            ContentsPending = false;
            XYPlot->SeriesChanged(XYLine1);
            XYPlot->InvalidateStages(true, true, true);
        }
        // Cleared even when the computation failed; the array was already sized to the range, so
        // PreDraw does not retry on every repaint.
        ContentsPending = false;
        if (!FFailed) ToggleGraphAutoScale();
    }
    Tick();
}

void TPgResidG::PreDraw()
{
    // Recomputes when contents are pending or when the shown range has outgrown the array.
    if (ContentsPending || FResiduals.size() < size_t(std::max(ShownCount(), 0))) FormUpdateFormContents();
}

// ---- TPgResidDistG ----

TPgResidDistG::TPgResidDistG(TFormSheet* Sheet, void* TransferRec) : TPgCustomGraph(Sheet, TransferRec)
{
    HelpContext = 30205;
    XYPlot->AllowDataXColSelect = false;
    DesignResultGraph(*XYPlot, *XYLine1);
    XYPlot->LeftAxis().SetLabelFormat("0");
    XYPlot->BottomAxis().SetLabelFormat("0");
    XYPlot->BottomAxis().GridAttr().SetVisible(false);
    // Drawn as bars, one per histogram bin.
    XYLine1->SetLineKind(TLineKind::lk_Bars);
    XYLine1->LineAttr().SetWidth(3);
}

void TPgResidDistG::FormCreate()
{
    TPgCustomGraph::FormCreate();
    FCounts.clear();
    FPercents.clear();
    UpdateFormContents();
}

void TPgResidDistG::BuildResidualHistogram()
{
    // Both arrays are reset to ResidualBinCount zeros first, so after a failure they still have
    // the size PreDraw checks, and the histogram is not rebuilt.
    FCounts.assign(ResidualBinCount, 0);
    FPercents.assign(ResidualBinCount, 0);
    if (FFailed) return;
    ResidualHistogram h;
    try {
        const QuietInPaint quiet;
        // The callback ticks the event loop and returns !FFailed to tell the builder whether to go
        // on.
        kx::BuildResidualHistogram(GraphHistogramBounds(DisplayAllDataInFitGraphs), h, [this] {
            Tick();
            return !FFailed;
        });
    } catch (const std::exception& e) {
        Fail(e);
        return;
    }
    for (size_t b = 0; b < size_t(ResidualBinCount); ++b) {
        FCounts[b] = static_cast<double>(h.Counts[b]);
        FPercents[b] = static_cast<double>(h.Percents[b]);
    }
    XYLine1->SetCalcdCurvePtCntToDataCnt(true);
}

void TPgResidDistG::FormUpdateFormInitialize()
{
    TPgCustomGraph::FormUpdateFormInitialize();
    BuildResidualHistogram();
    // X column 1 selects the second X form in XYLine1GetXY; Y always comes from FPercents whatever
    // the Y column.
    XYLine1->SetXValueDataCol(1);
    XYLine1->SetYValueDataCol(0);
    XYPlot->AxisAt(XYLine1->XAxis()).SetCaption("Std. Dev. from Best Fit");
    XYPlot->AxisAt(XYLine1->YAxis()).SetCaption("% of Pts");
}

void TPgResidDistG::FormUpdateFormContents()
{
    BuildResidualHistogram();
    // Cleared before the failure check, so PreDraw does not repeat a failed build.
    ContentsPending = false;
    if (FFailed) return;
    ToggleGraphAutoScale();
    Progress(0);
    Tick();
}

void TPgResidDistG::PreDraw()
{
    if (ContentsPending || FPercents.size() != size_t(ResidualBinCount)) FormUpdateFormContents();
}

void TPgResidDistG::XYLine1GetAvailableDataCols(Tsp_DataSeries& DS) { DS.AvailableDataCols = 1; }

void TPgResidDistG::XYLine1GetDataColName(Tsp_DataSeries& DS, int32_t AColNum, std::string& AColName)
{
    TPgCustomGraph::XYLine1GetDataColName(DS, AColNum, AColName);
    if (AColNum == DS.YValueDataCol()) AColName = "% of Pts";
    if (AColNum == DS.XValueDataCol()) AColName = "Std. Dev. from Best Fit";
}

void TPgResidDistG::XYLine1GetXYCount(Tsp_DataSeries& DS) { DS.XYCount = ResidualBinCount; }

void TPgResidDistG::XYLine1GetXY(Tsp_DataSeries& DS, int32_t idx)
{
    // Column 0 numbers the bins from 1; otherwise X is idx - 6, e.g. idx 0 gives -6.
    DS.XV = DS.XValueDataCol() == 0 ? idx + 1 : idx - 6;
    const auto k = static_cast<size_t>(idx);
    DS.YV = k < FPercents.size() ? FPercents[k] : 0;
    DS.SYV = 0;
}

// ---- TPgSenG ----

TPgSenG::TPgSenG(TFormSheet* Sheet, void* TransferRec) : TPgCustomGraph(Sheet, TransferRec)
{
    HelpContext = 30210;
    XYPlot->AllowLegend = true;
    XYPlot->SetLegendVisible(true);
    DesignResultGraph(*XYPlot, *XYLine1);
    // The legend lines stay empty; instead the first NTerms series get the parameter names as
    // their legends.
    XYPlot->OnGetLegendStrings = [this](std::vector<std::string>& Lines) {
        Lines.clear();
        for (int i = 0; i < XYPlot->GetSeriesCount() && i < GlobalVars.NTerms; ++i)
            XYPlot->GetSeries(i)->SetLegend(WstrToUtf8(GlobalVars.PNames[i]));
    };
}

void TPgSenG::FormCreate()
{
    TPgCustomGraph::FormCreate();
    FMatrix.clear();
    FRows = FCols = 0;
    // ContentsPending makes PreDraw compute the matrix at the first paint.
    ContentsPending = true;
    UpdateForm();
}

void TPgSenG::CreateSensitivitySeries()
{
    // The first series stays: the others are its copies.
    const int wanted = std::max(GlobalVars.NTerms, 1);
    while (XYPlot->GetSeriesCount() > wanted) {
        Tsp_DataSeries* last = XYPlot->GetSeries(XYPlot->GetSeriesCount() - 1);
        XYPlot->RemoveSeries(last);
        // The check keeps XYLine1 from being deleted if it is ever the last series.
        if (last != XYLine1) delete last;
    }
    while (XYPlot->GetSeriesCount() < wanted) {
        auto* s = new Tsp_ndsXYLine(XYPlot);
        // Each copy takes XYLine1's attributes and then a point kind by its index: index 9 wraps
        // to kind 0.
        s->Assign(*XYLine1);
        const int index = XYPlot->GetSeriesCount();
        s->setObjectName(QStringLiteral("XYLine%1").arg(index + 1));
        XYPlot->AddSeries(s);
        s->PointAttr().SetKind(static_cast<TPointKind>(index % 9));
    }
    for (int i = 0; i < XYPlot->GetSeriesCount() && i < GlobalVars.NTerms; ++i)
        XYPlot->GetSeries(i)->SetLegend(WstrToUtf8(GlobalVars.PNames[i]));
    Progress(0);
}

std::vector<double> TPgSenG::Row(int32_t i) const
{
    // A row out of range or an unfilled matrix gives an empty vector.
    if (i < 0 || i >= FRows || FMatrix.empty()) return {};
    // Row-major storage: row i holds term i over FCols points.
    const auto begin = FMatrix.begin() + std::ptrdiff_t(i) * FCols;
    return {begin, begin + FCols};
}

bool TPgSenG::ComputeSensitivities()
{
    const int32_t first = FirstShown(), last = LastShown();
    FRows = std::max(GlobalVars.NTerms, 0);
    FCols = std::max(last - first + 1, 0);
    FMatrix.clear();
    // The size is checked in double to avoid integer overflow, e.g. 10 terms × 100000 points × 8
    // bytes = 8,000,000 bytes against MemoryBudget.
    if (double(FRows) * double(FCols) * sizeof(double) > double(MemoryBudget)) {
        // The sizes are kept, so that the series serve zeros without asking for the stage again.
        if (InPaint())
            QueueBox("Not enough memory.", false);
        else
            qvrErrorMsg(std::string("Not enough memory."));
        return false;
    }
    // Zero-filled, so points not reached before a stop read as 0.
    FMatrix.assign(size_t(FRows) * size_t(FCols), 0.0);
    std::array<Extended, KXL_NVALS> d{};
    const QuietInPaint quiet;
    LoopProgress progress;
    try {
        for (int32_t pt = first; pt <= last && !FFailed; ++pt) {
            // One point: the division of the progress has no range; the bar shows it complete.
            progress.Set(last > first ? int32_t(int64_t(pt - first) * 100 / (last - first)) : 100);
            Tick();
            // d holds one value per term for this point; column pt - first of each row receives
            // it.
            ComputeSensitivityRow(pt, d);
            for (int32_t i = 0; i < FRows; ++i)
                FMatrix[size_t(i) * size_t(FCols) + size_t(pt - first)] = static_cast<double>(d[size_t(i)]);
        }
    } catch (const std::exception& e) {
        // On a failure every value is zeroed, including those already computed, whereas the
        // residual graph keeps its partial results.
        std::fill(FMatrix.begin(), FMatrix.end(), 0.0);
        if (InPaint()) {
            Fail(e);
        } else {
            GlobalVars.LibError = 0;
            ShowModelFailure(e);
        }
        return false;
    }
    return true;
}

void TPgSenG::FormUpdateFormInitialize()
{
    CreateSensitivitySeries();
    // Every series, not only the first: copies made before this stage would keep another X column and
    // plot their curve against other values than the first series.
    for (int i = 0; i < XYPlot->GetSeriesCount(); ++i)
        XYPlot->GetSeries(i)->SetXValueDataCol(GlobalVars.NIV > 1 ? 0 : 1);
    ToggleGraphAutoScale();
}

void TPgSenG::FormUpdateFormRecalc()
{
    ComputeSensitivities();
    // RecalcPending is cleared even when the computation failed or was refused for lack of memory.
    RecalcPending = false;
}

void TPgSenG::FormUpdateFormContents()
{
    Progress(0);
    Tick();
    XYLine1->SetCalcdCurvePtCntToDataCnt(true);
    CreateSensitivitySeries();
    UpdateFormRecalc();
    Progress(0);
    Tick();
    ContentsPending = false;
    if (!FFailed) ToggleGraphAutoScale();
}

void TPgSenG::PreDraw()
{
    // The matrix is recomputed when contents are pending or when it no longer matches the shown
    // point count or the term count.
    if (ContentsPending || FCols != std::max(ShownCount(), 0) || FRows != std::max(GlobalVars.NTerms, 0)) {
        // The stage computes the matrix through its recalc step.
        RecalcPending = true;
        FormUpdateFormContents();
    }
}

void TPgSenG::XYLine1GetAvailableDataCols(Tsp_DataSeries& DS) { DS.AvailableDataCols = GlobalVars.NC - 2; }

void TPgSenG::XYLine1GetDataColName(Tsp_DataSeries& DS, int32_t AColNum, std::string& AColName)
{
    // The Y column of every series gets one fixed name; other columns use the base names.
    if (AColNum == DS.YValueDataCol())
        AColName = "(\xE2\x88\x82Y/\xE2\x88\x82Pi)*Pi";
    else
        TPgCustomGraph::XYLine1GetDataColName(DS, AColNum, AColName);
}

// The point count follows the matrix width rather than ShownCount, so it stays consistent with
// FMatrix.
void TPgSenG::XYLine1GetXYCount(Tsp_DataSeries& DS) { DS.XYCount = std::max(FCols, 0); }

void TPgSenG::XYLine1GetXY(Tsp_DataSeries& DS, int32_t idx)
{
    DS.XV = static_cast<double>(ValueAt(FirstShown() + idx, DS.XValueDataCol()));
    int series = 0;
    while (series < XYPlot->GetSeriesCount() && XYPlot->GetSeries(series) != &DS) ++series;
    const size_t k = size_t(series) * size_t(std::max(FCols, 0)) + size_t(idx);
    DS.YV = series < FRows && idx >= 0 && idx < FCols && k < FMatrix.size() ? FMatrix[k] : 0;
    DS.SYV = 0;
}

// ---- registration ----

void RegisterGraphPages()
{
    auto& table = ViewPageClasses();
    const auto set = [&table](int32_t Id, TPageFactory Factory) {
        // Only ids already in the table get a factory; an unknown id is ignored, not added.
        auto it = table.find(Id);
        if (it != table.end()) it->second.Factory = std::move(Factory);
    };
    set(2310, PageFactory<TPgDataG>());
    set(2316, PageFactory<TPgFitG>());
    set(2329, PageFactory<TPgResidG>());
    set(2328, PageFactory<TPgResidDistG>());
    set(2332, PageFactory<TPgSenG>());
}

}  // namespace kx
