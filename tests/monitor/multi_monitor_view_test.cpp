// The multi-device panels' typed view: a slot's readings land on that slot of the panel shown.
#include "monitor/multi_monitor_view.h"

#include "common/view_state.h"
#include "controls/multi_monitor_controls.h"
#include "monitor/live_reading.h"

#include <QDateTime>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

TEST(MultiMonitorView, ASlotsReadingsLandOnThatSlotOfThePanelShown)
{
    const QDateTime at(QDate(2026, 5, 1), QTime(10, 4, 31));
    LiveReading flow;
    // The flow reading gets a good value and then a miss, so it holds the last good value, marked
    // as no longer current.
    flow.take(5.0, "5.000", at);
    flow.miss(); // the last good value, no longer current
    LiveReading temperature;
    temperature.take(22.0, "22.0 C", at);
    LiveReading pressure;
    pressure.take(14.72, "14.72 PSI", at);

    struct Case {
        int size;
        int slot;
        Control flow;
        Control unit;
        QList<Control> tempPress; // none in the eight-slot panel
    };
    const Case cases[] = {
        {4,
         1,
         ui::multi_monitor::fourSlotFlows[0],
         ui::multi_monitor::fourSlotUnits[0],
         {ui::multi_monitor::fourSlotTemperatures[0], ui::multi_monitor::fourSlotPressures[0]}},
        {4,
         4,
         ui::multi_monitor::fourSlotFlows[3],
         ui::multi_monitor::fourSlotUnits[3],
         {ui::multi_monitor::fourSlotTemperatures[3], ui::multi_monitor::fourSlotPressures[3]}},
        {8, 1, ui::multi_monitor::eightSlotFlows[0], ui::multi_monitor::eightSlotUnits[0], {}},
        {8, 8, ui::multi_monitor::eightSlotFlows[7], ui::multi_monitor::eightSlotUnits[7], {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("slot %1 of %2").arg(c.slot).arg(c.size).toStdString());
        // A fresh view and panel for each case, so written collects only this case's writes.
        ViewState view;
        MultiMonitorView panel(view);
        panel.showPanel(c.size);
        QSet<QString> written;
        QObject::connect(&view, &ViewState::textChanged, &view,
                         [&](const QString& name, const QString&) { written.insert(name); });

        panel.showSlotFlow(c.slot, flow, "L/min");
        panel.showSlotTempPress(c.slot, true, temperature, pressure);

        // The set of written controls has to match exactly, so no control of another slot or panel
        // is touched. The eight-slot panel writes no temperature or pressure.
        QSet<QString> expected{c.flow.objectName(), c.unit.objectName()};
        for (const Control& label : c.tempPress)
            expected.insert(label.objectName());
        EXPECT_EQ(written, expected);
        EXPECT_EQ(view.text(c.flow), "5.000");
        // A missed flow greys the flow label and the unit label, and the unit text carries the
        // time of the last good value.
        EXPECT_FALSE(view.isEnabled(c.flow));
        EXPECT_EQ(view.text(c.unit), "L/min\n(10:04:31)");
        EXPECT_FALSE(view.isEnabled(c.unit));
        if (!c.tempPress.isEmpty()) {
            EXPECT_EQ(view.text(c.tempPress[0]), "22.0 C");
            EXPECT_EQ(view.text(c.tempPress[1]), "14.72 PSI");
            // Pressure took a current value, so its label stays enabled.
            EXPECT_TRUE(view.isEnabled(c.tempPress[1]));
        }
    }
}

TEST(MultiMonitorView, ARepeatedReadingWritesOnlyWhatChanged)
{
    const QDateTime at(QDate(2026, 5, 1), QTime(10, 4, 31));
    ViewState view;
    MultiMonitorView panel(view);
    panel.showPanel(8);
    const Control flowLabel = ui::multi_monitor::eightSlotFlows[2];
    const Control unitLabel = ui::multi_monitor::eightSlotUnits[2];
    LiveReading flow;
    flow.take(5.0, "5.000", at);
    panel.showSlotFlow(3, flow, "L/min");

    QStringList texts;
    QStringList greyings;
    QObject::connect(&view, &ViewState::textChanged, &view,
                     [&](const QString& name, const QString& text) { texts << name + '=' + text; });
    QObject::connect(&view, &ViewState::enabledChanged, &view,
                     [&](const QString& name, bool on) { greyings << name + (on ? "=on" : "=off"); });

    // The same reading shown again changes nothing, so the view emits no signal.
    panel.showSlotFlow(3, flow, "L/min");
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_TRUE(greyings.isEmpty());

    flow.take(5.5, "5.500", at);
    panel.showSlotFlow(3, flow, "L/min");
    // A new value rewrites only the flow text. The unit text and the enabled states are unchanged.
    EXPECT_EQ(texts, QStringList{flowLabel.objectName() + "=5.500"});
    EXPECT_TRUE(greyings.isEmpty());

    texts.clear();
    flow.miss();
    panel.showSlotFlow(3, flow, "L/min");
    // The miss rewrites the unit text with the time of the last good value and greys the flow
    // label first, then the unit label.
    EXPECT_EQ(texts, QStringList{unitLabel.objectName() + "=L/min\n(10:04:31)"});
    EXPECT_EQ(greyings, (QStringList{flowLabel.objectName() + "=off", unitLabel.objectName() + "=off"}));
    EXPECT_FALSE(view.isEnabled(flowLabel));

    // A view bound later still gets every state.
    texts.clear();
    // republish() emits every stored state again, so a listener connected late sees the flow text
    // kept from before.
    view.republish();
    EXPECT_TRUE(texts.contains(flowLabel.objectName() + "=5.500"));
}

} // namespace
