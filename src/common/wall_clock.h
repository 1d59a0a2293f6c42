#pragma once
// The real clock. It makes no sound: a program without a window has nobody to hear a beep, and
// the window's clock (app/system_clock.h) adds the desktop's.

#include "common/clock.h"

#include <QElapsedTimer>

namespace nxf {

class WallClock : public Clock {
public:
    WallClock() { mono_.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return mono_.elapsed(); }
    void beep() override {}

private:
    QElapsedTimer mono_;
};

} // namespace nxf
