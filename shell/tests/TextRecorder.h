/*
 * Painting onto a TextRecorder through a QPainter sends each text item to the inner engine, which
 * appends its text to the list; every other drawing call is dropped. Texts() and LongestText()
 * read that list back, and metric() reports the given pixel size and DPI, so fonts and layouts
 * come out as on a screen of that resolution.
 */
#pragma once

// A paint device that draws nothing and keeps every text handed to it: what a control lays out and draws
// of a text, whatever it holds.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>
#include <QStringList>

#include <algorithm>

namespace kx::testing {

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize Size, int Dpi = 96) : FSize(Size), FDpi(Dpi) {}
    ~TextRecorder() override = default;
    // paintEngine() is const yet hands out a writable engine, which is why FEngine is mutable; the
    // one engine is reused and its list is never cleared, so the texts of successive paintings
    // accumulate.
    QPaintEngine* paintEngine() const override { return &FEngine; }
    const QStringList& Texts() const { return FEngine.Texts; }
    // The length of the longest text drawn (0 when none was).
    qsizetype LongestText() const
    {
        qsizetype longest = 0;
        for (const QString& text : FEngine.Texts) longest = std::max(longest, text.size());
        return longest;
    }

protected:
    int metric(PaintDeviceMetric Metric) const override
    {
        switch (Metric) {
            case PdmWidth: return FSize.width();
            case PdmHeight: return FSize.height();
            // Millimetres in integer arithmetic, truncated: 960 px at 96 dpi gives 960 * 254 / (10
            // * 96) = 254.
            case PdmWidthMM: return FSize.width() * 254 / (10 * FDpi);
            case PdmHeightMM: return FSize.height() * 254 / (10 * FDpi);
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return FDpi;
            case PdmDevicePixelRatio: return 1;
            // With a ratio of 1, the scaled ratio is the scale factor itself.
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return QPaintDevice::metric(Metric);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF&, const QTextItem& Item) override { Texts.push_back(Item.text()); }
        Type type() const override { return QPaintEngine::User; }
        QStringList Texts;
    };
    QSize FSize;
    int FDpi;
    mutable Engine FEngine;
};

}  // namespace kx::testing
