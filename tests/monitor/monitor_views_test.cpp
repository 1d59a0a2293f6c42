// The trend plot and the bus-health table draw what the history and the health records hold.
#include "monitor_fixture.h"

#include "monitor/bus_health.h"
#include "monitor/bus_health_view.h"
#include "monitor/reading_history.h"
#include "monitor/trend_chart.h"
#include "widgets/desktop_colours.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

TEST(TrendChartView, PlotsEachSeriesAgainstSecondsBeforeTheNewestReading)
{
    ReadingHistory history;
    TrendChart chart(history);
    chart.show();
    // The third field of each series decides its axis: temperature's true puts it on the right
    // axis, which the checks below find visible, and a plan with only false series hides that axis
    // again.
    chart.setPlan({{{"flow", "Flow", false}, {"temperature", "Temperature", true}}, "Flow (L/min)", "deg.C"});
    for (int i = 0; i <= 10; ++i) {
        // Readings sit 1000 ms apart, from 1000 to 11000 ms. The flow climbs by 0.01 a reading,
        // from 5.00 to 5.10; i / 100.0 is a floating division, so the steps are not cut to zero.
        history.add("flow", 1000 + i * 1000, 5.0 + i / 100.0);
        history.add("temperature", 1000 + i * 1000, 22.0);
    }
    chart.redraw();

    // Each plan key gives one chart series, in plan order. The lines are read back from
    // drawnLines(), which holds one entry per series with its unbroken stretches.
    const QList<QAbstractSeries*> series = chart.chart()->series();
    ASSERT_EQ(series.size(), 2);
    ASSERT_EQ(chart.drawnLines().size(), 2);
    ASSERT_EQ(chart.drawnLines()[0].stretches.size(), 1);
    const QPolygonF flow = chart.drawnLines()[0].stretches[0];
    ASSERT_EQ(flow.size(), 11);
    // x is the reading's time minus the newest reading's time, in seconds. The first reading gives
    // (1000 - 11000) / 1000 = -10 s at 5.0, and the newest lands on 0 s at 5.1.
    EXPECT_EQ(flow.front(), QPointF(-10.0, 5.0));
    EXPECT_EQ(flow.back(), QPointF(0.0, 5.1));
    // The value axis is taken as the second axis attached to the series, and the static_cast
    // carries no check of that.
    const auto* left = static_cast<QValueAxis*>(series[0]->attachedAxes().at(1));
    const auto* right = static_cast<QValueAxis*>(series[1]->attachedAxes().at(1));
    // The checks are only that the range takes in the values, so the axis may pad its range beyond
    // them.
    EXPECT_LE(left->min(), 5.0);
    EXPECT_GE(left->max(), 5.1);
    EXPECT_LE(right->min(), 22.0);
    EXPECT_GE(right->max(), 22.0);
    EXPECT_TRUE(right->isVisible());

    // One series on the left only: the right axis goes.
    chart.setPlan({{{"flow", "Flow", false}}, "Flow", ""});
    // The axis pointer fetched under the old plan is read again here, so the new plan has to hide
    // that same axis object rather than delete it.
    EXPECT_FALSE(right->isVisible());
}

TEST(TrendChartView, AGapBreaksTheLineInsteadOfJoiningAcrossIt)
{
    ReadingHistory history;
    TrendChart chart(history);
    chart.show();
    chart.setPlan({{{"flow", "Flow", false}}, "Flow", ""});
    for (int i = 0; i <= 10; ++i) {
        // Readings 4 and 5 are replaced by breaks, so the line has to split into two stretches:
        // readings 0 to 3, and readings 6 to 10.
        if (i == 4 || i == 5) {
            history.breakLine("flow"); // two missed polls
            continue;
        }
        history.add("flow", 1000 + i * 1000, 5.0);
    }
    chart.redraw();

    // The two stretches stay in one series, so the gap does not add a second legend entry.
    ASSERT_EQ(chart.chart()->series().size(), 1) << "one name in the legend";
    const QList<QPolygonF> drawn = chart.drawnLines().at(0).stretches;
    ASSERT_EQ(drawn.size(), 2);
    // The newest reading is at 11000 ms. Reading 3 at 4000 ms ends the first stretch at -7 s, and
    // reading 6 at 7000 ms starts the second stretch at -4 s.
    EXPECT_EQ(drawn[0].back(), QPointF(-7.0, 5.0));
    EXPECT_EQ(drawn[1].front(), QPointF(-4.0, 5.0));
}

