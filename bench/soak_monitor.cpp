// A long run of multi-device monitoring with recording, in the real window (offscreen), against
// nxf-sim with faults on the line: eight instruments at the shortest intervals (50 ms between
// visits, a log line every 100 ms at most), one of them silent, stray bytes before some replies,
// some replies later than the reply time-out, and the line unplugged and brought back twice. The
// communications log is open too, to take the gap lines.
//
// Every few minutes and at the end it prints the program's resident memory, the polls done, the
// time-outs and the other faults met, the log lines written against those expected, the
// reconnects, the longest stall of the event loop and the CPU used. At the end it reads the
// automatic log back: every line must be there and whole. The exit status is 0 only when no line
// was lost or mangled and no reply was taken for another command's answer.
//
// Usage: bench_soak [minutes, default 30] [minutes between reports, default 5]
#include "app/main_window.h"
#include "app/system_clock.h"
#include "bench_support.h"
#include "common/event_wait.h"
#include "common/program_dir.h"
#include "controls/main_menu_controls.h"
#include "monitor/auto_log.h"
#include "monitor/bus_health.h"
#include "monitor/multi_device_monitor.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"
#include "terminal/terminal_controller.h"
#include "transport/framing.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr int kDevices = 8;
constexpr int kSilentPosition = 5;
constexpr int kUnplugs = 2;
constexpr int kReturnAfterMs = 4000;

// Resident memory of this process in kB, from /proc/self/status.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Bytes the program holds on the heap now (the main arena: the window, the line and the logs all
// live on the main thread). Resident memory also counts freed pages the allocator keeps and pages
// first touched late, so a leak shows here first.
long heapInUseKb()
{
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
}

const QRegularExpression kMultiRecord(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}    \\d\\d:\\d\\d:\\d\\d(    \\d+    "
                                                     "-?\\d+\\.\\d{4}(   -?\\d+\\.\\d   -?\\d+\\.\\d{3})?)*$"));
const QRegularExpression kGapLine(QStringLiteral("^\\*\\*\\* Line lost .*\\*\\*\\*$"));
const QRegularExpression kFlowReading(QStringLiteral("^-?\\d+\\.\\d+$"));

// What the run met, counted as it goes (nothing is kept per event, so the counting itself does
// not grow).
struct Tally {
    qint64 commands = 0;
    qint64 visits = 0;
    qint64 passesRecorded = 0; // passes that ended while recording: one log line each
    qint64 answers = 0;
    qint64 misplaced = 0; // an answer not from the instrument asked, or a flow that is no number
    qint64 noReply = 0, late = 0, stray = 0, wrongAddress = 0, noAddress = 0;
    int lost = 0, reconnects = 0;
    qint64 longestStallMs = 0;
};

// Reads back the automatic log: reading lines, gap lines, and lines that are neither.
struct LogCount {
    qint64 readings = 0, gaps = 0, mangled = 0;
    bool complete = true;
};
LogCount countLog(const QString& path)
{
    LogCount c;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return c;
    const QByteArray text = file.readAll();
    c.complete = text.isEmpty() || text.endsWith("\r\n");
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    for (QByteArray& line : lines) {
        line.chop(line.endsWith('\r') ? 1 : 0);
        const QString s = QString::fromLatin1(line);
        if (kMultiRecord.match(s).hasMatch())
            ++c.readings;
        else if (kGapLine.match(s).hasMatch())
            ++c.gaps;
        else
            ++c.mangled;
    }
    return c;
}

