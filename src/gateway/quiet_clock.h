#pragma once
// The real clock for a program without a window: there is nobody to hear a beep.

#include "common/clock.h"

#include <QElapsedTimer>

namespace nxf {

class QuietClock : public Clock {
public:
    QuietClock() { mono_.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return mono_.elapsed(); }
    void beep() override {}

private:
    QElapsedTimer mono_;
};

} // namespace nxf
