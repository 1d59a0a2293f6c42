// Multi-device monitoring over a scripted RS-485 line: the view and its shifts, what each visit
// sends, devices that are disabled or silent, the bus health and the line written after a pass.
#include "monitor_fixture.h"

#include "common/event_wait.h"
#include "controls/multi_monitor_controls.h"
#include "monitor/multi_view.h"

#include <QSignalSpy>
#include <QTimer>
#include <algorithm>

using namespace nxf;
using namespace nxf::test;

namespace {

std::vector<int> range(int first, int last)
{
    std::vector<int> v;
    for (int p = first; p <= last; ++p)
        v.push_back(p);
    return v;
}

TEST(MultiViewShifts, MoveByTheViewSizeAndKeepWhatIsLeft)
{
    struct Step {
        // A Step gives the shift made, whether it moved, the positions then shown, and whether
        // each shift is then possible.
        char shift; // 'R', 'L' or 0 for the start
        bool moved;
        std::vector<int> shown;
        bool left, right;
    };
    struct Case {
        const char* name;
        int devices, size;
        std::vector<Step> steps;
    } cases[] = {
        {"three devices in a view of four",
         3,
         4,
         {{0, true, range(1, 3), false, false}, {'R', false, range(1, 3), false, false}}},
        {"eight in fours",
         8,
         4,
         {{0, true, range(1, 4), false, true},
          {'R', true, range(5, 8), true, false},
          {'R', false, range(5, 8), true, false},
          {'L', true, range(1, 4), false, true},
          {'L', false, range(1, 4), false, true}}},
        {"nine in fours",
         9,
         4,
         {{0, true, range(1, 4), false, true},
          {'R', true, range(5, 8), true, true},
          {'R', true, {9}, true, false},
          {'L', true, range(5, 8), true, true}}},
        {"nine in eights",
         9,
         8,
         {{0, true, range(1, 8), false, true}, {'R', true, {9}, true, false}, {'L', true, range(1, 8), false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiView view;
        view.reset(range(1, c.devices), c.size);
        for (const Step& s : c.steps) {
            if (s.shift) {
                // A shift returns false when the view is already at that end, and the view is then
                // unchanged.
                EXPECT_EQ(s.shift == 'R' ? view.shiftRight() : view.shiftLeft(), s.moved) << s.shift;
            }
            EXPECT_EQ(view.shown(), s.shown) << s.shift;
            EXPECT_EQ(view.canShiftLeft(), s.left);
            EXPECT_EQ(view.canShiftRight(), s.right);
            // After the start and after every shift, the poll begins again at the first device
            // shown.
            EXPECT_EQ(view.pollPosition(), s.shown.front()) << "the poll starts again at the first shown";
        }
    }
}

TEST(MultiViewShifts, ThePollGoesRoundTheView)
{
    MultiView view;
    view.reset(range(1, 6), 4);
    QList<std::pair<int, int>> polled;
    QList<bool> passes;
    for (int i = 0; i < 5; ++i) {
        // With six devices in fours, only the first view (1 to 4) is polled, so each position
        // equals its slot.
        polled << std::pair{view.pollPosition(), view.pollSlot()};
        passes << view.advance();
    }
    EXPECT_EQ(polled, (QList<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 1}}));
    // advance() returns true after the fourth poll, when a pass of the view ends, and the poll
    // then goes round to position 1.
    EXPECT_EQ(passes, (QList<bool>{false, false, false, true, false}));
    MultiView none;
    // An empty view reports position 0, and advancing it never ends a pass.
    none.reset({}, 4);
    EXPECT_EQ(none.pollPosition(), 0);
    EXPECT_FALSE(none.advance());
}

class MultiMonitor : public MonitorFixture {
protected:
    // Visits are stepped by hand through visit(), so the fixture drives the poll.
    void startMulti(int size)
    {
        link.beginMultiMonitor();
        multi.start(size, kNever);
    }
};

TEST_F(MultiMonitor, SlotsShowTheViewAndFollowItsShifts)
{
    for (int p = 2; p <= 9; ++p)
        addDevice(p, QString::number(p * 10), QStringLiteral("%1").arg(p, 2, 16, QLatin1Char('0')).toUpper(), 1,
                  p % 2 == 0);
    startMulti(4);
    EXPECT_TRUE(view.isVisible(ui::multi_monitor::fourSlotPanel));
    EXPECT_FALSE(view.isVisible(ui::multi_monitor::eightSlotPanel));
    EXPECT_TRUE(view.isVisible(ui::multi_monitor::shiftRight));
    EXPECT_FALSE(view.isEnabled(ui::multi_monitor::shiftLeft));
    EXPECT_TRUE(view.isEnabled(ui::multi_monitor::shiftRight));
    EXPECT_EQ(view.text(ui::multi_monitor::fourSlotNumbers[1]), "20");
    EXPECT_EQ(view.text(ui::multi_monitor::fourSlotNames[1]), "Line 20");
    EXPECT_TRUE(view.isEnabled(ui::multi_monitor::fourSlotTemperatures[1]));
    EXPECT_FALSE(view.isEnabled(ui::multi_monitor::fourSlotTemperatures[2]))
        << "device 3 has no temperature/pressure option";

    // The shifts come between visits, so they apply at once. Nine devices in fours go from 1 to 4,
    // to 5 to 8, to device 9 alone, which leaves slots 1 to 3 hidden.
    multi.requestShiftRight(); // between visits: at once
    multi.requestShiftRight();
    EXPECT_EQ(view.text(ui::multi_monitor::fourSlotNumbers[0]), "90");
    EXPECT_TRUE(view.isVisible(ui::multi_monitor::fourSlots[0]));
    for (int slot = 1; slot < 4; ++slot)
        EXPECT_FALSE(view.isVisible(ui::multi_monitor::fourSlots[slot])) << slot;
    EXPECT_TRUE(view.isEnabled(ui::multi_monitor::shiftLeft));
    EXPECT_FALSE(view.isEnabled(ui::multi_monitor::shiftRight));
    // Device 9 is odd and lacks the option, so its visit sends only the flow query.
    EXPECT_EQ(visit(), QStringList{"!09,f"});

    // Asked while a visit waits, the shift comes when it ends.
    responder.onCommand = [&](const QString& line) {
        // The shift is asked while the flow query to device 9 waits for its reply. The view moves
        // back to 5 to 8 only after that visit ends, and device 5 is the next one asked.
        if (line == "!09,f")
            multi.requestShiftLeft();
    };
    visit();
    EXPECT_EQ(view.text(ui::multi_monitor::fourSlotNumbers[0]), "50");
    EXPECT_EQ(visit(), QStringList{"!05,f"});
}

TEST_F(MultiMonitor, EachVisitAsksOneDeviceAndPassesOverDisabledOnes)
{
    // The fourth argument enables a device and the fifth gives it the temperature/pressure option.
    // Device 3 is disabled here.
    addDevice(2, "2", "0B", 1, false);
    addDevice(3, "3", "0C", 0);
    addDevice(4, "4", "0D", 1, false);
    startMulti(4);
    // Slot 2 belongs to disabled device 3, so its label has to keep text set from outside.
    view.setText(ui::multi_monitor::fourSlotFlows[2], "kept");
    EXPECT_EQ(visit(), (QStringList{"!0A,f", "!0A,TR", "!0A,PR"}));
    EXPECT_EQ(visit(), QStringList{"!0B,f"});
    // Device 3 is passed over inside the same visit, so the poll goes from device 2 straight to
    // device 4 without spending a visit on device 3.
    EXPECT_EQ(visit(), QStringList{"!0D,f"}) << "the disabled device costs no interval";
    EXPECT_EQ(visit(), (QStringList{"!0A,f", "!0A,TR", "!0A,PR"}));
    EXPECT_EQ(view.text(ui::multi_monitor::fourSlotFlows[0]), "5.000");
    EXPECT_EQ(view.text(ui::multi_monitor::fourSlotTemperatures[0]), "22.0 C");
    EXPECT_EQ(view.text(ui::multi_monitor::fourSlotPressures[0]), "14.72 PSI");
    EXPECT_EQ(view.text(ui::multi_monitor::fourSlotFlows[2]), "kept");
    EXPECT_EQ(state(1).flowReading, 5.0);
    EXPECT_EQ(state(1).temperature, 22.0);
    EXPECT_EQ(state(1).pressure, 14.72);
    EXPECT_FALSE(view.isEnabled(ui::multi_monitor::fourSlotTemperatures[1]));
    // Device 4 was visited once, so its flow series holds one point.
    EXPECT_EQ(history.points(MultiDeviceMonitor::flowSeries(4)).size(), 1u);
}

TEST_F(MultiMonitor, TheEightSlotViewAsksTemperatureAndPressureWithoutShowingThem)
{
    startMulti(8);
    // The eight-slot panel still queries temperature and pressure and keeps them in the device
    // state. It has no label for them, and the four-slot labels are left unwritten.
    EXPECT_EQ(visit(), (QStringList{"!0A,f", "!0A,TR", "!0A,PR"}));
    EXPECT_EQ(view.text(ui::multi_monitor::eightSlotFlows[0]), "5.000");
    EXPECT_EQ(view.text(ui::multi_monitor::eightSlotUnits[0]), "%F.S.");
    EXPECT_FALSE(view.hasText(ui::multi_monitor::fourSlotTemperatures[0]));
    EXPECT_EQ(state(1).temperature, 22.0);
}

TEST_F(MultiMonitor, EachTileShowsItsOwnUnitAndAnUnknownOneAsUnknown)
{
    addDevice(2, "2", "0B");
    addDevice(3, "3", "0C");
    // Device 2 reports in mL/min, and device 3's unit was never read back, so its tile says so.
    state(2).engUnit = 3;
    state(3).readBack = ReadBackStatus::NoAnswer;
    startMulti(4);
    for (int i = 0; i < 3; ++i)
        visit();
    EXPECT_EQ(view.text(ui::multi_monitor::fourSlotUnits[0]), "%F.S.");
    EXPECT_EQ(view.text(ui::multi_monitor::fourSlotUnits[1]), "mL/min");
    EXPECT_EQ(view.text(ui::multi_monitor::fourSlotUnits[2]), "unit ?");
}

TEST_F(MultiMonitor, ASilentDeviceTimesOutOnceAndThePollMovesOn)
{
    addDevice(2, "2", "0B");
    addDevice(3, "3", "0C");
    responder.silentAddresses.insert("0B");
    ASSERT_TRUE(autoLog.openFile(path("multi.log")));
    autoLog.startRecording();
    startMulti(4);
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        autoLog.onRecordingTick();
        // Each pass is three visits: device 1 sends three queries, silent device 2 gets only a
        // flow query that times out, and device 3 sends three queries.
        EXPECT_EQ(visit().size(), 3);
        EXPECT_EQ(visit(), QStringList{"!0B,f"}) << "not asked for more once silent";
        EXPECT_EQ(view.text(ui::multi_monitor::fourSlotFlows[1]), QStringLiteral("\u2014")) << "never read";
        EXPECT_FALSE(view.isEnabled(ui::multi_monitor::fourSlotFlows[1]));
        EXPECT_EQ(visit().size(), 3);
    }
    // The timeout raises no prompt to the user.
    EXPECT_TRUE(prompts.asked.empty()) << prompts.messages().join('|').toStdString();
    EXPECT_EQ(health.at(2).timeouts, 3);
    EXPECT_EQ(health.at(2).replies, 0);
    EXPECT_TRUE(health.at(2).lastGoodReply.isNull());
    EXPECT_EQ(health.at(1).timeouts, 0);
    // Device 1 answered three queries on each of three passes, giving 9 replies. The clock never
    // moved, so device 3's last good reply is now.
    EXPECT_EQ(health.at(1).replies, 9);
    EXPECT_EQ(health.at(3).lastGoodReply, clock.now());

    // One line a pass, the silent device in its place with a marker for each number it never sent.
    const QByteArray line = "01/05/2026    10:00:00    1    5.0000   22.0   14.720    2    n/a   n/a   n/a    3    "
                            "5.0000   22.0   14.720\r\n";
    EXPECT_EQ(readFile(path("multi.log")), line + line + line);
}

TEST_F(MultiMonitor, APassWritesALineOnlyWhenOneIsDue)
{
    addDevice(2, "2", "0B", 0);
    ASSERT_TRUE(autoLog.openFile(path("multi.log")));
    autoLog.startRecording();
    startMulti(4);
    // No recording tick has come yet, so the ended pass writes nothing.
    visit(); // device 2 is disabled: this visit ends the pass
    EXPECT_EQ(readFile(path("multi.log")), "");
    autoLog.onRecordingTick();
    visit();
    EXPECT_EQ(readFile(path("multi.log")), "01/05/2026    10:00:00    1    5.0000   22.0   14.720\r\n");
}

TEST_F(MultiMonitor, TheTrendFollowsTheUnitsAndFullScalesOfTheDevicesShown)
{
    addDevice(2, "2", "0B", 1, false);
    for (int p : {1, 2}) {
        state(p).engUnit = 1; // L/min
        state(p).fullScale = 10;
    }
    QSignalSpy changes(&multi, &MultiDeviceMonitor::viewChanged);
    const auto flow = [&](int p) { return history.points(MultiDeviceMonitor::flowSeries(p)); };
    startMulti(4);
    // viewChanged fires once on start. After that it fires only when a unit or full scale change
    // alters the plan.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(multi.trendPlan().leftTitle, "Flow (L/min)");
    for (int i = 0; i < 4; ++i) {
        visit();
        clock.advanceMs(1000);
    }
    EXPECT_EQ(changes.size(), 1) << "nothing changed";
    // Four visits alternate between the two devices, so each has two points.
    ASSERT_EQ(flow(2).size(), 2u);

    // Device 2 turns out to report in mL/min: its L/min readings do not go on in the new unit.
    state(2).engUnit = 3;
    // This visit is to device 1, but the plan changes now for device 2's new unit. Device 2's
    // earlier points are dropped while device 1's three points stay.
    visit(); // device 1
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(flow(2).empty());
    EXPECT_EQ(flow(1).size(), 3u);
    TrendPlan plan = multi.trendPlan();
    EXPECT_EQ(plan.leftTitle, "Flow (% of full scale,\neach instrument's own)");
    // The scale maps each reading to percent of its own full scale: 5 L/min x 10 = 50 %, and 5000
    // mL/min x 0.01 = 50 %, which is 5 L/min of 10.
    EXPECT_DOUBLE_EQ(5.0 * plan.series[0].scale, 50.0);
    EXPECT_DOUBLE_EQ(5000.0 * plan.series[1].scale, 50.0);

    // A full scale read as 0 is not known: device 1 is left out, its readings kept for when it is.
    state(1).fullScale = 0;
    visit();
    // A full scale of 0 marks device 1 as not drawn, but its three points stay in the history.
    EXPECT_EQ(changes.size(), 3);
    plan = multi.trendPlan();
    EXPECT_EQ(plan.series[0].notDrawn, "not plotted: no full scale");
    EXPECT_EQ(flow(1).size(), 3u);
    // Starting again reads no full scale back, so the plan is the same as before.
    startMulti(4); // filling the slots again makes up no full scale
    EXPECT_EQ(state(1).fullScale, 0.0);
    EXPECT_EQ(multi.trendPlan(), plan);
}

} // namespace

