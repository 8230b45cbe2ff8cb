#pragma once

// The status line: a strip with the status text on the left and, on its right, a panel of a quarter of its
// width holding two progress bars one over the other. The main window's status bar is one (Tag 1); the
// start-up screen has two with their bar panels hidden. The text stays until it is set again (it is not a
// temporary status-bar message).
//
// The bars belong to the status line, not to the form that holds it, so a form's search for its own progress
// bars by Tag never finds them.
//
// Also here: setting a progress bar's range or position with the value kept inside the range. Qt ignores a
// value outside the range, and the program's operations do post such values (a continued fit goes past 100).

#include <QFrame>
#include <QString>

#include <cstdint>

class QLabel;
class QProgressBar;
class QResizeEvent;

namespace kx {

// Position := Value clamped into the bar's range.
void SetBarPosition(QProgressBar& Bar, int32_t Value);
// Minimum or maximum := Value (Qt moves the other bound when they would cross); the position is then clamped
// into the new range.
void SetBarMin(QProgressBar& Bar, int32_t Value);
void SetBarMax(QProgressBar& Bar, int32_t Value);
// A bar as the program creates them: range 0..100, position 0, no percentage text.
void InitProgressBar(QProgressBar& Bar);

class TqvrStatusLine : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    static constexpr int DefaultHeight = 28;

    // Height 28, empty caption, Tag 1, the bar panel shown.
    explicit TqvrStatusLine(QWidget* Parent = nullptr);

    // The status line's number among its form's lines (the WParam of the status-text messages), also the
    // Qt property "Tag" that ObjectTag reads.
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t Tag) { FTag = Tag; }

    QString Caption() const;
    void SetCaption(const QString& Text);

    // Shows or hides the bar panel; the caption takes the whole width while it is hidden.
    void SetProgressVisible(bool Visible);
    bool ProgressVisible() const;

    // The bar panel ("PBPnl") and its two bars ("PB1", Tag 1, upper half; "PB2", Tag 2, lower half).
    QWidget* const PBPnl;
    QProgressBar* const PB1;
    QProgressBar* const PB2;
    // The bar of that number (1 or 2); nullptr for any other number.
    QProgressBar* Bar(int32_t Number) const;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void LayoutParts();

    QLabel* const FCaption;
    int32_t FTag = 1;
};

}  // namespace kx
