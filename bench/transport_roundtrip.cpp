// Round trip of one exchange through the command link and the QSerialPort adapter over a pty to
// nxf-sim, beside a minimal blocking write-then-read loop over the same pty in the same run.
// Prints both medians and their ratio. Then the CPU the program uses while its commands wait for
// slow replies: CPU seconds per 100 exchanges against an instrument that answers after 50 ms.
#include "bench_support.h"
#include "commands/exchanges.h"
#include "common/clock.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"
#include "transport/command_link.h"
#include "transport/link_status.h"
#include "transport/monitor_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

class SteadyClock : public nxf::Clock {
public:
    SteadyClock() { t_.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return t_.elapsed(); }
    void beep() override {}

private:
    QElapsedTimer t_;
};

// Starts nxf-sim on a link in `dir` and waits for it to serve.
bool startSim(QProcess& sim, const QString& link, QStringList args)
{
    sim.start(QStringLiteral(NXF_SIM_PATH), args << "--link" << link << "--no-noise");
    bool ready = false;
    while (!ready && sim.waitForReadyRead(10000))
        ready = sim.readAll().contains("serving on");
    return ready;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The plainest possible client: blocking write, blocking reads until the line feed.
bool blockingRoundTrip(int fd, const char* command)
{
    const size_t n = std::strlen(command);
    if (::write(fd, command, n) != ssize_t(n))
        return false;
    char c = 0;
    while (::read(fd, &c, 1) == 1)
        if (c == '\n')
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 400;

    QTemporaryDir dir;
    const QString link = dir.filePath("Com1");
    QProcess sim;
    if (!startSim(sim, link, {})) {
        std::fprintf(stderr, "nxf-sim did not start\n");
        return 1;
    }

    nxf::SettingsStore store(std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
    store.setPortPath(1, link);
    nxf::QtSerialPort port(store);
    nxf::bench::PrintedPrompts prompts;
    SteadyClock clock;
    nxf::CommandLink commandLink(port);
    nxf::MonitorState monitor;
    nxf::LinkStatus status(commandLink, monitor, prompts, clock);
    nxf::Exchanges door(commandLink, status, monitor);
    commandLink.setWiring(nxf::Wiring::Rs232);

    std::vector<double> viaLink;
    std::vector<double> blocking;
    QElapsedTimer t;
    // Alternate blocks of both so that drift in the machine's load affects them alike.
    const int block = 50;
    for (int done = 0; done < rounds; done += block) {
        if (!port.open()) {
            std::fprintf(stderr, "open failed: %s\n", qPrintable(port.lastError()));
            return 1;
        }
        for (int i = 0; i < block; ++i) {
            t.start();
            const QString reply = door.exchange({QString(), QStringLiteral("t,r")});
            viaLink.push_back(t.nsecsElapsed() / 1000.0);
            if (reply.isEmpty()) {
                std::fprintf(stderr, "no reply through the link\n");
                return 1;
            }
        }
        port.close();

        const int fd = ::open(qPrintable(link), O_RDWR | O_NOCTTY);
        if (fd < 0) {
            std::perror("open");
            return 1;
        }
        termios tio{};
        tcgetattr(fd, &tio);
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
        for (int i = 0; i < block; ++i) {
            t.start();
            if (!blockingRoundTrip(fd, "t,r\r")) {
                std::fprintf(stderr, "no reply on the blocking loop\n");
                return 1;
            }
            blocking.push_back(t.nsecsElapsed() / 1000.0);
        }
        ::close(fd);
    }

    const double a = median(viaLink);
    const double b = median(blocking);
    std::printf("exchange round trip over a pty to nxf-sim (%zu rounds each)\n", viaLink.size());
    std::printf("  command link median:       %8.1f us\n", a);
    std::printf("  blocking write/read median: %8.1f us\n", b);
    std::printf("  ratio link/blocking:        %8.2f\n", b > 0 ? a / b : 0.0);
    nxf::bench::printFigure("exchange round trip (median)", a, "us", "blocking write/read loop", b);
    sim.terminate();
    sim.waitForFinished(3000);

    // Waiting for slow replies: the wait sleeps in the event loop, so CPU stays near zero.
    const QString slowLink = dir.filePath("Com2");
    QProcess slowSim;
    if (!startSim(slowSim, slowLink, {"--slow-ms", "50"})) {
        std::fprintf(stderr, "slow nxf-sim did not start\n");
        return 1;
    }
    store.setPortPath(1, slowLink);
    if (!port.open()) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(port.lastError()));
        return 1;
    }
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = nxf::bench::cpuSeconds();
    for (int i = 0; i < 100; ++i)
        if (door.exchange({QString(), QStringLiteral("t,r")}).isEmpty()) {
            std::fprintf(stderr, "no reply from the slow instrument\n");
            return 1;
        }
    const double cpu = nxf::bench::cpuSeconds() - cpuBefore;
    const double seconds = wall.elapsed() / 1000.0;
    port.close();
    std::printf("waiting for 100 replies that each take 50 ms\n");
    std::printf("  wall time:                  %8.2f s\n", seconds);
    std::printf("  CPU seconds per 100:        %8.4f s\n", cpu);
    std::printf("  CPU share of the wait:      %8.2f %%\n", seconds > 0 ? 100.0 * cpu / seconds : 0.0);
    nxf::bench::printFigure("CPU while 100 replies take 50 ms each", cpu, "s", "wall time of the wait", seconds);
    slowSim.terminate();
    slowSim.waitForFinished(3000);
    return 0;
}
