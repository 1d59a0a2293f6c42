#pragma once
// How far a procedure of many like steps (an EEPROM table read or written location by location)
// has got, as the operator reads it: "17 of 105 locations written, about 23 s left". The time
// left is the steps still to go at the pace of those done so far, so it follows the line's speed
// and the pauses between steps without knowing either.

#include "common/clock.h"

#include <QString>
#include <optional>

namespace nxf {

class StepProgress {
public:
    // `total` steps, each described by `doneWhat` once done ("locations written").
    StepProgress(const Clock& clock, int total, QString doneWhat);

    // Starts again from no step done, now.
    void start();
    // One more step done.
    void stepDone();

    int done() const { return done_; }
    int total() const { return total_; }
    // The time left at the pace so far; nothing before the first step is done.
    std::optional<qint64> msLeft() const;
    // "<done> of <total> <doneWhat>", and ", about 23 s left" while an estimate is possible and
    // steps remain.
    QString text() const;

private:
    const Clock& clock_;
    int total_;
    QString doneWhat_;
    int done_ = 0;
    qint64 startMs_ = 0;
};

// "about 23 s left", "about 1 min 5 s left": whole seconds, rounded up so that an estimate never
// reads less than what is left.
QString timeLeftText(qint64 ms);

} // namespace nxf
