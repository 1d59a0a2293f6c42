// A lost line in the main window: while the port is being reconnected the "Status" panel says so
// (the link's own messages wait), and when the line is back, or the operator closed the port
// first, every open log gets a marked line for the gap.
#include "app/main_window.h"
#include "app/monitor_wiring.h"
#include "controls/main_window_controls.h"
#include "monitor/alarm_log.h"
#include "monitor/auto_log.h"
#include "terminal/terminal_controller.h"

namespace nxf {

namespace {
QString timeOfDay(const QDateTime& t) { return t.toString(QStringLiteral("hh:mm:ss")); }
} // namespace

void TerminalWindow::bindReconnect()
{
    PortReconnect& reconnect = port_->reconnect();
    const auto status = [this](const QString& text) { view_.setText(ui::main_window::statusPanel, text); };
    const auto markLogs = [this](const QString& line) {
        terminal_->log().writeGapLine(line);
        monitoring_->alarmLog->writeGapLine(line);
        monitoring_->autoLog->writeGapLine(line);
    };
    connect(&reconnect, &PortReconnect::lost, this, [status](const QDateTime& at, const QString& reason) {
        status(QStringLiteral("Status: Reconnecting\u2026 since %1 (%2)").arg(timeOfDay(at), reason));
    });
    connect(&reconnect, &PortReconnect::reconnected, this,
            [status, markLogs](const QDateTime& lostAt, const QDateTime& backAt) {
                status(
                    QStringLiteral("Status: Line back at %1 (lost at %2)").arg(timeOfDay(backAt), timeOfDay(lostAt)));
                markLogs(gapLine(lostAt, backAt, true));
            });
    connect(&reconnect, &PortReconnect::stopped, this,
            [status, markLogs](const QDateTime& lostAt, const QDateTime& at) {
                status(QStringLiteral("Status: Reconnecting stopped (line lost at %1)").arg(timeOfDay(lostAt)));
                markLogs(gapLine(lostAt, at, false));
            });
}

} // namespace nxf