// Interval 0: each visit starts from the event loop as soon as the one before ended. A visit
// started from inside the one before would nest: the stack would deepen from visit to visit, and
// nothing queued (keys, menus, stop) would run until the poll ended.
TEST_F(MultiMonitor, IntervalZeroVisitsBackToBackFromTheEventLoop)
{
    for (int p = 2; p <= 5; ++p)
        addDevice(p, QString::number(p), QStringLiteral("0%1").arg(QChar('A' + p - 1)), 1, false);
    std::vector<quintptr> frames;
    QObject::connect(&multi, &MultiDeviceMonitor::visitEnded, &multi,
                     [&](int) { frames.push_back(quintptr(__builtin_frame_address(0))); });
    const auto visitsUntil = [&](std::size_t count) {
        // Waits up to 5000 ms, checking after each visitEnded, until the given number of visits
        // has ended.
        return waitUntil(
            &multi, &MultiDeviceMonitor::visitEnded, [&] { return frames.size() >= count; }, 5000);
    };
    link.beginMultiMonitor();
    multi.start(4, 0);
    // start() sends nothing by itself, so the first query comes only once the event loop runs.
    EXPECT_TRUE(responder.commands.isEmpty()) << "the first visit waits for the event loop";
    ASSERT_TRUE(visitsUntil(12));
    // All twelve addresses being equal means each visit ended at the same stack depth.
    EXPECT_EQ(*std::max_element(frames.begin(), frames.end()), *std::min_element(frames.begin(), frames.end()))
        << "a visit ran inside the one before";
    // The first six queries are device 1's three, then one each for devices 2 to 4.
    EXPECT_EQ(responder.commands.mid(0, 6), (QStringList{"!0A,f", "!0A,TR", "!0A,PR", "!0B,f", "!0C,f", "!0D,f"}));

    // Paused, nothing is asked; resumed, the poll goes on back to back.
    multi.pause();
    qsizetype sent = responder.commands.size();
    // 50 ms of events with no new queries shows the pause holds.
    pauseEvents(50);
    EXPECT_EQ(responder.commands.size(), sent);
    multi.resume();
    ASSERT_TRUE(visitsUntil(frames.size() + 4));

    // A shift and a stop queued while the poll runs are served between visits.
    QTimer::singleShot(0, &multi, [&] { multi.requestShiftRight(); });
    ASSERT_TRUE(waitUntil(
        &multi, &MultiDeviceMonitor::viewChanged,
        [&] { return view.text(ui::multi_monitor::fourSlotNumbers[0]) == "5"; }, 5000));
    ASSERT_TRUE(visitsUntil(frames.size() + 2));
    // After the shift the only device polled is device 5, at address "0E".
    EXPECT_EQ(responder.commands.last(), "!0E,f");
    QTimer::singleShot(0, &multi, [&] { multi.stop(); });
    // The stop is served between visits, so the visit under way is given 100 ms to finish before
    // the count is taken.
    pauseEvents(100); // the visit under way ends
    sent = responder.commands.size();
    pauseEvents(50);
    EXPECT_EQ(responder.commands.size(), sent) << "visits after stop";
}
