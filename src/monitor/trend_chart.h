#pragma once
// The live trend plot multi_monitor::trendChart: the readings of the trend history against time,
// the newest at the right edge. It reads the history on its own timer, at most once a second and
// only while it is shown and something new has come, so drawing never holds up a poll. A gap in a
// series (a missed reading, a lost line) breaks its line. Each series shown has a colour of its
// own, readable on a light and on a dark background; the plot takes its background and texts from
// the widget's palette, so it follows a dark desktop. The chart's own series, kept empty, give the
// legend and the axes; TrendLines draws the readings.

#include "monitor/trend_lines.h"
#include "monitor/trend_plan.h"

#include <QChartView>
#include <QColor>
#include <QList>
#include <QString>
#include <limits>

class QLineSeries;
class QValueAxis;

namespace nxf {

class ReadingHistory;

class TrendChart : public QChartView {
    Q_OBJECT
public:
    // Each redraw maps and paints every point of every line again, up to the history's bound.
    static constexpr int kRedrawMs = 1000;
    static constexpr qint64 kShortestSpanMs = 30'000;

    explicit TrendChart(const ReadingHistory& history, QWidget* parent = nullptr);

    // What is plotted from now on. The same plan again changes nothing.
    void setPlan(const TrendPlan& plan);

    // Redraws now if anything is new (the timer does it while shown).
    void redraw();

    // What the last redraw drew, in the order of the plan.
    const QList<TrendLines::Line>& drawnLines() const { return lines_->lines(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Range {
        double low = std::numeric_limits<double>::max();
        double high = std::numeric_limits<double>::lowest();
    };
    struct Plotted {
        TrendSeries def;
        QLineSeries* legend; // holds no points
    };
    void fitAxis(QValueAxis* axis, const Range& r);
    QLineSeries* addLegend(const TrendSeries& def, const QColor& colour);
    void followPalette();

    const ReadingHistory& history_;
    quint64 drawnRevision_ = ~quint64(0);
    QValueAxis* x_;
    QValueAxis* left_;
    QValueAxis* right_;
    TrendLines* lines_;
    QList<Plotted> series_;
    TrendPlan plan_;
};

} // namespace nxf
