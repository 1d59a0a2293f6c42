// A flood of received text into the terminal: a writer thread pushes CR LF lines into the master
// side of a pty, the QSerialPort adapter and the command link deliver the raw chunks, and the
// terminal shows them (showReceived, with its 16000-character limit). The same text also goes, in
// the same run, to a plain QPlainTextEdit with appendPlainText per chunk as a baseline. Each run
// reports the process CPU time per MiB and the longest stall of the event loop, seen by a 10 ms
// timer firing late. Figures only; nothing is judged.
// Usage: bench_terminal_flood [seconds of each paced run, default 6]
#include "bench_support.h"
#include "common/clock.h"
#include "common/event_wait.h"
#include "common/view_state.h"
#include "port/port_controller.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"
#include "terminal/terminal_controller.h"
#include "terminal/terminal_edit.h"
#include "transport/command_link.h"
#include "transport/link_status.h"
#include "transport/monitor_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr int kIdleMs = 3000;

class WallClock : public nxf::Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return started_.elapsed(); }
    void beep() override {}

private:
    QElapsedTimer started_ = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
};

QByteArray floodText(qsizetype atLeast)
{
    QByteArray out;
    for (int i = 0; out.size() < atLeast; ++i)
        out += QByteArray("!0A,") + QByteArray::number(i % 1000 * 0.137, 'f', 3) + ',' + QByteArray::number(i)
               + ",ALARM OFF\r\n";
    return out;
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

double threadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Writes `text` into the pty; with bytesPerSecond > 0 in 10 ms slices at that rate. `cpuSeconds`
// gets what the writing cost: it is the line's far end, not the program's, so the run takes it
// out of the figures.
void feed(int master, const QByteArray& text, int bytesPerSecond, double& cpuSeconds)
{
    const auto spent = qScopeGuard([&cpuSeconds] { cpuSeconds = threadCpuSeconds(); });
    if (bytesPerSecond <= 0) {
        writeAll(master, text.constData(), text.size());
        return;
    }
    const qsizetype slice = bytesPerSecond / 100;
    auto next = std::chrono::steady_clock::now();
    for (qsizetype at = 0; at < text.size(); at += slice) {
        std::this_thread::sleep_until(next);
        next += std::chrono::milliseconds(10);
        if (!writeAll(master, text.constData() + at, std::min(slice, text.size() - at)))
            return;
    }
}

struct Figures {
    double cpuSeconds = 0;
    double cpuPerMiB = 0;
    double longestStallMs = 0;
    double wallSeconds = 0;
    int chunks = 0;
    bool complete = false;
};

// The line: a raw pty pair. The slave end stays open here too, so the line stays up while the
// adapter closes and reopens its own end between runs.
struct Line {
    int master = -1;
    int slave = -1;
    QString path;

    Line()
    {
        termios raw{};
        cfmakeraw(&raw);
        char name[256] = {};
        if (openpty(&master, &slave, name, &raw, nullptr) == 0)
            path = QString::fromLocal8Bit(name);
    }
    ~Line()
    {
        ::close(slave);
        ::close(master);
    }
};

// One run: `show` is connected to the link's raw chunks while `text` is pushed through the line.
Figures run(nxf::SerialPort& port, nxf::LinkStatus& link, int master, const QByteArray& text, int bytesPerSecond,
            const std::function<void(const QString&)>& show)
{
    Figures f;
    if (!port.open()) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(port.lastError()));
        return f;
    }
    qsizetype received = 0;
    QObject context;
    QObject::connect(&link, &nxf::LinkStatus::rawReceived, &context, [&](const QString& chunk) {
        show(chunk);
        received += chunk.size();
        ++f.chunks;
    });

    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        f.longestStallMs = std::max(f.longestStallMs, sinceTick.nsecsElapsed() / 1e6 - 10.0);
        sinceTick.start();
    });

    QElapsedTimer wall;
    wall.start();
    double writerCpu = 0;
    const double cpuBefore = nxf::bench::cpuSeconds();
    sinceTick.start();
    tick.start();
    if (text.isEmpty()) {
        nxf::pauseEvents(kIdleMs); // the reference: the same loop with nothing arriving
        f.complete = true;
    } else {
        std::thread writer(feed, master, std::cref(text), bytesPerSecond, std::ref(writerCpu));
        f.complete = nxf::waitUntil(
            &link, &nxf::LinkStatus::rawReceived, [&] { return received >= text.size(); }, 300000);
        writer.join();
    }
    tick.stop();
    f.cpuSeconds = nxf::bench::cpuSeconds() - cpuBefore - writerCpu;
    f.cpuPerMiB = text.isEmpty() ? 0.0 : f.cpuSeconds / (double(text.size()) / kMiB);
    f.wallSeconds = wall.nsecsElapsed() / 1e9;
    port.close();
    return f;
}

