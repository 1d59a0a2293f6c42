#include "monitor/trend_chart.h"

#include "controls/multi_monitor_controls.h"
#include "monitor/panel_parts.h"
#include "monitor/reading_history.h"
#include "widgets/plain_label.h"

#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace nxf {

namespace {

constexpr int kSteps = 4;

// An axis title, each of its lines cut to fit.
QString titleText(const QString& title, const QFont& font)
{
    QStringList lines = title.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = chartText(line, font, 40);
    return lines.join(QStringLiteral("<br>"));
}

// The smallest of 1, 2, 2.5 and 5 times a power of ten that is at least x.
double roundStep(double x)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {1.0, 2.0, 2.5, 5.0})
        if (magnitude * m >= x)
            return magnitude * m;
    return magnitude * 10;
}

} // namespace

TrendChart::TrendChart(const ReadingHistory& history, QWidget* parent)
    : QChartView(parent), history_(history), x_(new QValueAxis), left_(new QValueAxis), right_(new QValueAxis)
{
    setObjectName(ui::multi_monitor::trendChart);
    setRenderHint(QPainter::Antialiasing, false);
    setMinimumSize(360, 220);
    QChart* c = chart();
    c->setAnimationOptions(QChart::NoAnimation);
    c->legend()->setAlignment(Qt::AlignBottom);
    c->setMargins(QMargins(4, 4, 4, 4));
    x_->setTitleText(tr("Seconds"));
    x_->setLabelFormat(QStringLiteral("%.0f"));

    x_->setRange(-double(kShortestSpanMs) / 1000.0, 0);
    c->addAxis(x_, Qt::AlignBottom);
    c->addAxis(left_, Qt::AlignLeft);
    c->addAxis(right_, Qt::AlignRight);
    x_->setTickType(QValueAxis::TicksDynamic);
    x_->setTickAnchor(0);
    new RefreshWhileShown(this, kRedrawMs, [this] { redraw(); });
}

void TrendChart::setPlan(const TrendPlan& plan)
{
    if (plan == plan_)
        return;
    plan_ = plan;
    QChart* c = chart();
    for (Plotted& plotted : series_)
        for (QLineSeries* line : plotted.lines) {
            c->removeSeries(line);
            delete line;
        }
    series_.clear();
    const QList<TrendSeries>& series = plan.series;
    const bool anyRight = std::any_of(series.begin(), series.end(), [](const TrendSeries& s) { return s.rightAxis; });
    right_->setVisible(anyRight);
    for (const TrendSeries& def : series)
        series_.append({def, {addLine(def, nullptr)}});
    left_->setTitleText(titleText(plan.leftTitle, left_->titleFont()));
    right_->setTitleText(titleText(plan.rightTitle, right_->titleFont()));
    // Many names fit beside the plot rather than under it.
    c->legend()->setAlignment(series.size() > 4 ? Qt::AlignRight : Qt::AlignBottom);
    drawnRevision_ = ~quint64(0);
    redraw();
}

QLineSeries* TrendChart::addLine(const TrendSeries& def, const QLineSeries* first)
{
    auto* line = new QLineSeries;
    QChart* c = chart();
    QString name = chartText(def.name, c->legend()->font(), 24);
    if (!def.notDrawn.isEmpty())
        name += QStringLiteral("<br>(") + def.notDrawn.toHtmlEscaped() + QLatin1Char(')');
    line->setName(name);
    c->addSeries(line);
    line->attachAxis(x_);
    line->attachAxis(def.rightAxis ? right_ : left_);
    if (first) {
        line->setColor(first->color());
        for (QLegendMarker* marker : c->legend()->markers(line))
            marker->setVisible(false);
    }
    return line;
}

void TrendChart::redraw()
{
    if (!isVisible() || history_.revision() == drawnRevision_)
        return;
    drawnRevision_ = history_.revision();
    const qint64 newest = history_.latestMs();
    qint64 oldest = newest;
    Range ranges[2];
    for (Plotted& plotted : series_) {
        if (!plotted.def.notDrawn.isEmpty())
            continue;
        Range& r = ranges[plotted.def.rightAxis ? 1 : 0];
        const auto& stored = history_.points(plotted.def.key);
        if (!stored.empty())
            oldest = std::min(oldest, stored.front().ms);
        qsizetype drawn = 0;
        QList<QPointF> points;
        points.reserve(qsizetype(stored.size()));
        const auto draw = [&] {
            if (drawn == plotted.lines.size())
                plotted.lines.append(addLine(plotted.def, plotted.lines.front()));
            plotted.lines[drawn++]->replace(points);
            points.clear();
        };
        for (const TrendPoint& p : stored) {
            if (p.startsLine && !points.isEmpty())
                draw();
            const double value = p.value * plotted.def.scale;
            points.append({double(p.ms - newest) / 1000.0, value});
            r.low = std::min(r.low, value);
            r.high = std::max(r.high, value);
        }
        draw();
        for (qsizetype i = drawn; i < plotted.lines.size(); ++i)
            plotted.lines[i]->clear();
    }
    // The time axis grows with the history, from half a minute up to its whole span.
    const qint64 shownMs = std::clamp<qint64>(newest - oldest, kShortestSpanMs, history_.spanMs());
    x_->setRange(-double(shownMs) / 1000.0, 0);
    // Ticks on round seconds: about six over the range.
    static constexpr int kTickSeconds[] = {5, 10, 15, 30, 60};
    const double seconds = double(shownMs) / 1000.0;
    int step = kTickSeconds[std::size(kTickSeconds) - 1];
    for (int s : kTickSeconds)
        if (seconds / s <= 6) {
            step = s;
            break;
        }
    x_->setTickInterval(step);
    fitAxis(left_, ranges[0]);
    fitAxis(right_, ranges[1]);
}

void TrendChart::fitAxis(QValueAxis* axis, const Range& r)
{
    if (r.low > r.high)
        return;
    // Four round steps on both axes, so that their grid lines meet and the labels fit a low plot.
    // A flat trace still gets a readable band around it.
    const double span = std::max(r.high - r.low, std::max(std::abs(r.high) * 0.02, 0.02));
    double step = roundStep(span / kSteps);
    double low = std::floor(r.low / step) * step;
    while (low + kSteps * step < r.high) {
        step = roundStep(step * 1.01);
        low = std::floor(r.low / step) * step;
    }
    axis->setRange(low, low + kSteps * step);
    axis->setTickCount(kSteps + 1);
}

} // namespace nxf