class Soak {
public:
    Soak(nxf::TerminalWindow& window, const QString& logPath) : window_(window), logPath_(logPath)
    {
        nxf::CommandLink& link = window.link();
        nxf::LinkStatus& status = window.linkStatus();
        QObject::connect(&status, &nxf::LinkStatus::transmittedChanged, [this] { ++t_.commands; });
        QObject::connect(&link, &nxf::CommandLink::stateChanged, [this, &link, &status] {
            if (awaiting_ && !link.awaitingReply() && link.lastReplyArrived())
                checkAnswer(status.transmitted(), status.received());
            awaiting_ = link.awaitingReply();
        });
        auto* multi = window.findChild<nxf::MultiDeviceMonitor*>();
        QObject::connect(multi, &nxf::MultiDeviceMonitor::visitEnded, [this](int p) { t_.visits += p != 0; });
        QObject::connect(multi, &nxf::MultiDeviceMonitor::passEnded,
                         [this] { t_.passesRecorded += autoLog().recording() ? 1 : 0; });
        nxf::PortReconnect& reconnect = window.portController().reconnect();
        QObject::connect(&reconnect, &nxf::PortReconnect::lost, [this] { ++t_.lost; });
        QObject::connect(&reconnect, &nxf::PortReconnect::reconnected, [this] { ++t_.reconnects; });
        QObject::connect(&window.view(), &nxf::ViewState::textChanged,
                         [this](const QString& name, const QString& text) {
                             if (name == QLatin1String("Status"))
                                 countStatus(text);
                         });
        watchdog_.setInterval(10);
        watchdog_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            const qint64 now = sinceTick_.restart();
            t_.longestStallMs = std::max(t_.longestStallMs, now);
        });
        sinceTick_.start();
        watchdog_.start();
    }

    nxf::AutoLog& autoLog() { return *window_.findChild<nxf::AutoLog*>(); }
    const Tally& tally() const { return t_; }

    qint64 timeouts() const
    {
        const auto* health = window_.findChild<nxf::BusHealth*>();
        qint64 n = 0;
        for (int p = 1; p <= kDevices; ++p)
            n += health->at(p).timeouts;
        return n;
    }

    void report(const char* when, double minutes, long rssStartKb, long heapStartKb, double cpu)
    {
        const LogCount log = countLog(logPath_);
        const long rssKb = residentKb();
        const long heapKb = heapInUseKb();
        std::printf("[%s %6.1f min] RSS %ld kB (start %ld kB, %+ld kB); heap in use %ld kB (%+ld kB); CPU %.1f s\n"
                    "    polls: %lld commands, %lld visits, %lld answers, %lld time-outs (silent %02d: %d)\n"
                    "    faults set aside: %lld late, %lld stray bytes, %lld wrong address, %lld without address; "
                    "misplaced answers: %lld\n"
                    "    log: %lld lines written by the program, %lld expected (passes while recording), "
                    "%lld in the file, %lld gap lines, %lld mangled%s\n"
                    "    line: lost %d, reconnected %d; longest event-loop stall %lld ms\n",
                    when, minutes, rssKb, rssStartKb, rssKb - rssStartKb, heapKb, heapKb - heapStartKb, cpu,
                    (long long)t_.commands, (long long)t_.visits, (long long)t_.answers, (long long)timeouts(),
                    kSilentPosition, window_.findChild<nxf::BusHealth*>()->at(kSilentPosition).timeouts,
                    (long long)t_.late, (long long)t_.stray, (long long)t_.wrongAddress, (long long)t_.noAddress,
                    (long long)t_.misplaced, (long long)autoLog().linesWritten(), (long long)t_.passesRecorded,
                    (long long)log.readings, (long long)log.gaps, (long long)log.mangled,
                    log.complete ? "" : ", last line unfinished", t_.lost, t_.reconnects, (long long)t_.longestStallMs);
        std::fflush(stdout);
    }

private:
    void checkAnswer(const QString& command, const QString& line)
    {
        ++t_.answers;
        const QString prefix =
            nxf::addressPrefixAt(command, 0) ? command.left(nxf::kRs485PrefixLength).toUpper() : QString();
        const qsizetype at = line.indexOf(prefix, 0, Qt::CaseInsensitive);
        const bool fromAsked = !prefix.isEmpty() && at >= 0;
        const bool flowAsked = command.mid(prefix.size()).compare(QLatin1String("f"), Qt::CaseInsensitive) == 0;
        if (!fromAsked || (flowAsked && !kFlowReading.match(line.mid(at + prefix.size())).hasMatch())) {
            ++t_.misplaced;
            std::printf("    misplaced: %s <- %s\n", qPrintable(command), qPrintable(line));
        }
    }
    void countStatus(const QString& text)
    {
        if (text.startsWith(QLatin1String("Status: No reply to ")))
            ++t_.noReply;
        else if (text.startsWith(QLatin1String("Status: Late reply ignored")))
            ++t_.late;
        else if (text.startsWith(QLatin1String("Status: Stray characters")))
            ++t_.stray;
        else if (text.startsWith(QLatin1String("Status: Reply from ")))
            ++t_.wrongAddress;
        else if (text.startsWith(QLatin1String("Status: Line without an address")))
            ++t_.noAddress;
    }

    nxf::TerminalWindow& window_;
    QString logPath_;
    Tally t_;
    bool awaiting_ = false;
    QTimer watchdog_;
    QElapsedTimer sinceTick_;
};