// Where the lines land on the screen, against the chart's own mapping of the same axes: a flat
// reading makes a band kLineWidth pixels high in the series' colour, half of it still shows on the
// edge of the plot (where a closed valve's zero flow lies), nothing is drawn over a gap, and a lone
// reading between two gaps still shows.
TEST(TrendChartView, DrawsEachLineWhereItsAxesPutItOnScreen)
{
    ReadingHistory history;
    TrendChart chart(history);
    chart.resize(600, 360);
    chart.show();
    chart.setPlan({{{"flow", "Flow", false}, {"temperature", "Temperature", true}, {"closed", "Closed", false}},
                   "Flow",
                   "deg.C"});
    // The newest reading is at 20000 ms, so -15 s is reading 5 (flow 5.3) and -5 s is reading 15
    // (flow 6.6). Temperature has breaks at readings 14 and 16, which leaves reading 15 alone
    // between two gaps.
    for (int i = 0; i <= 20; ++i) {
        history.add("flow", i * 1000, i < 10 ? 5.3 : 6.6);
        history.add("closed", i * 1000, 0.0);
        if (i == 14 || i == 16)
            history.breakLine("temperature");
        else
            history.add("temperature", i * 1000, i == 0 ? 21.0 : 22.5);
    }
    chart.redraw();
    // Pending events run before the grab, so the image shows the redrawn scene.
    QCoreApplication::processEvents();
    const QImage image = chart.viewport()->grab().toImage();
    const QList<QAbstractSeries*> series = chart.chart()->series();

    // The rows of column x in colour c.
    const auto rows = [&](int x, const QColor& c) {
        QList<int> found;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).rgb() == c.rgb())
                found.append(y);
        return found;
    };
    const struct {
        int series;
        double seconds, value;
        int rows;
    } cases[] = {{0, -15.0, 5.3, TrendLines::kLineWidth},
                 {0, -5.0, 6.6, TrendLines::kLineWidth},
                 {1, -15.0, 22.5, TrendLines::kLineWidth},
                 {1, -6.0, 22.5, 0},
                 {1, -5.0, 22.5, TrendLines::kLineWidth},
                 {2, -15.0, 0.0, TrendLines::kLineWidth / 2}};
    for (const auto& c : cases) {
        // mapToPosition gives scene coordinates for the series' own axes. mapFromScene turns them
        // into view coordinates, which match the grabbed viewport image.
        const QPointF at = chart.mapFromScene(chart.chart()->mapToPosition({c.seconds, c.value}, series[c.series]));
        const QList<int> found = rows(qRound(at.x()), static_cast<QLineSeries*>(series[c.series])->color());
        SCOPED_TRACE(testing::Message() << "series " << c.series << " at " << c.seconds << " s");
        ASSERT_EQ(found.size(), c.rows);
        if (!found.isEmpty()) {
            // The top and bottom rows found must each lie within one pixel of the mapped point, so
            // the band has to sit on the value and not merely near it.
            EXPECT_LE(std::max(std::abs(found.front() - at.y()), std::abs(found.back() - at.y())), 1.0);
        }
    }
}

class EightSlotTrend : public MonitorFixture {};

TEST_F(EightSlotTrend, EachInstrumentHasAColourOfItsOwnAndIsDrawnOnTheAxisOfThePlan)
{
    // Devices 2 to 8 get addresses from p + 9 in two upper-case hex digits: p = 2 gives "0B" and p
    // = 8 gives "11".
    for (int p = 2; p <= 8; ++p)
        addDevice(p, QString::number(p), QStringLiteral("%1").arg(p + 9, 2, 16, QLatin1Char('0')).toUpper());
    for (int p = 1; p <= 8; ++p) {
        state(p).engUnit = 1; // L/min
        state(p).fullScale = 10;
    }
    // Device 2's unit differs from the rest and device 3 has no full scale, which leads the plan
    // to use percent of each device's own full scale.
    state(2).engUnit = 3; // mL/min: the units differ
    state(3).fullScale = 0;
    link.beginMultiMonitor();
    multi.start(8, kNever);
    TrendChart chart(history);
    chart.show();
    chart.setPlan(multi.trendPlan());
    // Each visit asks one device and then moves the fixture clock on a second, so eight visits
    // read each device once.
    for (int p = 1; p <= 8; ++p) {
        multi.visit();
        clock.advanceMs(1000);
    }
    chart.redraw();

    const QList<QAbstractSeries*> series = chart.chart()->series();
    ASSERT_EQ(series.size(), 8);
    QSet<QRgb> colours;
    for (qsizetype i = 0; i < series.size(); ++i) {
        colours.insert(static_cast<QLineSeries*>(series[i])->color().rgb());
        EXPECT_EQ(chart.drawnLines().at(i).colour, static_cast<QLineSeries*>(series[i])->color());
    }
    // Eight distinct values in the set mean no two series share a colour.
    EXPECT_EQ(colours.size(), 8);
    const auto* left = static_cast<QValueAxis*>(series[0]->attachedAxes().at(1));
    EXPECT_EQ(left->titleText(), "Flow (% of full scale,<br>each instrument's own)");
    const auto last = [&](int i) { return chart.drawnLines().at(i).stretches.back().back().y(); };
    // 5 L/min of a 10 full scale is 50 %. Device 2 gives 5 mL/min, which is 0.005 L/min, or 0.05
    // %.
    EXPECT_DOUBLE_EQ(last(0), 50.0) << "5 L/min of 10 SLPM";
    EXPECT_DOUBLE_EQ(last(1), 0.05) << "5 mL/min of 10 SLPM";
    // Device 3, with full scale 0, has no stretches at all, and its legend name says why.
    EXPECT_TRUE(chart.drawnLines().at(2).stretches.isEmpty());
    EXPECT_EQ(series[2]->name(), "3 Line 3<br>(not plotted: no full scale)");
    EXPECT_EQ(series[3]->name(), "4 Line 4");
    EXPECT_GE(left->max(), 50.0);
    EXPECT_LE(left->min(), 0.05);
}

