// How the trend plot puts the instruments' flows on one axis: as read under their shared unit, or as
// % of each one's full scale when the units differ, leaving out what cannot be converted.
#include "monitor/trend_plan.h"

#include <gtest/gtest.h>

using namespace nxf;

namespace {

// A FlowUnit with only the unit code and full scale set; every other field keeps its default.
FlowUnit unit(qint16 code, double fullScale)
{
    FlowUnit u;
    u.code = code;
    u.fullScale = fullScale;
    return u;
}

// The code and full scale look valid, but known false marks a unit never read from the instrument.
FlowUnit notRead()
{
    FlowUnit u = unit(0, 100); // the blank defaults
    u.known = false;
    return u;
}

// A FlowUnit with code 9, carrying the factor, time base and density flag that the cases below
// treat as a user-defined unit.
FlowUnit userUnit(double fullScale, double factor, qint16 timeBase, bool density = false)
{
    FlowUnit u = unit(9, fullScale);
    u.userFactor = factor;
    u.userTimeBase = timeBase;
    u.userDensity = density;
    return u;
}

// One instrument in a case: its unit, a reading, and the value the reading must come to once
// multiplied by its series scale.
struct Shown {
    FlowUnit unit;
    double reading;
    std::optional<double> drawn; // nothing: named in the legend, not drawn
};

TEST(TrendPlan, OneUnitIsDrawnAsReadAndMixedUnitsAsPercentOfEachFullScale)
{
    constexpr qint16 percent = 0, lpm = 1, lph = 2, mlpm = 3, cfh = 5;
    // The left title whenever the shown units differ.
    const QString asPercent = "Flow (% of full scale,\neach instrument's own)";
    struct Case {
        const char* name;
        QList<Shown> shown;
        QString title;
    } cases[] = {
        {"nothing shown", {}, "Flow"},
        {"one unit: as read, whatever the full scales",
         {{unit(lpm, 10), 5.0, 5.0}, {unit(lpm, 0), 7.5, 7.5}},
         "Flow (L/min)"},
        {"all in % of full scale", {{unit(percent, 10), 50.0, 50.0}, {unit(percent, 20), 40.0, 40.0}}, "Flow (%F.S.)"},
        {"one instrument is drawn as read even without a full scale", {{unit(mlpm, 0), 500.0, 500.0}}, "Flow (mL/min)"},
        {"mixed: each taken back to SLPM against its own full scale",
         {{unit(lpm, 10), 5.0, 50.0},
          {unit(mlpm, 2), 500.0, 25.0},
          {unit(lph, 4), 60.0, 25.0},
          {unit(cfh, 1), 2.1189, 100.0}},
         asPercent},
        {"mixed: a reading in % of full scale needs no full scale",
         {{unit(lpm, 10), 5.0, 50.0}, {unit(percent, 0), 30.0, 30.0}},
         asPercent},
        {"mixed: an unknown full scale leaves that instrument out",
         {{unit(lpm, 0), 5.0, std::nullopt}, {unit(mlpm, 10), 2500.0, 25.0}},
         asPercent},
        {"user unit: its factor from SLPM per its time base",
         {{userUnit(10, 2.0, 2), 600.0, 50.0}, {userUnit(10, 2.0, 0), 0.5, 150.0}, {unit(lpm, 10), 5.0, 50.0}},
         asPercent},
        {"user unit through the gas density: left out",
         {{userUnit(10, 2.0, 1, true), 5.0, std::nullopt}, {unit(lpm, 10), 5.0, 50.0}},
         asPercent},
        {"two user units of different definitions are not one unit",
         {{userUnit(10, 1.0, 1), 5.0, 50.0}, {userUnit(10, 2.0, 1), 10.0, 50.0}},
         asPercent},
        {"an unknown unit code is not converted",
         {{unit(42, 10), 5.0, std::nullopt}, {unit(lpm, 10), 5.0, 50.0}},
         asPercent},
    };
    // Each case gets keys and names made from its index, so the checks can match series to input
    // positions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<FlowTrend> flows;
        for (qsizetype i = 0; i < c.shown.size(); ++i)
            flows.append({QString::number(i), "device " + QString::number(i), c.shown[i].unit});
        const TrendPlan plan = flowTrendPlan(flows);
        EXPECT_EQ(plan.leftTitle, c.title);
        // A flow-only plan has no right axis.
        EXPECT_TRUE(plan.rightTitle.isEmpty());
        ASSERT_EQ(plan.series.size(), c.shown.size());
        for (qsizetype i = 0; i < c.shown.size(); ++i) {
            const TrendSeries& s = plan.series[i];
            EXPECT_EQ(s.key, QString::number(i));
            EXPECT_EQ(s.name, "device " + QString::number(i));
            EXPECT_FALSE(s.rightAxis);
            if (c.shown[i].drawn) {
                EXPECT_TRUE(s.notDrawn.isEmpty()) << i << ": " << s.notDrawn.toStdString();
                // The drawn value is reading times scale; a series left out must instead carry a
                // reason in notDrawn.
                EXPECT_NEAR(c.shown[i].reading * s.scale, *c.shown[i].drawn, 1e-9) << i;
            } else {
                EXPECT_FALSE(s.notDrawn.isEmpty()) << i;
            }
        }
    }
}

