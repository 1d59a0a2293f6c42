/*
 * Tracks one quantity's last good reading and whether the latest visit produced it. take, miss and
 * age change that state. logged, loggedText, shownValue, staleTime and shown derive the log and
 * label texts from it.
 */
#include "monitor/live_reading.h"

#include "common/wire_text.h"

namespace nxf {

void LiveReading::take(double value, const QString& reply, const QDateTime& at)
{
    current_ = true;
    missed_ = false;
    value_ = value;
    text_ = visibleText(reply);
    lastReply_ = text_;
    at_ = at;
}

void LiveReading::miss(const QString& reply)
{
    current_ = false;
    missed_ = true;
    // The value, its text and its time stay as they were, so a miss still shows the old reading
    // with its time.
    lastReply_ = visibleText(reply);
}

std::optional<double> LiveReading::logged() const
{
    if (!current_)
        return std::nullopt;
    return value_;
}

QString LiveReading::loggedText() const { return current_ ? text_ : kMissing; }

QString LiveReading::staleTime() const
{
    // Empty while current and for a quantity never read; a miss before any good reading shows no
    // time.
    if (current_ || !everRead())
        return {};
    return QLatin1Char('(') + at_.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(')');
}

QString LiveReading::shownValue() const
{
    if (current_ || everRead())
        return text_;
    if (!missed_)
        return {};
    // Never read but missed: show what came, or a dash when the reply was empty.
    return lastReply_.isEmpty() ? kNeverRead : lastReply_;
}

QString LiveReading::shown() const
{
    const QString time = staleTime();
    return time.isEmpty() ? shownValue() : shownValue() + QLatin1Char(' ') + time;
}

} // namespace nxf
