#pragma once
// What the operator sees of the line: the command monitor's texts (main_window::lastTransmitted,
// the command sent; main_window::lastReceived, the line received), the "Status" panel, and the
// alarms about a line that does not answer.  The link reports what it set aside, the lines it took
// and the replies it missed; this presenter words them. A message about the line stays in the panel
// for the status lifetime before ordinary reply lines may replace it. Time-outs and port errors
// raise their message box every second time (with a beep for port errors); in multi-device
// monitoring a silent instrument raises none, since the box would hold up the polling of every
// other instrument, and in single-device monitoring the box leaves the polling running behind it.

#include "common/clock.h"
#include "common/prompts.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace nxf {

class CommandLink;
class MonitorState;

class LinkStatus : public QObject {
    Q_OBJECT
public:
    static constexpr int kStatusLifetimeMs = 2000;

    LinkStatus(CommandLink& link, const MonitorState& monitor, Prompts& prompts, Clock& clock,
               QObject* parent = nullptr);

    // Texts of the command monitor labels.
    QString transmitted() const { return transmittedText_; }
    QString received() const { return receivedText_; }
    void showTransmitted(const QString& text);
    void setReceived(const QString& text);

    // The "Status" panel text.
    QString statusText() const { return status_; }

    // The next reply line also goes to the "Status" panel; forgetStatusReply() takes that back.
    void showNextReplyInStatus() { replyToStatus_ = true; }
    void forgetStatusReply() { replyToStatus_ = false; }
    // A command refused because it holds a control character.
    void showRefused();
    // Advice for the operator ("Status: " + text) that stays until the next status.
    void showHint(const QString& text);

    // Time-outs and port errors raise their message every second time; this starts the count anew.
    void resetErrorCount() { commErrorCount_ = 0; }
    // While a caller reports silent instruments itself (it names them afterwards), time-outs raise
    // no "No connection!" box and do not count towards one.
    void setTimeoutsReportedElsewhere(bool elsewhere) { timeoutsReportedElsewhere_ = elsewhere; }
    int commErrorCount() const { return commErrorCount_; }
    QString lastErrorText() const { return lastErrorText_; }

    void setStatusLifetime(int ms) { statusClearTimer_->setInterval(ms); }

signals:
    void transmittedChanged(const QString& text); // main_window::lastTransmitted
    void receivedChanged(const QString& text);    // main_window::lastReceived
    void statusChanged(const QString& text);      // panel "Status"
    // A raw received chunk for the terminal display (only while no monitoring runs).
    void rawReceived(const QString& chunk);
    // The payload of a reply line that went to the "Status" panel.
    void statusReply(const QString& payload);

private:
    void onReplyTaken(const QString& payload);
    void onReplyGivenUp();
    void onPortEvent(int code);
    void setStatus(const QString& text);
    // A message about the line that ordinary reply lines do not replace for the status lifetime.
    void showLineFault(const QString& text);

    CommandLink& link_;
    const MonitorState& monitor_;
    Prompts& prompts_;
    Clock& clock_;

    QTimer* const statusClearTimer_; // main_window::statusClearTimer: clears the "Status" panel
    QDeadlineTimer lineFaultShown_;  // until then reply lines leave the "Status" panel alone
    bool replyToStatus_ = false;
    int commErrorCount_ = 0;
    QString lastErrorText_;
    bool errorBoxShown_ = false;
    bool timeoutsReportedElsewhere_ = false;
    QString transmittedText_;
    QString receivedText_;
    QString status_ = QStringLiteral("Status: ");
};

} // namespace nxf
