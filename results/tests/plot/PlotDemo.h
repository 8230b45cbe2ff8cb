#pragma once

// A plot with sample series of every kind the control draws: lines with error bars and a calculated curve
// with its confidence band, steps, bars, a spline, candles, a series on a logarithmic right axis, all eight
// offered marker kinds, a series-mode legend, a title, a subtitle and axis captions. Used by the demo
// program and the rendering test.

#include <array>
#include <memory>
#include <vector>

class QWidget;

namespace kx {

class Tsp_XYPlot;

class PlotDemo {
public:
    explicit PlotDemo(QWidget* Parent = nullptr);
    ~PlotDemo();
    PlotDemo(const PlotDemo&) = delete;
    PlotDemo& operator=(const PlotDemo&) = delete;

    Tsp_XYPlot& Plot() { return *plot_; }

    struct Points {
        std::vector<double> x, y, sy;
    };

private:
    // The points outlive the plot, whose series read them.
    std::array<Points, 8> data_;
    std::unique_ptr<Tsp_XYPlot> plot_;
};

}  // namespace kx
