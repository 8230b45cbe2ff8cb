#pragma once

// What an axis needs from the painting side without painting itself: text sizes from an injected metrics
// interface, and a sink that receives the tick segments and label texts the axis lays out. The plot
// implements both over its canvas and fonts; tests use fixed numbers.

#include <string>
#include <string_view>

namespace kx {

// The two fonts of tick labels: the axis numbers, and the smaller font of the raised exponent of a log
// axis label.
enum class AxisFontRole { Numbers, Exponent };

class AxisTextMetrics {
public:
    virtual ~AxisTextMetrics() = default;
    virtual int TextWidth(AxisFontRole font, std::string_view text) const = 0;
    virtual int TextHeight(AxisFontRole font, std::string_view text) const = 0;
};

class AxisDrawSink {
public:
    virtual ~AxisDrawSink() = default;
    // A tick from (x1, y1) to (x2, y2), drawn with the canvas pen.
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // A text with its top-left corner at (x, y).
    virtual void Text(int x, int y, AxisFontRole font, const std::string& text) = 0;
};

}  // namespace kx
