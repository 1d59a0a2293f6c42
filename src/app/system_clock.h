#pragma once
// The real clock and the system beep.

#include "common/clock.h"

#include <QElapsedTimer>

namespace nxf {

class SystemClock : public Clock {
public:
    SystemClock() { mono_.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return mono_.elapsed(); }
    void beep() override;

private:
    QElapsedTimer mono_;
};

} // namespace nxf
