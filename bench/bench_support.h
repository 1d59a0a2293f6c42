#pragma once
// What the benchmark programs share: message boxes that print instead of asking, the CPU time
// the program has used, a device table of instruments on one line, and nxf-sim serving it.

#include "common/prompts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace nxf::bench {

// Nothing should be asked while a benchmark runs; anything that is, is printed and answered
// with `answer`.
class PrintedPrompts : public Prompts {
public:
    explicit PrintedPrompts(PromptButton answer = PromptButton::Ok) : answer_(answer) {}
    PromptButton message(const QString& text, const QString&, PromptButtons, PromptIcon,
                         std::optional<PromptButton>) override
    {
        std::fprintf(stderr, "asked: %s\n", qPrintable(text));
        return answer_;
    }
    void postMessage(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                     std::function<void(PromptButton)> answered) override
    {
        const PromptButton b = message(text, title, buttons, icon, std::nullopt);
        QTimer::singleShot(0, [b, answered = std::move(answered)] {
            if (answered)
                answered(b);
        });
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }

private:
    PromptButton answer_;
};

// User and system CPU seconds of this process (not of the simulator it started).
inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One figure for the benchmark report (scripts/bench.sh gathers these lines into one table): what
// was measured, its value and unit, and the baseline measured in the same run. `lowerIsBetter`
// tells how to read the ratio.
inline void printFigure(const char* what, double value, const char* unit, const char* baseline, double baselineValue,
                        bool lowerIsBetter = true)
{
    std::printf("FIGURE\t%s\t%.4g\t%s\t%s\t%.4g\t%s\n", what, value, unit, baseline, baselineValue,
                lowerIsBetter ? "lower is better" : "higher is better");
    std::fflush(stdout);
}

// setup.dat in `dir` with `count` instruments numbered 1.. at addresses 01, 02, ..., named
// "Line n"; returns the addresses.
inline QStringList writeInstrumentTable(const QString& dir, int count)
{
    QFile setup(QDir(dir).filePath(QStringLiteral("setup.dat")));
    setup.open(QIODevice::WriteOnly);
    QStringList addresses;
    for (int p = 1; p <= count; ++p) {
        const QString address = QStringLiteral("%1").arg(p, 2, 16, QLatin1Char('0')).toUpper();
        addresses << address;
        setup.write(QStringLiteral("\"%1\",\"%2\",\"Line %1\",1,1,1,0,1\r\n").arg(p).arg(address).toLatin1());
    }
    return addresses;
}

// Starts nxf-sim (`program`) with `args` and waits until it serves its line; false, with a
// message, when it did not.
inline bool startSim(QProcess& sim, const QString& program, const QStringList& args)
{
    sim.start(program, args);
    bool ready = false;
    while (!ready && sim.waitForReadyRead(10000))
        ready = sim.readAll().contains("serving on");
    if (!ready)
        std::fprintf(stderr, "nxf-sim did not start\n");
    return ready;
}

} // namespace nxf::bench
