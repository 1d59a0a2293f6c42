/*
 * load opens the back door, reads the present zero with "Read,4" and moves the scroll bar to it.
 * It then starts the one-shot pollTimer, whose pollDue signal leads to poll(). poll reads the
 * averaged counts with "read,2" and pauses kPollMs between reads, until stopPolling sets
 * zeroPollStop_ or the session is asked to stop. Scroll-bar moves go to the instrument through
 * live_ and writeZero. save sends "z,w" as a logged write and then exits, unless no reply came.
 */
#include "tools/zero_adjust/zero_adjust.h"

#include "controls/zero_adjust_controls.h"
#include "tools/instrument_readings.h"

#include <cmath>

namespace nxf {

namespace {} // namespace

ZeroAdjust::ZeroAdjust(ToolSession& session, QObject* parent)
    : QObject(parent), session_(session), live_([this](int v) { writeZero(v); })
{
    pollTimer.setObjectName(ui::zero_adjust::pollTimer);
    pollTimer.setSingleShot(true);
    connect(&pollTimer, &QTimer::timeout, this, &ZeroAdjust::pollDue);
    view.setText(ui::zero_adjust::window, QStringLiteral("Zero Adjustment (Manual)"));
    // Example: the starting scroll_ of 2047 puts the bar at position 4095 - 2047 = 2048.
    view.setValue(ui::zero_adjust::zeroScroll, positionOf(scroll_));
}

void ZeroAdjust::load()
{
    // Reset so that a load after an earlier exit polls again.
    zeroPollStop_ = false;
    if (!session_.ensurePortOpen())
        return;
    // When the back door does not open, the zero is not read and the bar keeps its value, but the
    // polling still starts.
    if (session_.openBackDoor()) {
        const QString text = sensorZeroText(session_.toolExchange(QStringLiteral("Read,4")));
        const std::optional<double> zero = leadingNumber(text);
        // Values up to just below 4096 pass; one such as 4095.6 rounds to 4096, and qBound caps it
        // at 4095.
        if (zero && *zero >= 0 && *zero < kMaxCounts + 1) {
            presentZero_ = text;
            view.setText(ui::zero_adjust::zeroCounts, text);
            scrollTo(qBound(0, int(std::lround(*zero)), kMaxCounts));
        }
    }
    // The exchanges above run the event loop, where Exit may already have set zeroPollStop_; in
    // that case no poll starts.
    if (!zeroPollStop_)
        pollTimer.start(session_.scaled(kFirstPollMs));
}

void ZeroAdjust::poll()
{
    // A tick still pending cannot start a second loop.
    pollTimer.stop();
    polling_ = true;
    while (!zeroPollStop_ && !session_.stopRequested()) {
        session_.waitForLink();
        const QString reply = session_.toolExchange(QStringLiteral("read,2"), true);
        if (const std::optional<QString> counts = sensorAverageText(reply))
            view.setText(ui::zero_adjust::sensorCounts, *counts);
        // stopPolling's wake makes this pause test endEarly again and end at once; the pause's
        // result is not needed because the loop condition checks both flags.
        session_.pause(kPollMs, nullptr, [this] { return zeroPollStop_; });
    }
    polling_ = false;
}

void ZeroAdjust::scrollChanged(int value)
{
    if (value == scroll_)
        return; // the bar showing what was set here
    scroll_ = value;
    view.setText(ui::zero_adjust::zeroCounts, QString::number(value));
    live_.request(value);
}

void ZeroAdjust::scrollTo(int value)
{
    if (value == scroll_)
        return;
    view.setValue(ui::zero_adjust::zeroScroll, positionOf(value));
    scrollChanged(value);
}

void ZeroAdjust::writeZero(int value) { session_.toolExchange(QStringLiteral("WRITE,0,") + QString::number(value)); }

void ZeroAdjust::zeroEntered(const QString& text)
{
    const std::optional<int> zero = typedCounts(text, 0, kMaxCounts);
    if (!zero) {
        session_.warn(QStringLiteral("Zero Counts must be a whole number from 0 to %1! [%2]\r Nothing has been sent.")
                          .arg(kMaxCounts)
                          .arg(text));
        return;
    }
    // The text is sent as typed, then the bar is moved to the parsed number.
    session_.toolExchange(QStringLiteral("write,0,") + text);
    scrollTo(*zero);
}

void ZeroAdjust::keyRefused(QChar key) { session_.warn(numericKeyRefusal(key)); }

void ZeroAdjust::save()
{
    session_.waitForLink();
    // What is logged as written is scroll_, the value last set with the bar or by typing, with the
    // zero read at load as the value before.
    const QString zero = QString::number(scroll_);
    const QString command = QStringLiteral("z,w");
    session_.loggedWrite(command, QStringLiteral("sensor zero (z,w)"), zero, presentZero_);
    if (session_.recordFailed()) {
        session_.warn(session_.recordFailureMessage(QStringLiteral("Zero Adjustment")));
        exit();
        return;
    }
    // The reply's form is the instrument's; no reply at all, though, means the zero may not be
    // stored, and the operator can try again.
    if (!session_.lastWriteAnswered()) {
        session_.warn(QStringLiteral("Communication Error! The instrument did not answer \"z,w\": the zero may not be "
                                     "stored.\rCheck connection and Save again!"));
        return;
    }
    exit();
}

void ZeroAdjust::stopPolling()
{
    // The flag is read both by the loop's condition and by the pause's endEarly; wake makes the
    // running pause test it now.
    zeroPollStop_ = true;
    pollTimer.stop();
    session_.wake();
}

void ZeroAdjust::exit()
{
    stopPolling();
    emit closeRequested();
}

} // namespace nxf
