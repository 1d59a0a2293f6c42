#pragma once
// A clock that moves only when the test says so.

#include "common/clock.h"

namespace nxf::test {

class FakeClock : public Clock {
public:
    QDateTime now() const override { return current; }
    qint64 monotonicMs() const override { return mono; }
    void beep() override { ++beeps; }
    void advanceMs(qint64 ms)
    {
        current = current.addMSecs(ms);
        mono += ms;
    }

    QDateTime current = QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0));
    qint64 mono = 1'000'000;
    int beeps = 0;
};

} // namespace nxf::test