int run(int minutes, int reportEvery)
{
    QTemporaryDir dir;
    nxf::setProgramDirForTesting(dir.path());
    const QStringList addresses = nxf::bench::writeInstrumentTable(dir.path(), kDevices);

    const QString link = dir.filePath("Com1");
    QProcess sim;
    const QStringList simArgs{"--rs485",
                              addresses.join(','),
                              "--silent",
                              addresses[kSilentPosition - 1],
                              "--garbage-bytes",
                              "41",
                              "--stale-every",
                              "97",
                              "--return-after-ms",
                              QString::number(kReturnAfterMs),
                              "--seed",
                              "11",
                              "--link",
                              link};
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!nxf::bench::startSim(sim, QStringLiteral(NXF_SIM_PATH), simArgs))
        return 2;
    // Its later lines ("line gone", "serving on") are read and dropped as they come.
    QObject::connect(&sim, &QProcess::readyReadStandardOutput, [&sim] { sim.readAllStandardOutput(); });
    std::printf("nxf-sim %s\n", qPrintable(simArgs.join(' ')));

    nxf::SettingsStore store(std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
    store.setPortPath(1, link);
    store.setText(nxf::SettingKey::Interface, "False");
    store.setText(nxf::SettingKey::CommPort, "1");
    store.setText(nxf::SettingKey::TimeMs, "0"); // 50 ms between visits
    store.setText(nxf::SettingKey::TimeMr, "0"); // a line every 100 ms at most
    nxf::QtSerialPort port(store);
    nxf::bench::PrintedPrompts prompts;
    nxf::SystemClock clock;
    int status = 0;
    {
        nxf::TerminalWindow window({port, store, prompts, clock});
        window.resize(1200, 800);
        window.show();
        window.startUp();
        const QString logPath = dir.filePath("soak.log");
        Soak soak(window, logPath);
        window.findChild<QAction*>(nxf::ui::main_menu::eightDevices)->trigger();
        if (!soak.autoLog().openFile(logPath)
            || !window.findChild<nxf::TerminalController*>()->log().openFile(dir.filePath("soak.tlg"))) {
            std::fprintf(stderr, "the logs could not be opened\n");
            return 2;
        }
        window.findChild<QAction*>(nxf::ui::main_menu::startRecording)->trigger();
        window.findChild<QAction*>(nxf::ui::main_menu::monitorMultiple)->trigger();
        if (!window.monitorState().multiMonitorOn()) {
            std::fprintf(stderr, "multi-device monitoring did not start\n");
            return 2;
        }
        std::printf("%d instruments (%02d silent), view of 8, 50 ms between visits, recording every 100 ms; "
                    "%d min, the line unplugged %d times\n",
                    kDevices, kSilentPosition, minutes, kUnplugs);
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = nxf::bench::cpuSeconds();
        nxf::pauseEvents(10000); // settle before the first memory reading
        const long rssStartKb = residentKb();
        const long heapStartKb = heapInUseKb();
        soak.report("start", wall.elapsed() / 60000.0, rssStartKb, heapStartKb, nxf::bench::cpuSeconds() - cpu0);

        // Unplug at evenly spread moments; reports between them.
        const qint64 endMs = qint64(minutes) * 60000;
        QList<qint64> unplugAt;
        for (int i = 1; i <= kUnplugs; ++i)
            unplugAt << endMs * i / (kUnplugs + 1);
        qint64 nextReport = qint64(reportEvery) * 60000;
        while (wall.elapsed() < endMs) {
            qint64 next = std::min(endMs, nextReport);
            if (!unplugAt.isEmpty())
                next = std::min(next, unplugAt.first());
            nxf::pauseEvents(int(std::max<qint64>(1, next - wall.elapsed())));
            if (!unplugAt.isEmpty() && wall.elapsed() >= unplugAt.first()) {
                unplugAt.removeFirst();
                std::printf("    unplugging the line at %.1f min\n", wall.elapsed() / 60000.0);
                ::kill(pid_t(sim.processId()), SIGUSR1);
            }
            if (wall.elapsed() >= nextReport && wall.elapsed() < endMs) {
                soak.report("report", wall.elapsed() / 60000.0, rssStartKb, heapStartKb,
                            nxf::bench::cpuSeconds() - cpu0);
                nextReport += qint64(reportEvery) * 60000;
            }
        }

        window.findChild<QAction*>(nxf::ui::main_menu::stopRecording)->trigger();
        window.findChild<QAction*>(nxf::ui::main_menu::monitorMultiple)->trigger();
        nxf::pauseEvents(3000); // the visit in progress ends, the port closes
        soak.report("end", wall.elapsed() / 60000.0, rssStartKb, heapStartKb, nxf::bench::cpuSeconds() - cpu0);
        const Tally& t = soak.tally();
        const LogCount log = countLog(logPath);
        const qint64 written = soak.autoLog().linesWritten();
        soak.autoLog().closeLog();
        const bool linesKept = log.complete && log.mangled == 0 && log.readings == written
                               && written == t.passesRecorded && log.gaps == t.reconnects;
        std::printf("verdict: %s; %s; reconnects %d of %d; %s\n",
                    linesKept ? "every log line expected is in the file, whole" : "LOG LINES LOST OR MANGLED",
                    t.misplaced == 0 ? "no reply taken for another command's answer" : "MISPLACED ANSWERS",
                    t.reconnects, kUnplugs,
                    window.monitorState().multiMonitorOn() ? "MONITORING DID NOT STOP" : "stopped cleanly");
        if (!linesKept || t.misplaced != 0 || t.reconnects != kUnplugs)
            status = 1;
    }
    sim.terminate();
    sim.waitForFinished(3000);
    nxf::setProgramDirForTesting({});
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int minutes = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const int reportEvery = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    return run(minutes, reportEvery);
}
