#pragma once
// The single-device monitor panel single_monitor::panel as the logic writes it: the device shown,
// its readings, the totalizer, and whether the panel is shown. A reading no longer current is
// greyed. The alarm rows are AlarmScan's. QtCore only: the window binds the ViewState to the
// panel's controls.

#include <QString>

namespace nxf {

class Control;
class LiveReading;
class ViewState;

class SingleMonitorView {
public:
    explicit SingleMonitorView(ViewState& view) : view_(view) {}

    void setShown(bool shown);
    // The device's number and name, its flow unit, and the frame of the temperature and pressure
    // readings, shown for an instrument with that option.
    void showDevice(int number, const QString& name, const QString& flowUnit, bool tempPressInstalled);
    void setFlowUnit(const QString& unit);

    // No readings yet, none greyed.
    void clearReadings();
    void showFlow(const LiveReading& flow);
    void showTemperature(const LiveReading& temperature);
    void showPressure(const LiveReading& pressure);

    void setTotal(const QString& total);
    // A totalizer that does not count has its reading and frame greyed.
    void setTotalizerCounting(bool counting);

private:
    void showReading(const Control& label, const LiveReading& live);

    ViewState& view_;
};

} // namespace nxf
