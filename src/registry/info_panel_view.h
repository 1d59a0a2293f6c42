#pragma once
// The device information panel info_panel::window as the logic writes it: one setter per line, each
// putting the line's caption before the value, and whether the panel is shown. The captions are
// written here only; callers give values. QtCore only: the window binds the ViewState to the
// labels.

#include <QString>

namespace nxf {

class ViewState;

class InfoPanelView {
public:
    // Captions are spaced by who writes the line: the panel's own report and the menu commands;
    // the device properties dialog, for the lines it changes; the read-back of the instrument's
    // settings, which differs from the panel only in the flow alarm's mode and high limit.
    enum class Spacing { Panel, PropertiesDialog, ReadBack };

    explicit InfoPanelView(ViewState& view) : view_(view) {}

    void setShown(bool shown);

    void setDescription(const QString& name);
    void setAddress(const QString& address);
    void setCommunication(bool enabled);
    // The temperature/pressure option line, and the frame of that option's alarm lines.
    void setTempPressOption(bool installed);
    void setTempPressAlarmsShown(bool shown);
    void setFullScale(double slpm);
    // The unit followed by its flow condition, ACTUAL or STD.
    void setEngineeringUnit(const QString& unit, bool actual);
    // Unit and condition as the instrument reported them.
    void setEngineeringUnitAsReported(const QString& shown);
    void setGasTable(const QString& shown);
    void setKFactor(const QString& shown);

    void setTotalizerMode(bool enabled, Spacing spacing = Spacing::Panel);
    // As the instrument acknowledged it, so "50.0" stays "50.0".
    void setTotalizerStart(const QString& percent, Spacing spacing = Spacing::Panel);
    // `unit` is the volume unit's text with its own leading blanks ("  L").
    void setTotalizerStop(double volume, const QString& unit, Spacing spacing = Spacing::Panel);

    void setFlowAlarmMode(bool enabled, Spacing spacing = Spacing::Panel);
    void setFlowAlarmHigh(double percent, Spacing spacing = Spacing::Panel);
    void setFlowAlarmLow(double percent, Spacing spacing = Spacing::Panel);
    void setFlowAlarmDelay(int seconds, Spacing spacing = Spacing::Panel);
    // Relay 1 or 2 (any other number means relay 2), as the relay menus count them.
    void setRelay(int relay, const QString& action, Spacing spacing = Spacing::Panel);

    void setTempAlarmMode(bool enabled, Spacing spacing = Spacing::Panel);
    void setTempAlarmHigh(double degrees, Spacing spacing = Spacing::Panel);
    void setTempAlarmLow(double degrees, Spacing spacing = Spacing::Panel);
    void setPressAlarmMode(bool enabled, Spacing spacing = Spacing::Panel);
    void setPressAlarmHigh(double psi, Spacing spacing = Spacing::Panel);
    void setPressAlarmLow(double psi, Spacing spacing = Spacing::Panel);

private:
    ViewState& view_;
};

} // namespace nxf
