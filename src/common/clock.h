#pragma once
// Time and the beep, behind an interface so tests can move time by hand.

#include <QDateTime>

namespace nxf {

class Clock {
public:
    virtual ~Clock() = default;
    // Local wall-clock time.
    virtual QDateTime now() const = 0;
    // Seconds since local midnight, with fractions.
    double secondsSinceMidnight() const
    {
        const QTime t = now().time();
        return t.msecsSinceStartOfDay() / 1000.0;
    }
    // Milliseconds on a clock that never jumps (not affected by midnight or clock changes).
    virtual qint64 monotonicMs() const = 0;
    virtual void beep() = 0;
};

} // namespace nxf
