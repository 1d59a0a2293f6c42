#pragma once
// The multi-device monitor's panels as the logic writes them: multi_monitor::fourSlotPanel with
// four slots or multi_monitor::eightSlotPanel with eight, and the buttons that shift the slots.
// Slots count from 1 and belong to the panel shown last. A reading no longer current is greyed.
// QtCore only: the window binds the ViewState to the panels' controls.

#include <QString>

namespace nxf {

class Control;
class ControlGroup;
class LiveReading;
class ViewState;

class MultiMonitorView {
public:
    explicit MultiMonitorView(ViewState& view) : view_(view) {}

    // The panel of `size` slots (4 or 8) and the shift buttons. Any other size shows no panel and
    // every slot write is passed over: monitoring without a window.
    void showPanel(int size);
    // Both panels and the shift buttons go.
    void hide();
    void setShiftsEnabled(bool left, bool right);

    // A slot without a device is hidden.
    void setSlotFilled(int slot, bool filled);
    void showSlotDevice(int slot, const QString& number, const QString& name);
    // A value no longer current has its time under the unit: the flow label has room for the
    // number only.
    void showSlotFlow(int slot, const LiveReading& flow, const QString& unit);
    // The four-slot panel only; blank for an instrument without the option.
    void showSlotTempPress(int slot, bool installed, const LiveReading& temperature, const LiveReading& pressure);

private:
    Control slotControl(const ControlGroup& four, const ControlGroup& eight, int slot) const;
    // A reading label's text and whether it is greyed, passed on only where they changed.
    void showReading(const Control& label, const QString& text, bool current);

    ViewState& view_;
    int size_ = 4; // 0: no panel
};

} // namespace nxf
