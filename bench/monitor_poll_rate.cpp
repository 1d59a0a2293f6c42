// Multi-device monitoring in the real window (offscreen) against nxf-sim with eight instruments
// on an RS-485 line, at the shortest sampling interval (50 ms between visits), once with the line
// unpaced and once paced at 9600 baud. For each: visits per second against what the line and the
// interval allow (a visit costs its bytes at 10 bits a byte plus the interval), and the program's
// CPU seconds per minute of monitoring with the trend plot shown and hidden. On the paced line also
// the sampling interval 0 (visits back to back) against the bare line's limit, and the CPU a poll
// costs against a plain pyserial loop (bench/pyserial_poll.py) on the same line and schedule,
// measured in rounds that take turns with the loop.
//
// Usage: bench_monitor [seconds per measurement, default 20; against the loops, split into rounds]
#include "app/main_window.h"
#include "app/system_clock.h"
#include "bench_support.h"
#include "common/event_wait.h"
#include "common/program_dir.h"
#include "controls/main_menu_controls.h"
#include "controls/multi_monitor_controls.h"
#include "monitor/multi_device_monitor.h"
#include "port/port_controller.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kIntervalMs = 50;
constexpr int kDevices = 8;
// The indexes of 50 ms and of 0 (back to back) in the multi-device sampling list.
constexpr int kIntervalIndex = 0;
constexpr int kBackToBackIndex = nxf::PortController::AsFastAsLineIndex;
// The program's reply time-out, which the baseline loop uses too.
constexpr int kReplyTimeoutMs = 2000;

struct Figures {
    double seconds = 0;
    int visits = 0;
    qint64 bytes = 0;
    double cpu = 0;
};

// Runs the monitor for `seconds` and counts what went over the line.
Figures measure(nxf::TerminalWindow& window, nxf::MultiDeviceMonitor& monitor, int seconds)
{
    Figures f;
    const auto visits = QObject::connect(&monitor, &nxf::MultiDeviceMonitor::visitEnded, [&](int p) {
        if (p != 0)
            ++f.visits;
    });
    // Command and CR out; line, CR and LF back.
    const auto out = QObject::connect(&window.linkStatus(), &nxf::LinkStatus::transmittedChanged,
                                      [&](const QString& t) { f.bytes += t.size() + 1; });
    const auto in = QObject::connect(&window.linkStatus(), &nxf::LinkStatus::receivedChanged, [&](const QString& t) {
        if (!t.isEmpty())
            f.bytes += t.size() + 2;
    });
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = nxf::bench::cpuSeconds();
    nxf::pauseEvents(seconds * 1000);
    f.cpu = nxf::bench::cpuSeconds() - cpu0;
    f.seconds = wall.elapsed() / 1000.0;
    QObject::disconnect(visits);
    QObject::disconnect(out);
    QObject::disconnect(in);
    return f;
}

void report(const char* what, const Figures& f, int baud, bool withPlot)
{
    const double achieved = f.visits / f.seconds;
    // What the line and the interval allow for the same visits: their bytes at 10 bits a byte
    // (nothing on an unpaced line) plus one interval each.
    const double lineSeconds = baud > 0 ? f.bytes * 10.0 / baud : 0.0;
    const double allowed = f.visits / (lineSeconds + f.visits * kIntervalMs / 1000.0);
    std::printf("  %-13s %6.2f visits/s of %6.2f allowed (%5.1f %%), %5.1f bytes a visit; "
                "CPU %6.3f s a minute (%4.2f %% of one core)\n",
                what, achieved, allowed, 100.0 * achieved / allowed, f.visits ? double(f.bytes) / f.visits : 0.0,
                60.0 * f.cpu / f.seconds, 100.0 * f.cpu / f.seconds);
    const QString line = baud > 0 ? QStringLiteral("%1 baud").arg(baud) : QStringLiteral("unpaced");
    const QString plot = withPlot ? QStringLiteral("with plot") : QStringLiteral("no plot");
    nxf::bench::printFigure(qPrintable(QStringLiteral("multi-device visits/s, %1, %2").arg(line, plot)), achieved,
                            "visits/s", "what line and interval allow", allowed, false);
    nxf::bench::printFigure(qPrintable(QStringLiteral("CPU while monitoring, %1, %2").arg(line, plot)),
                            100.0 * f.cpu / f.seconds, "% of a core", "target", 3.0);
}

double cpuMsPerPoll(const Figures& f) { return f.visits ? 1000.0 * f.cpu / f.visits : 0.0; }

// What a polling loop outside the window measured of itself.
struct LoopFigures {
    double pollsPerSecond = 0;
    double cpuMsPerPoll = 0;
};