TEST(TrendPlan, TheLegendSaysWhyAnInstrumentIsLeftOut)
{
    const TrendPlan plan = flowTrendPlan(
        {{"a", "1 Reactor", unit(1, 0)}, {"b", "2 Burner", userUnit(10, 1.0, 1, true)}, {"c", "3 Purge", unit(3, 10)}});
    // A zero full scale, a density-based user unit and an unread unit each get their own reason;
    // the instrument beside them is still drawn.
    EXPECT_EQ(plan.series[0].notDrawn, "not plotted: no full scale");
    EXPECT_EQ(plan.series[1].notDrawn, "not plotted: no unit factor");
    EXPECT_TRUE(plan.series[2].notDrawn.isEmpty());
    EXPECT_EQ(flowTrendPlan({{"a", "1 Reactor", notRead()}, {"c", "3 Purge", unit(3, 10)}}).series[0].notDrawn,
              "not plotted: unit unknown");
}

// FlowUnitsSeen keeps, per position, the last unit seen, and tells whether an update changed the
// unit, only the full scale, or nothing.
TEST(TrendPlan, ASeenUnitTellsANewUnitFromANewFullScale)
{
    FlowUnitsSeen seen;
    const FlowUnit lpm10 = unit(1, 10);
    EXPECT_EQ(seen.update(3, lpm10), FlowUnitsSeen::Change::None) << "first seen";
    EXPECT_EQ(seen.update(3, lpm10), FlowUnitsSeen::Change::None);
    EXPECT_EQ(seen.update(4, unit(3, 10)), FlowUnitsSeen::Change::None) << "each position on its own";
    // Same code, new full scale gives FullScale; a new code then gives Unit.
    EXPECT_EQ(seen.update(3, unit(1, 20)), FlowUnitsSeen::Change::FullScale);
    EXPECT_EQ(seen.update(3, unit(3, 20)), FlowUnitsSeen::Change::Unit);
    FlowUnit definedAside = unit(3, 20);
    definedAside.userFactor = 5.0;
    // A user factor set while another code is in use counts as no change.
    EXPECT_EQ(seen.update(3, definedAside), FlowUnitsSeen::Change::None) << "a user unit not in use";
    EXPECT_EQ(seen.update(3, userUnit(20, 5.0, 1)), FlowUnitsSeen::Change::Unit);
    EXPECT_EQ(seen.update(3, userUnit(20, 6.0, 1)), FlowUnitsSeen::Change::Unit) << "another user unit";
    // An unread unit is never reported as a change; the first known read after it is.
    EXPECT_EQ(seen.update(5, notRead()), FlowUnitsSeen::Change::None);
    EXPECT_EQ(seen.update(5, notRead()), FlowUnitsSeen::Change::None) << "still not read";
    EXPECT_EQ(seen.update(5, unit(0, 100)), FlowUnitsSeen::Change::Unit) << "read at last: its own unit";
    // Clearing forgets every position, so the next update counts as first seen.
    seen.clear();
    EXPECT_EQ(seen.update(3, lpm10), FlowUnitsSeen::Change::None);
}

} // namespace
