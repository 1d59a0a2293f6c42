#pragma once
// The main window over a pty to nxf-sim with a fault on the line, watched as the operator and the
// logs see it: the longest stall of the event loop, the CPU the program used, every text of the
// "Status" panel, and every reply the link took as an answer, checked against the command it
// answered. Reply time-outs are shortened so that a fault costs a test little time.

#include "app/system_clock.h"
#include "common/event_wait.h"
#include "controls/main_menu_controls.h"
#include "monitor/auto_log.h"
#include "monitor/monitor_modes.h"
#include "monitor/multi_device_monitor.h"
#include "transport/framing.h"
#include "window_fixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace nxf::test {

// A timer meant to tick every 10 ms: the longest time between two ticks is the longest the
// window could not have answered the operator.
class EventLoopWatchdog {
public:
    EventLoopWatchdog()
    {
        timer_.setInterval(10);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    qint64 longestGapMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// User and system CPU seconds of this process (the simulator is another).
inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The lines of a log, each without its CR LF; `complete` tells whether the last one ended.
struct LogText {
    QList<QByteArray> lines;
    bool complete = true;
};
inline LogText readLog(const QString& path)
{
    QFile file(path);
    LogText log;
    if (!file.open(QIODevice::ReadOnly))
        return log;
    const QByteArray text = file.readAll();
    log.complete = text.isEmpty() || text.endsWith("\r\n");
    log.lines = text.split('\n');
    log.lines.removeLast();
    for (QByteArray& line : log.lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return log;
}

// A multi-device line of the automatic log: date, time, then for each instrument its number and
// flow, with temperature and pressure where it has the option; "n/a" for a value not read.
inline const QRegularExpression
    kMultiRecord(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}    \\d\\d:\\d\\d:\\d\\d(    \\d+    (-?\\d+\\.\\d{4}|n/a)"
                                "(   (-?\\d+\\.\\d|n/a)   (-?\\d+\\.\\d{3}|n/a))?)*$"));
// The line marking a gap in the line.
inline const QRegularExpression kGapLine(QStringLiteral(
    "^\\*\\*\\* Line lost \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d, (back|port closed) \\d\\d/\\d\\d/\\d{4} "
    "\\d\\d:\\d\\d:\\d\\d.*\\*\\*\\*$"));

struct RealClock {
    SystemClock realClock;
};

class FaultWindow : private RealClock, public WindowFixture {
public:
    static constexpr int kReplyTimeoutMs = 400;
    static inline const QByteArray kThreeDevices = "\"1\",\"0A\",\"Line A\",1,1,1,0,1\r\n"
                                                   "\"2\",\"0B\",\"Line B\",1,1,1,0,1\r\n"
                                                   "\"3\",\"0C\",\"Line C\",1,1,1,0,1\r\n";

    FaultWindow(const QStringList& simArgs, bool rs232, const QByteArray& setupDat = kThreeDevices)
        : WindowFixture(simArgs, rs232, setupDat, &realClock)
    {
        store.setText(SettingKey::TimeSs, "0"); // 50 ms
        store.setText(SettingKey::TimeSr, "0"); // a line every 100 ms at most
        store.setText(SettingKey::TimeMs, "0");
        store.setText(SettingKey::TimeMr, "0");
        CommandLink& link = window->link();
        link.setReplyTimeout(kReplyTimeoutMs);
        link.setLateReplyGrace(kReplyTimeoutMs);
        QObject::connect(&window->view(), &ViewState::textChanged, [this](const QString& name, const QString& text) {
            if (name == QLatin1String("Status"))
                statuses << text;
        });
        QObject::connect(&link, &CommandLink::stateChanged, [this, &link] {
            if (wasAwaiting_ && !link.awaitingReply() && link.lastReplyArrived())
                answers.append({window->linkStatus().transmitted(), window->linkStatus().received()});
            wasAwaiting_ = link.awaitingReply();
        });
    }

    bool sawStatus(const QString& start) const
    {
        return std::any_of(statuses.begin(), statuses.end(), [&](const QString& s) { return s.startsWith(start); });
    }

    // Answers that did not come from the instrument asked, or do not have the form of their
    // command's reply (a flow reading for "f", a temperature for "TR", a pressure for "PR").
    QStringList misplacedAnswers() const
    {
        static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d+$"));
        static const QRegularExpression temperature(QStringLiteral("^-?\\d+\\.\\d+ C$"));
        static const QRegularExpression pressure(QStringLiteral("^-?\\d+\\.\\d+ PSI$"));
        QStringList wrong;
        for (const auto& [command, line] : answers) {
            const QString prefix = addressPrefixAt(command, 0) ? command.left(kRs485PrefixLength).toUpper() : QString();
            const qsizetype at = prefix.isEmpty() ? 0 : line.indexOf(prefix, 0, Qt::CaseInsensitive);
            if (at < 0) {
                wrong << command + " <- " + line;
                continue;
            }
            const QString asked = command.mid(prefix.size()).toLower();
            const QString reply = line.mid(at + prefix.size());
            const QRegularExpression* form = asked == u"f"    ? &number
                                             : asked == u"tr" ? &temperature
                                             : asked == u"pr" ? &pressure
                                                              : nullptr;
            if (form && !form->match(reply).hasMatch())
                wrong << command + " <- " + line;
        }
        return wrong;
    }

    AutoLog& autoLog() { return *window->findChild<AutoLog*>(); }
    MonitorModes& modes() { return *window->findChild<MonitorModes*>(); }
    MultiDeviceMonitor& multi() { return *window->findChild<MultiDeviceMonitor*>(); }

    // Opens the automatic log at `path`, starts multi- (or single-) device monitoring with
    // recording, and waits until `lines` lines are written (at most `maxMs`).
    void startRecording(const QString& path, bool multiDevice)
    {
        prompts.answerFile(path);
        child<QAction>(ui::main_menu::openAutoLog)->trigger();
        child<QAction>(multiDevice ? ui::main_menu::monitorMultiple : ui::main_menu::monitorSingle)->trigger();
        child<QAction>(ui::main_menu::startRecording)->trigger();
    }
    bool recordUntil(qint64 lines, int maxMs)
    {
        return waitUntil(
            &window->link(), &CommandLink::stateChanged, [&] { return autoLog().linesWritten() >= lines; }, maxMs);
    }
    // Stops recording and monitoring and closes the log; false when monitoring did not end.
    bool stopRecording(bool multiDevice)
    {
        child<QAction>(ui::main_menu::stopRecording)->trigger();
        child<QAction>(multiDevice ? ui::main_menu::monitorMultiple : ui::main_menu::monitorSingle)->trigger();
        const bool off = waitUntil(
            &modes(), &MonitorModes::modeChanged, [&] { return modes().mode() == MonitorModes::Mode::Off; }, 5000);
        child<QAction>(ui::main_menu::closeAutoLog)->trigger();
        return off;
    }

    EventLoopWatchdog watchdog;
    QStringList statuses;
    QList<std::pair<QString, QString>> answers; // framed command, reply line

private:
    bool wasAwaiting_ = false;
};

} // namespace nxf::test
