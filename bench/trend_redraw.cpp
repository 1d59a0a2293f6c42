// The trend plot's cost a redraw, as monitoring runs on: eight series, a reading each added per
// redraw (the plot's once-a-second refresh), the plot laid out and painted each time. Measured
// with the history of the first half minute of monitoring and with the full five-minute history
// every later redraw draws; the first is the baseline, so the ratio tells whether the cost of a
// redraw follows the length of the history. Figures only; nothing is judged.
// Usage: bench_trend_redraw [redraws per measurement, default 200]
#include "bench_support.h"
#include "monitor/reading_history.h"
#include "monitor/trend_chart.h"
#include "monitor/trend_plan.h"

#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kSeries = 8;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QString key(int i) { return QStringLiteral("flow%1").arg(i); }

// A reading that wanders like a controlled flow: a set point with noise and a slow swing.
double reading(int series, qint64 ms)
{
    const double t = double(ms) / 1000.0;
    return 50.0 + 10.0 * series + 5.0 * std::sin(t / 20.0 + series) + 0.4 * std::sin(t * 7.3 + 3.0 * series);
}

void addReadings(nxf::ReadingHistory& history, qint64 ms)
{
    for (int i = 0; i < kSeries; ++i)
        history.add(key(i), ms, reading(i, ms));
}

// CPU milliseconds a redraw, over `redraws` of them, with a history of `spanMs` kept full.
double msPerRedraw(qint64 spanMs, int redraws)
{
    // Readings every 0.5 s, the history's own slot at its default span and budget.
    constexpr qint64 kStepMs = 500;
    nxf::ReadingHistory history(spanMs, int(spanMs / kStepMs) + 1);
    nxf::TrendChart chart(history);
    QList<nxf::TrendSeries> plan;
    for (int i = 0; i < kSeries; ++i)
        plan.append(nxf::TrendSeries(key(i), QStringLiteral("%1 Line %1").arg(i + 1)));
    chart.setPlan({plan, QStringLiteral("Flow (% of full scale)"), QString()});
    chart.resize(900, 420);
    chart.show();
    qint64 ms = 0;
    for (; ms <= spanMs; ms += kStepMs)
        addReadings(history, ms);
    const auto redrawOnce = [&] {
        for (int i = 0; i < 2; ++i, ms += kStepMs) // a second between redraws
            addReadings(history, ms);
        chart.redraw();
        QCoreApplication::processEvents(); // the chart lays itself out
        chart.viewport()->repaint();
    };
    for (int i = 0; i < 5; ++i) // warm up
        redrawOnce();
    const double start = threadCpuMs();
    for (int i = 0; i < redraws; ++i)
        redrawOnce();
    return (threadCpuMs() - start) / redraws;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int redraws = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const double shortMs = msPerRedraw(30'000, redraws);
    const double fullMs = msPerRedraw(nxf::ReadingHistory::kDefaultSpanMs, redraws);
    std::printf("trend redraw, 8 series: %.3f ms with 30 s of history, %.3f ms with the full 5 min\n", shortMs,
                fullMs);
    nxf::bench::printFigure("trend redraw, 8 series, full 5-min history", fullMs, "ms/redraw",
                            "same plot, 30 s of history", shortMs);
    return 0;
}
