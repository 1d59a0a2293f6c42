/*
 * Turns slot-numbered writes from the monitoring logic into ViewState writes on the named controls
 * of the four- or eight-slot panel. showPanel stores the view size in size_, and every later slot
 * write picks its control through slotControl from the group of that size. A size of 0 makes each
 * slot write return at once. Reading labels go through showReading, which passes text and greying
 * on to the ViewState only where they differ from what it already holds.
 */
#include "monitor/multi_monitor_view.h"

#include "common/view_state.h"
#include "controls/multi_monitor_controls.h"
#include "monitor/live_reading.h"

namespace nxf {

// Slots count from 1, so slot 3 in the eight-slot view is eight[2]. Any size other than 8, 0
// included, picks the four-slot group, which is why the callers test size_ first.
Control MultiMonitorView::slotControl(const ControlGroup& four, const ControlGroup& eight, int slot) const
{
    return (size_ == 8 ? eight : four)[slot - 1];
}

void MultiMonitorView::showPanel(int size)
{
    // A size such as 6 becomes 0: neither panel is shown, but the shift buttons below are still
    // made visible.
    size_ = size == 8 || size == 4 ? size : 0;
    view_.setVisible(ui::multi_monitor::fourSlotPanel, size_ == 4);
    view_.setVisible(ui::multi_monitor::eightSlotPanel, size_ == 8);
    view_.setVisible(ui::multi_monitor::shiftLeft, true);
    view_.setVisible(ui::multi_monitor::shiftRight, true);
}

void MultiMonitorView::hide()
{
    // size_ is left as it was, so slot writes after hide() still reach the hidden panel's
    // controls.
    for (const Control& name : {ui::multi_monitor::fourSlotPanel, ui::multi_monitor::eightSlotPanel,
                                ui::multi_monitor::shiftLeft, ui::multi_monitor::shiftRight})
        view_.setVisible(name, false);
}

void MultiMonitorView::setShiftsEnabled(bool left, bool right)
{
    view_.setEnabled(ui::multi_monitor::shiftLeft, left);
    view_.setEnabled(ui::multi_monitor::shiftRight, right);
}

void MultiMonitorView::setSlotFilled(int slot, bool filled)
{
    if (size_ == 0)
        return;
    view_.setVisible(slotControl(ui::multi_monitor::fourSlots, ui::multi_monitor::eightSlots, slot), filled);
}

void MultiMonitorView::showSlotDevice(int slot, const QString& number, const QString& name)
{
    if (size_ == 0)
        return;
    view_.setText(slotControl(ui::multi_monitor::fourSlotNumbers, ui::multi_monitor::eightSlotNumbers, slot), number);
    view_.setText(slotControl(ui::multi_monitor::fourSlotNames, ui::multi_monitor::eightSlotNames, slot), name);
}

void MultiMonitorView::showSlotFlow(int slot, const LiveReading& flow, const QString& unit)
{
    if (size_ == 0)
        return;
    const Control flowLabel = slotControl(ui::multi_monitor::fourSlotFlows, ui::multi_monitor::eightSlotFlows, slot);
    const Control unitLabel = slotControl(ui::multi_monitor::fourSlotUnits, ui::multi_monitor::eightSlotUnits, slot);
    // The flow label and the unit label grey together whenever the flow is stale.
    showReading(flowLabel, flow.shownValue(), !flow.stale());
    const QString stale = flow.staleTime();
    // When staleTime() is non-empty, the unit label holds the unit, a newline and that time,
    // because the fixed-width flow label has room only for the number.
    showReading(unitLabel, unit + (stale.isEmpty() ? QString() : QLatin1Char('\n') + stale), !flow.stale());
}

void MultiMonitorView::showSlotTempPress(int slot, bool installed, const LiveReading& temperature,
                                         const LiveReading& pressure)
{
    // Only the four-slot panel has temperature and pressure labels, so the eight-slot view and
    // size 0 both stop here.
    if (size_ != 4)
        return;
    const auto show = [&](const ControlGroup& group, const LiveReading& reading) {
        // Without the option, both labels are blanked and greyed, because current is false
        // whenever installed is false.
        showReading(group[slot - 1], installed ? reading.shown() : QString(), installed && !reading.stale());
    };
    show(ui::multi_monitor::fourSlotTemperatures, temperature);
    show(ui::multi_monitor::fourSlotPressures, pressure);
}

void MultiMonitorView::showReading(const Control& label, const QString& text, bool current)
{
    // Every poll shows its slot again, and the unit and the greying mostly stay as they were: a
    // label cannot be edited, so what the state holds is what it shows.
    if (!view_.hasText(label) || view_.text(label) != text)
        view_.setText(label, text);
    // The greying is written only when the state's enabled flag differs from current.
    if (view_.isEnabled(label, !current) != current)
        view_.setEnabled(label, current);
}

} // namespace nxf
