/*
 * Writes the single-device panel through ViewState, using control names only and no widgets.
 * Reading labels take their text from LiveReading::shown() and are enabled only while the reading
 * is not stale. clearReadings undoes that greying when a new device is shown.
 */
#include "monitor/single_monitor_view.h"

#include "common/view_state.h"
#include "controls/single_monitor_controls.h"
#include "monitor/live_reading.h"

namespace nxf {

void SingleMonitorView::setShown(bool shown) { view_.setVisible(ui::single_monitor::panel, shown); }

void SingleMonitorView::showDevice(int number, const QString& name, const QString& flowUnit, bool tempPressInstalled)
{
    view_.setText(ui::single_monitor::deviceNumber, QString::number(number));
    view_.setText(ui::single_monitor::deviceName, name);
    setFlowUnit(flowUnit);
    // Hiding tempPressFrame also hides the temperature and pressure alarm rows, which the panel
    // places inside that frame.
    view_.setVisible(ui::single_monitor::tempPressFrame, tempPressInstalled);
}

void SingleMonitorView::setFlowUnit(const QString& unit) { view_.setText(ui::single_monitor::flowUnit, unit); }

void SingleMonitorView::clearReadings()
{
    for (const Control& label : {ui::single_monitor::flowReading, ui::single_monitor::temperatureReading,
                                 ui::single_monitor::pressureReading}) {
        view_.setText(label, QString());
        // The labels are re-enabled because a stale reading of the previous device left them
        // greyed, and an empty label should not look stale.
        view_.setEnabled(label, true);
    }
}

void SingleMonitorView::showFlow(const LiveReading& flow) { showReading(ui::single_monitor::flowReading, flow); }

void SingleMonitorView::showTemperature(const LiveReading& temperature)
{
    showReading(ui::single_monitor::temperatureReading, temperature);
}

void SingleMonitorView::showPressure(const LiveReading& pressure)
{
    showReading(ui::single_monitor::pressureReading, pressure);
}

void SingleMonitorView::showReading(const Control& label, const LiveReading& live)
{
    // A reply that came but is no reading is shown as it came, greyed.
    view_.setText(label, live.shown());
    // A stale reading keeps its last text but is disabled, which greys it.
    view_.setEnabled(label, !live.stale());
}

void SingleMonitorView::setTotal(const QString& total) { view_.setText(ui::single_monitor::totalizerReading, total); }

void SingleMonitorView::setTotalizerCounting(bool counting)
{
    // Both the reading and its frame are switched together, so a stopped totalizer looks greyed as
    // a whole.
    view_.setEnabled(ui::single_monitor::totalizerReading, counting);
    view_.setEnabled(ui::single_monitor::totalizerFrame, counting);
}

} // namespace nxf
