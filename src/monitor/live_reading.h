#pragma once
// One quantity of one instrument (flow, temperature or pressure) as monitoring last saw it: the
// value of the last good reading, when it came, and whether the latest visit read it. A visit
// that gets no whole reading leaves the old value standing but no longer current, so it is shown
// greyed with its time and logged as missing, never passed off as fresh.

#include "monitor/poll_exchange.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace nxf {

class LiveReading {
public:
    // What a log line holds in place of a number that was not read.
    static inline const QString kMissing = QStringLiteral("n/a");
    // What a label shows for a quantity never read.
    static inline const QString kNeverRead = QStringLiteral("\u2014");

    // The latest visit read `value`; `reply` is its reply as it came.
    void take(double value, const QString& reply, const QDateTime& at);
    // The latest visit gave no reading (or the line was lost); `reply` (maybe empty) is what came
    // instead.
    void miss(const QString& reply = {});
    // The reading is from an earlier pass: kept as it is, but no longer current.
    void age() { current_ = false; }

    bool current() const { return current_; }
    // To be shown as not current: a reading that is not of the latest visit, or a visit that got
    // none. A quantity not yet asked for is neither current nor stale.
    bool stale() const { return !current_ && (everRead() || missed_); }
    bool everRead() const { return at_.isValid(); }
    // The number for a log line: only a reading of the latest visit.
    std::optional<double> logged() const;
    // The reading's text for a log line: the reply while current, else the marker.
    QString loggedText() const;
    // The label text: the reply while current; else the last good reply with its time, or, for a
    // quantity never read, what came (control characters shown by their codes) or a dash.
    QString shown() const;
    // As shown(), without the time.
    QString shownValue() const;
    // "(10:04:31)" for a reading no longer current; empty otherwise.
    QString staleTime() const;

private:
    bool current_ = false;
    bool missed_ = false;
    double value_ = 0.0;
    QString text_; // the last good reply, fit to show
    QString lastReply_;
    QDateTime at_;
};

// The reading a poll's reply gives in the form `parse` accepts; none when the reply is not to be
// trusted as a reading of this visit.
inline std::optional<double> readingOf(const PollReply& reply, std::optional<double> (*parse)(const QString&))
{
    if (!reply.isReading())
        return std::nullopt;
    return parse(reply.text);
}

} // namespace nxf