void print(const char* name, const QByteArray& text, const Figures& f)
{
    std::printf("  %-30s %9lld %7d %7.2f %10.3f %6.1f %13.1f%s\n", name, (long long)text.size(), f.chunks,
                f.wallSeconds, f.cpuPerMiB, f.wallSeconds > 0 ? 100.0 * f.cpuSeconds / f.wallSeconds : 0.0,
                f.longestStallMs, f.complete ? "" : "  (incomplete)");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Line line;
    if (line.path.isEmpty()) {
        std::fprintf(stderr, "no pty\n");
        return 1;
    }
    QTemporaryDir dir;
    nxf::SettingsStore store(std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
    store.setPortPath(1, line.path);
    nxf::QtSerialPort port(store);
    // Nothing is asked during a flood; anything that is, is answered with its default.
    nxf::bench::PrintedPrompts prompts{nxf::PromptButton::Cancel};
    WallClock clock;
    nxf::CommandLink commandLink(port);
    nxf::MonitorState monitor;
    nxf::LinkStatus link(commandLink, monitor, prompts, clock);
    nxf::PortController portController(port, store, prompts, clock);
    nxf::ViewState view;

    nxf::TerminalEdit terminal;
    terminal.resize(640, 400);
    terminal.show();
    // The controller's own connection to the link is cut: each run connects its display itself.
    nxf::TerminalController controller(port, link, portController, prompts, view);
    terminal.attach(controller);
    QObject::disconnect(&link, nullptr, &controller, nullptr);

    QPlainTextEdit plain;
    plain.resize(640, 400);
    plain.show();

    const QByteArray fast = floodText(qsizetype(kMiB));
    const int baud115200 = 11520;
    const int pacedSeconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 6;
    const QByteArray paced = floodText(qsizetype(pacedSeconds) * baud115200);
    auto toTerminal = [&](const QString& chunk) { controller.showReceived(chunk); };
    auto toPlain = [&](const QString& chunk) { plain.appendPlainText(chunk); };

    std::printf("received-text flood over a pty into the terminal (%s), 1 MiB = 1048576 bytes; the terminal "
                "draws at most every %d ms, the baseline per chunk\n",
                qPrintable(QGuiApplication::platformName()), nxf::TerminalEdit::kDrawIntervalMs);
    std::printf("  %-30s %9s %7s %7s %10s %6s %13s\n", "run", "bytes", "chunks", "wall s", "CPU s/MiB", "CPU %",
                "max stall ms");
    print("idle: port open, no data", QByteArray(), run(port, link, line.master, QByteArray(), 0, toTerminal));
    const Figures termFast = run(port, link, line.master, fast, 0, toTerminal);
    print("txtTerm, as fast as possible", fast, termFast);
    const Figures plainFast = run(port, link, line.master, fast, 0, toPlain);
    print("QPlainTextEdit append, fast", fast, plainFast);
    const Figures termPaced = run(port, link, line.master, paced, baud115200, toTerminal);
    print("txtTerm, paced 11520 B/s", paced, termPaced);
    plain.clear();
    const Figures plainPaced = run(port, link, line.master, paced, baud115200, toPlain);
    print("QPlainTextEdit append, paced", paced, plainPaced);
    nxf::bench::printFigure("terminal flood, fast: CPU per MiB", termFast.cpuPerMiB, "s", "per-chunk QPlainTextEdit",
                            plainFast.cpuPerMiB);
    nxf::bench::printFigure("terminal at 115200 baud: CPU", 100.0 * termPaced.cpuSeconds / termPaced.wallSeconds,
                            "% of a core", "per-chunk QPlainTextEdit",
                            100.0 * plainPaced.cpuSeconds / plainPaced.wallSeconds);
    nxf::bench::printFigure("terminal at 115200 baud: CPU per MiB", termPaced.cpuPerMiB, "s",
                            "per-chunk QPlainTextEdit", plainPaced.cpuPerMiB);
    // No peer terminal runs headless beside this one here; the reviewer's figure of a Qt serial
    // terminal on the same kind of load stands as a fixed reference.
    nxf::bench::printFigure("terminal at 115200 baud: CPU per MiB", termPaced.cpuPerMiB, "s",
                            "Qt serial terminal (fixed, not measured here)", 2.58);
    nxf::bench::printFigure("terminal at 115200 baud: longest stall", termPaced.longestStallMs, "ms",
                            "per-chunk QPlainTextEdit", plainPaced.longestStallMs);
    std::printf("  terminal text at the end: %d characters (limit %d); baseline after the fast run held all of it\n",
                terminal.terminalLength(), 16000);
    std::printf("  paced runs push %lld bytes at 115200 baud (11520 bytes/s), about %.1f s each\n"
                "  CPU %% is of one core over the run: the whole process but the thread that writes the line\n",
                (long long)paced.size(), double(paced.size()) / baud115200);
    return 0;
}
