// Multi-device monitoring in the real window (offscreen) against nxf-sim with eight instruments
// on an RS-485 line, at the shortest sampling interval (50 ms between visits), once with the line
// unpaced and once paced at 9600 baud. For each: visits per second against what the line and the
// interval allow (a visit costs its bytes at 10 bits a byte plus the interval), and the program's
// CPU seconds per minute of monitoring with the trend plot shown and hidden.
//
// Usage: bench_monitor [seconds per measurement, default 20]
#include "app/main_window.h"
#include "app/system_clock.h"
#include "bench_support.h"
#include "common/event_wait.h"
#include "common/program_dir.h"
#include "controls/main_menu_controls.h"
#include "controls/multi_monitor_controls.h"
#include "monitor/multi_device_monitor.h"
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
#include <cstdio>

namespace {

constexpr int kIntervalMs = 50;
constexpr int kDevices = 8;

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

bool run(int baud, int seconds)
{
    QTemporaryDir dir;
    nxf::setProgramDirForTesting(dir.path());
    const QStringList addresses = nxf::bench::writeInstrumentTable(dir.path(), kDevices);
    const QString link = dir.filePath("Com1");
    QProcess sim;
    QStringList args{"--rs485", addresses.join(','), "--link", link};
    if (baud > 0)
        args << "--baud" << QString::number(baud);
    if (!nxf::bench::startSim(sim, QStringLiteral(NXF_SIM_PATH), args))
        return false;

    nxf::SettingsStore store(std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
    store.setPortPath(1, link);
    store.setText(nxf::SettingKey::Interface, "False");
    store.setText(nxf::SettingKey::CommPort, "1");
    store.setText(nxf::SettingKey::TimeMs, "0");
    nxf::QtSerialPort port(store);
    nxf::bench::PrintedPrompts prompts;
    nxf::SystemClock clock;
    bool ok = true;
    {
        nxf::TerminalWindow window({port, store, prompts, clock});
        window.resize(1200, 800);
        window.show();
        window.startUp();
        auto* monitor = window.findChild<nxf::MultiDeviceMonitor*>();
        auto* viewOf8 = window.findChild<QAction*>(nxf::ui::main_menu::eightDevices);
        auto* toggle = window.findChild<QAction*>(nxf::ui::main_menu::monitorMultiple);
        if (!monitor || !viewOf8 || !toggle) {
            std::fprintf(stderr, "the window has no multi-device monitoring\n");
            return false;
        }
        viewOf8->trigger();
        toggle->trigger();
        if (!window.monitorState().multiMonitorOn()) {
            std::fprintf(stderr, "multi-device monitoring did not start\n");
            return false;
        }
        nxf::pauseEvents(1000); // settle
        std::printf("%s, %d instruments, %d ms between visits, view of 8:\n",
                    baud > 0 ? qPrintable(QStringLiteral("paced at %1 baud").arg(baud)) : "unpaced line", kDevices,
                    kIntervalMs);
        QWidget* plot = window.findChild<QWidget*>(nxf::ui::multi_monitor::trendChart);
        if (plot)
            plot->show();
        report("with plot", measure(window, *monitor, seconds), baud, true);
        if (plot)
            plot->hide();
        report(plot ? "without plot" : "(no plot)", measure(window, *monitor, seconds), baud, false);
        toggle->trigger();
        nxf::pauseEvents(500);
        ok = !window.monitorState().multiMonitorOn();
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
    return unpaced && paced ? 0 : 1;
}