// bench/pyserial_poll.py on `link`, visiting `addresses` with `intervalMs` between visits.
std::optional<LoopFigures> pyserialLoop(const QString& link, const QStringList& addresses, int baud, int intervalMs,
                                        int seconds)
{
    QProcess py;
    py.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's own interpreter, which python3-serial serves.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(NXF_PYSERIAL_POLL), "--port", link, "--addresses", addresses.join(','), "--interval",
              QString::number(intervalMs), "--seconds", QString::number(seconds), "--timeout",
              QString::number(kReplyTimeoutMs), "--baud", QString::number(baud)});
    if (!py.waitForFinished((seconds + 30) * 1000) || py.exitCode() != 0) {
        std::fprintf(stderr, "the pyserial loop did not run (python3-serial missing? scripts/bench.sh installs it)\n");
        return std::nullopt;
    }
    // "polls N seconds S polls_per_s R cpu_ms_per_poll C timeouts T"
    const QStringList words = QString::fromLatin1(py.readAllStandardOutput()).simplified().split(' ');
    LoopFigures f;
    for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
        if (words[i] == "polls_per_s")
            f.pollsPerSecond = words[i + 1].toDouble();
        else if (words[i] == "cpu_ms_per_poll")
            f.cpuMsPerPoll = words[i + 1].toDouble();
    }
    std::printf("  pyserial loop, %4d ms between visits: %6.2f polls/s, CPU %6.3f ms a poll\n", intervalMs,
                f.pollsPerSecond, f.cpuMsPerPoll);
    return f;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// One round on the paced line, flow only: the window at 50 ms and back to back, then the pyserial
// loop on the same two schedules, one after the other so that all four see the machine alike.
struct Round {
    Figures at50;
    Figures at0;
    LoopFigures loop50;
    LoopFigures loop0;
};

// The figures of the window beside the baseline loops, each the median of the rounds: CPU a poll
// at 50 ms against the pyserial loop on that schedule, and polls per second at interval 0 against
// the bare line's limit and against the pyserial loop back to back.
void compareWithLoops(int baud, const std::vector<Round>& rounds)
{
    std::vector<double> window50, window0, loop50, loop0, polls, loopPolls;
    qint64 bytes = 0;
    qint64 visits = 0;
    for (const Round& r : rounds) {
        window50.push_back(cpuMsPerPoll(r.at50));
        window0.push_back(cpuMsPerPoll(r.at0));
        loop50.push_back(r.loop50.cpuMsPerPoll);
        loop0.push_back(r.loop0.cpuMsPerPoll);
        polls.push_back(r.at0.seconds > 0 ? r.at0.visits / r.at0.seconds : 0.0);
        loopPolls.push_back(r.loop0.pollsPerSecond);
        bytes += r.at0.bytes;
        visits += r.at0.visits;
    }
    std::printf("  medians of %zu rounds\n", rounds.size());
    const QString line = QStringLiteral("%1 baud").arg(baud);
    nxf::bench::printFigure(qPrintable(QStringLiteral("CPU a poll, window, %1, 50 ms, with plot").arg(line)),
                            median(window50), "ms/poll", "pyserial loop, same schedule", median(loop50));
    nxf::bench::printFigure(qPrintable(QStringLiteral("CPU a poll, window, %1, interval 0").arg(line)), median(window0),
                            "ms/poll", "pyserial loop, back to back", median(loop0));
    // A flow poll's bytes at 10 bits a byte, nothing else: the most the line can carry.
    const double bytesPerPoll = visits ? double(bytes) / visits : 17.0;
    const double lineLimit = baud / 10.0 / bytesPerPoll;
    nxf::bench::printFigure(qPrintable(QStringLiteral("polls/s, window, %1, interval 0").arg(line)), median(polls),
                            "polls/s", "bare line limit", lineLimit, false);
    nxf::bench::printFigure(qPrintable(QStringLiteral("polls/s, window, %1, interval 0").arg(line)), median(polls),
                            "polls/s", "pyserial loop, back to back", median(loopPolls), false);
    // nxf-monitor's figures on the same line come from bench/gateway_bench.py.
}

