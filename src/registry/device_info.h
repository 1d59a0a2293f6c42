#pragma once
// The device information panel info_panel::window: rewriting its labels from the stored records of
// the current device (without talking to it), and showing or hiding the panel. QtCore only; the
// window applies the texts, the visibility of info_panel::window and the check mark of
// main_menu::deviceInfo by name.

#include "registry/device_table.h"

namespace nxf {

class ViewState;

// Rewrites info_panel::description, info_panel::address, info_panel::engineeringUnit,
// info_panel::fullScale, the totalizer, flow alarm, relay, K factor and communication labels from
// the current device's records, and fills the registry's unitLabel and volumeUnitLabel from its
// unit code. info_panel::valveMode, info_panel::gasTable and the temperature and pressure alarm
// labels are left to the read-backs. Relay labels are rewritten for the codes 0-4 only; for 5-8
// they keep what the relay read-back showed.
void showDeviceInfo(DeviceRegistry& registry, ViewState& view);

// The address and name beside the current-device list, whose items are only the devices' numbers:
// the operator tells the instrument the commands go to from them.
void showCurrentDeviceIdentity(const DeviceRegistry& registry, ViewState& view);

// Whether the panel is shown. Loaded at start-up from "Dev_info" (1 = shown) and saved under that
// name at exit, both by the window.
class DeviceInfo {
public:
    DeviceInfo(DeviceRegistry& registry, ViewState& view) : registry_(registry), view_(view) {}

    bool deviceInfoShown = false;

    // Start-up: takes the stored setting and shows or hides the panel accordingly.
    void load(bool shown);
    // The "Dev_info" value that goes with the flag.
    int devInfoSetting() const { return deviceInfoShown ? 1 : 0; }

    void showDeviceInfo() { nxf::showDeviceInfo(registry_, view_); }
    // Menu "Info &Enable" and the toolbar key toolbar::deviceInfo: shows a hidden panel and hides a
    // shown one. The labels are not rewritten.
    void toggleDeviceInfo();

private:
    void applyShown();

    DeviceRegistry& registry_;
    ViewState& view_;
};

} // namespace nxf
