#include "monitor/trend_chart.h"

#include "controls/multi_monitor_controls.h"
#include "monitor/panel_parts.h"
#include "monitor/reading_history.h"
#include "widgets/desktop_colours.h"
#include "widgets/plain_label.h"

#include <QEvent>
#include <QLegend>
#include <QLineSeries>
#include <QPalette>
#include <QPen>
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

// Eight hues far apart, also for the commonest colour blindness, each of a lightness that stands
// out from a white and from a dark grey background by at least 2.8:1.
constexpr QRgb kSeriesColours[] = {0x1b77ab, 0xf67200, 0x218150, 0xd6058e, 0x00abb4, 0x9157ff, 0x827800, 0xff5966};

QColor seriesColour(qsizetype index) { return QColor(kSeriesColours[index % qsizetype(std::size(kSeriesColours))]); }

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
    : QChartView(parent), history_(history), x_(new QValueAxis), left_(new QValueAxis), right_(new QValueAxis),
      lines_(new TrendLines(chart(), x_, left_, right_))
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
    followPalette();
    new RefreshWhileShown(this, kRedrawMs, [this] { redraw(); });
}

void TrendChart::setPlan(const TrendPlan& plan)
{
    if (plan == plan_)
        return;
    plan_ = plan;
    QChart* c = chart();
    for (Plotted& plotted : series_) {
        c->removeSeries(plotted.legend);
        delete plotted.legend;
    }
    series_.clear();
    lines_->setLines({});
    const QList<TrendSeries>& series = plan.series;
    const bool anyRight = std::any_of(series.begin(), series.end(), [](const TrendSeries& s) { return s.rightAxis; });
    right_->setVisible(anyRight);
    for (qsizetype i = 0; i < series.size(); ++i)
        series_.append({series[i], addLegend(series[i], seriesColour(i))});
    left_->setTitleText(titleText(plan.leftTitle, left_->titleFont()));
    right_->setTitleText(titleText(plan.rightTitle, right_->titleFont()));
    // Many names fit beside the plot rather than under it.
    c->legend()->setAlignment(series.size() > 4 ? Qt::AlignRight : Qt::AlignBottom);
    drawnRevision_ = ~quint64(0);
    redraw();
}

QLineSeries* TrendChart::addLegend(const TrendSeries& def, const QColor& colour)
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
    line->setPen(QPen(colour, TrendLines::kLineWidth));
    return line;
}

void TrendChart::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        followPalette();
}

void TrendChart::followPalette()
{
    const QPalette& p = palette();
    const QColor text = p.color(QPalette::Text);
    // Of the palette's two backgrounds the one further from its text (white on a light desktop,
    // the darker on a dark one), which the series' colours stand out from best.
    const auto distance = [&](QPalette::ColorRole role) {
        return std::abs(p.color(role).lightnessF() - text.lightnessF());
    };
    const QColor base =
        p.color(distance(QPalette::Base) >= distance(QPalette::Window) ? QPalette::Base : QPalette::Window);
    setBackgroundBrush(p.color(QPalette::Window));
    QChart* c = chart();
    c->setBackgroundBrush(base);
    c->setBackgroundPen(QPen(mixed(base, text, 0.3)));
    c->legend()->setLabelColor(text);
    for (QValueAxis* axis : {x_, left_, right_}) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(mixed(base, text, 0.5));
        axis->setGridLineColor(mixed(base, text, 0.18));
    }
}

void TrendChart::redraw()
{
    if (!isVisible() || history_.revision() == drawnRevision_)
        return;
    drawnRevision_ = history_.revision();
    const qint64 newest = history_.latestMs();
    qint64 oldest = newest;
    Range ranges[2];
    QList<TrendLines::Line> drawn;
    drawn.reserve(series_.size());
    for (const Plotted& plotted : series_) {
        TrendLines::Line& line = drawn.emplace_back();
        line.colour = plotted.legend->color();
        line.rightAxis = plotted.def.rightAxis;
        if (!plotted.def.notDrawn.isEmpty())
            continue;
        Range& r = ranges[plotted.def.rightAxis ? 1 : 0];
        const auto& stored = history_.points(plotted.def.key);
        if (!stored.empty())
            oldest = std::min(oldest, stored.front().ms);
        for (const TrendPoint& p : stored) {
            if (p.startsLine || line.stretches.isEmpty())
                line.stretches.emplaceBack();
            const double value = p.value * plotted.def.scale;
            line.stretches.back().append({double(p.ms - newest) / 1000.0, value});
            r.low = std::min(r.low, value);
            r.high = std::max(r.high, value);
        }
    }
    lines_->setLines(std::move(drawn));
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
