/*
 * Counts completed steps against a total and estimates the time left from the average time per
 * step since start().
 */
#include "tools/step_progress.h"

namespace nxf {

StepProgress::StepProgress(const Clock& clock, int total, QString doneWhat)
    : clock_(clock), total_(total), doneWhat_(std::move(doneWhat))
{
    start();
}

void StepProgress::start()
{
    done_ = 0;
    startMs_ = clock_.monotonicMs();
}

void StepProgress::stepDone()
{
    // The count is capped at the total.
    if (done_ < total_)
        ++done_;
}

std::optional<qint64> StepProgress::msLeft() const
{
    if (done_ == 0)
        return std::nullopt;
    const qint64 elapsed = clock_.monotonicMs() - startMs_;
    // For example, 4 of 10 steps done after 8000 ms gives 8000 * 6 / 4 = 12000 ms left.
    return elapsed * (total_ - done_) / done_;
}

QString StepProgress::text() const
{
    QString out = QStringLiteral("%1 of %2 %3").arg(done_).arg(total_).arg(doneWhat_);
    // No estimate is shown before the first step or once every step is done.
    if (const std::optional<qint64> left = msLeft(); left && done_ < total_)
        out += QStringLiteral(", ") + timeLeftText(*left);
    return out;
}

QString timeLeftText(qint64 ms)
{
    // Rounds up to whole seconds, at least 1. 12000 ms gives "about 12 s left"; 61500 ms gives 62
    // s, shown as "about 1 min 2 s left".
    const qint64 seconds = qMax<qint64>(1, (ms + 999) / 1000);
    if (seconds < 60)
        return QStringLiteral("about %1 s left").arg(seconds);
    return QStringLiteral("about %1 min %2 s left").arg(seconds / 60).arg(seconds % 60);
}

} // namespace nxf