// The window's monitoring on one line: at 50 ms with the plot shown and hidden. Given a `round`,
// the instruments have no temperature/pressure option, so a visit is one flow poll as in the
// baseline loops: the window is measured at 50 ms with the plot and at interval 0 (into `round`).
bool runWindow(const QString& dirPath, const QString& link, int baud, int seconds, Round* round)
{
    const bool flowOnly = round != nullptr;
    nxf::SettingsStore store(std::make_unique<QSettings>(dirPath + "/settings.ini", QSettings::IniFormat));
    store.setPortPath(1, link);
    store.setText(nxf::SettingKey::Interface, "False");
    store.setText(nxf::SettingKey::CommPort, "1");
    store.setNumber(nxf::SettingKey::TimeMs, kIntervalIndex);
    nxf::QtSerialPort port(store);
    nxf::bench::PrintedPrompts prompts;
    nxf::SystemClock clock;
    nxf::TerminalWindow window({port, store, prompts, clock});
    window.resize(1200, 800);
    window.show();
    window.startUp();
    auto* monitor = window.findChild<nxf::MultiDeviceMonitor*>();
    auto* controller = window.findChild<nxf::PortController*>();
    auto* viewOf8 = window.findChild<QAction*>(nxf::ui::main_menu::eightDevices);
    auto* toggle = window.findChild<QAction*>(nxf::ui::main_menu::monitorMultiple);
    if (!monitor || !controller || !viewOf8 || !toggle) {
        std::fprintf(stderr, "the window has no multi-device monitoring\n");
        return false;
    }
    viewOf8->trigger();
    const auto startMonitoring = [&] {
        toggle->trigger();
        if (!window.monitorState().multiMonitorOn()) {
            std::fprintf(stderr, "multi-device monitoring did not start\n");
            return false;
        }
        nxf::pauseEvents(1000); // settle
        return true;
    };
    const auto stopMonitoring = [&] {
        toggle->trigger();
        nxf::pauseEvents(500);
        return !window.monitorState().multiMonitorOn();
    };
    if (!startMonitoring())
        return false;
    std::printf("%s, %d instruments%s, %d ms between visits, view of 8:\n",
                baud > 0 ? qPrintable(QStringLiteral("paced at %1 baud").arg(baud)) : "unpaced line", kDevices,
                flowOnly ? " (flow only)" : "", kIntervalMs);
    QWidget* plot = window.findChild<QWidget*>(nxf::ui::multi_monitor::trendChart);
    if (plot)
        plot->show();
    const Figures withPlot = measure(window, *monitor, seconds);
    if (!flowOnly) {
        report("with plot", withPlot, baud, true);
        if (plot)
            plot->hide();
        report(plot ? "without plot" : "(no plot)", measure(window, *monitor, seconds), baud, false);
        return stopMonitoring();
    }
    std::printf("  with plot:    %6.2f visits/s, %5.1f bytes a visit; CPU %6.3f ms a poll\n",
                withPlot.visits / withPlot.seconds, withPlot.visits ? double(withPlot.bytes) / withPlot.visits : 0.0,
                cpuMsPerPoll(withPlot));
    if (!stopMonitoring())
        return false;
    controller->setMultiSamplingIndex(kBackToBackIndex);
    if (!startMonitoring())
        return false;
    if (plot)
        plot->show();
    const Figures backToBack = measure(window, *monitor, seconds);
    std::printf("  interval 0:   %6.2f visits/s, %5.1f bytes a visit; CPU %6.3f ms a poll\n",
                backToBack.visits / backToBack.seconds,
                backToBack.visits ? double(backToBack.bytes) / backToBack.visits : 0.0, cpuMsPerPoll(backToBack));
    round->at50 = withPlot;
    round->at0 = backToBack;
    return stopMonitoring();
}

// Against the loops the line is measured in rounds, each a third of the time, and each figure is
// the median of its rounds: a machine that is busier for a while then weighs on one round of
// both sides, not on one side alone.
constexpr int kRounds = 3;

bool run(int baud, int seconds, bool flowOnly = false)
{
    QTemporaryDir dir;
    nxf::setProgramDirForTesting(dir.path());
    const QStringList addresses = nxf::bench::writeInstrumentTable(dir.path(), kDevices);
    const QString link = dir.filePath("Com1");
    QProcess sim;
    QStringList args{"--rs485", addresses.join(','), "--link", link};
    if (baud > 0)
        args << "--baud" << QString::number(baud);
    if (flowOnly)
        args << "--no-temp-pressure";
    if (!nxf::bench::startSim(sim, QStringLiteral(NXF_SIM_PATH), args))
        return false;

    bool ok = true;
    if (!flowOnly) {
        ok = runWindow(dir.path(), link, baud, seconds, nullptr);
    } else {
        const int roundSeconds = std::max(5, (seconds + kRounds - 1) / kRounds);
        std::vector<Round> rounds;
        for (int n = 0; ok && n < kRounds; ++n) {
            Round r;
            // The window lets go of the line before the loops take it.
            ok = runWindow(dir.path(), link, baud, roundSeconds, &r);
            const std::optional<LoopFigures> loop50 =
                ok ? pyserialLoop(link, addresses, baud, kIntervalMs, roundSeconds) : std::nullopt;
            const std::optional<LoopFigures> loop0 =
                ok ? pyserialLoop(link, addresses, baud, 0, roundSeconds) : std::nullopt;
            ok = loop50 && loop0;
            if (ok) {
                r.loop50 = *loop50;
                r.loop0 = *loop0;
                rounds.push_back(r);
            }
        }
        if (ok)
            compareWithLoops(baud, rounds);
    }
    sim.terminate();
    sim.waitForFinished(3000);
    nxf::setProgramDirForTesting({});
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 20;
    const bool unpaced = run(0, seconds);
    const bool paced = run(9600, seconds);
    const bool againstLoops = run(9600, seconds, true);
    return unpaced && paced && againstLoops ? 0 : 1;
}