TEST(TrendChartView, FollowsADarkPaletteAndItsColoursStandOutOnBoth)
{
    ReadingHistory history;
    TrendChart chart(history);
    QList<TrendSeries> eight;
    for (int i = 0; i < 8; ++i)
        eight.append(TrendSeries(QString::number(i), QString::number(i)));
    chart.setPlan({eight, "Flow (L/min)", ""});
    const auto palette = [](QRgb base, QRgb window, QRgb text) {
        QPalette p;
        p.setColor(QPalette::Base, base);
        p.setColor(QPalette::Window, window);
        p.setColor(QPalette::Text, text);
        return p;
    };
    // A light desktop, and a dark one whose text fields are lighter than its windows.
    const std::pair<QPalette, QRgb> palettes[] = {{palette(0xffffff, 0xefefef, 0x000000), 0xffffff},
                                                  {palette(0x3d3d3d, 0x222020, 0xffffff), 0x222020}};
    for (const auto& [desktop, background] : palettes) {
        chart.setPalette(desktop);
        EXPECT_EQ(chart.chart()->backgroundBrush().color().rgb(), QColor(background).rgb());
        EXPECT_EQ(chart.chart()->legend()->labelColor(), desktop.color(QPalette::Text));
        for (QAbstractSeries* s : chart.chart()->series())
            EXPECT_GE(contrastRatio(static_cast<QLineSeries*>(s)->color(), QColor(background)), 2.8)
                << s->name().toStdString();
    }
}

TEST(BusHealthTable, MarksTheDeviceWhoseLastPollWentUnanswered)
{
    BusHealth health;
    BusHealthView view(health);
    view.show();
    view.setDevices({{1, "1", "0A", "Reactor"}, {2, "2", "0B", "Purge"}, {3, "3", "0C", "Spare"}});
    const QDateTime at(QDate(2026, 1, 5), QTime(9, 5, 7));
    // Device 1 answers once, device 2 times out twice, and device 3 is never polled.
    health.replied(1, 17, at);
    health.timedOut(2);
    health.timedOut(2);
    view.refresh();

    ASSERT_EQ(view.rowCount(), 3);
    // Column 3 shows the value passed to replied(), column 4 the timeout count, column 5 the
    // collision count, and column 6 the time of the last good reply.
    EXPECT_EQ(view.item(0, 3)->text(), "17");
    EXPECT_EQ(view.item(0, 4)->text(), "0");
    EXPECT_EQ(view.item(0, 5)->text(), "0") << "no collision";
    EXPECT_EQ(view.item(0, 6)->text(), "09:05:07");
    EXPECT_EQ(view.item(1, 4)->text(), "2");
    EXPECT_EQ(view.item(1, 6)->text(), "never");
    // A device with no poll yet shows "-" rather than a count of zero.
    EXPECT_EQ(view.item(2, 4)->text(), "-") << "not polled yet";
    // Only device 2's row, whose last poll timed out, gets a background unlike device 1's.
    EXPECT_NE(view.item(1, 0)->background(), view.item(0, 0)->background());

    health.replied(2, 20, at);
    view.refresh();
    EXPECT_EQ(view.item(1, 0)->background(), view.item(0, 0)->background()) << "answering again clears the mark";
}

TEST(BusHealthTable, EveryColumnFitsItsTextWhetherFilledBeforeOrAfterShowing)
{
    // The test runs in both orders, because column widths may be set when the table is shown or
    // when it is filled.
    for (const bool shownFirst : {true, false}) {
        BusHealth health;
        BusHealthView view(health);
        if (shownFirst)
            view.show();
        view.setDevices({{1, "1", "0A", "Reactor inlet nitrogen"}, {2, "2", "0B", "Purge"}});
        if (!shownFirst)
            view.show();
        // A seven-digit value makes column 3 wider than its header would need.
        health.replied(1, 1234567, QDateTime(QDate(2026, 1, 5), QTime(9, 5, 7)));
        view.refresh();
        const QFontMetrics metrics = view.fontMetrics();
        for (int column = 0; column < view.columnCount(); ++column)
            for (int row = 0; row < view.rowCount(); ++row) {
                const QString text = view.item(row, column)->text();
                // Every cell's text advance has to fit its column's width, for every row and both
                // orders.
                EXPECT_GE(view.columnWidth(column), metrics.horizontalAdvance(text))
                    << text.toStdString() << (shownFirst ? " (shown first)" : " (filled first)");
            }
    }
}

} // namespace
