#pragma once

// The longest time between two ticks of a timer of the window's thread since the start: how long the window
// went without processing events.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace kx::testing {

class EventGaps {
public:
    EventGaps()
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout,
                         [this] { FLongest = std::max(FLongest, FSince.restart()); });
        FSince.start();
        FTimer.start();
    }
    qint64 LongestMs() const { return std::max(FLongest, FSince.elapsed()); }

private:
    QTimer FTimer;
    QElapsedTimer FSince;
    qint64 FLongest = 0;
};

}  // namespace kx::testing
