// Start-up to the first command on the line: the main window is built and started (offscreen)
// from stored settings and a two-device setup.dat against nxf-sim, and timed until its first
// command has been written. Beside it, in the same run, the least any program needs for that:
// open the port and write one command with a bare QSerialPort. Medians of several rounds.
//
// Usage: bench_startup [rounds, default 10]
#include "app/main_window.h"
#include "app/system_clock.h"
#include "bench_support.h"
#include "common/program_dir.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 10;

    QTemporaryDir dir;
    nxf::setProgramDirForTesting(dir.path());
    QFile setup(dir.filePath("setup.dat"));
    setup.open(QIODevice::WriteOnly);
    setup.write("\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"2\",\"0B\",\"Line B\",1,1,1,0,1\r\n");
    setup.close();

    const QString link = dir.filePath("Com1");
    QProcess sim;
    sim.start(QStringLiteral(NXF_SIM_PATH), {"--rs485", "0A,0B", "--link", link});
    bool ready = false;
    while (!ready && sim.waitForReadyRead(10000))
        ready = sim.readAll().contains("serving on");
    if (!ready) {
        std::fprintf(stderr, "nxf-sim did not start\n");
        return 1;
    }

    std::vector<double> window;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        {
            nxf::SettingsStore store(std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
            store.setPortPath(1, link);
            store.setText(nxf::SettingKey::Interface, "False");
            store.setText(nxf::SettingKey::CommPort, "1");
            nxf::QtSerialPort port(store);
            nxf::bench::PrintedPrompts prompts;
            nxf::SystemClock clock;
            QElapsedTimer t;
            t.start();
            nxf::TerminalWindow w({port, store, prompts, clock});
            double firstCommandMs = -1;
            QObject::connect(&w.linkStatus(), &nxf::LinkStatus::transmittedChanged, [&] {
                if (firstCommandMs < 0)
                    firstCommandMs = t.nsecsElapsed() / 1e6;
            });
            w.show();
            w.startUp();
            if (firstCommandMs < 0) {
                std::fprintf(stderr, "the window sent nothing at start-up\n");
                return 1;
            }
            window.push_back(firstCommandMs);
        }
        {
            QSerialPort port(link);
            QElapsedTimer t;
            t.start();
            if (!port.open(QIODevice::ReadWrite)) {
                std::fprintf(stderr, "open failed: %s\n", qPrintable(port.errorString()));
                return 1;
            }
            port.write("!0A,tr\r");
            port.waitForBytesWritten(1000);
            bare.push_back(t.nsecsElapsed() / 1e6);
            port.waitForReadyRead(1000); // let the reply go before the next round
        }
    }
    const double a = median(window);
    const double b = median(bare);
    std::printf("start-up to the first command on the line (%d rounds, medians)\n", rounds);
    std::printf("  main window, settings and setup.dat:  %8.2f ms\n", a);
    std::printf("  bare port open and write:             %8.2f ms\n", b);
    nxf::bench::printFigure("start-up to the first command", a, "ms", "bare port open and write", b);
    sim.terminate();
    sim.waitForFinished(3000);
    nxf::setProgramDirForTesting({});
    return 0;
}
