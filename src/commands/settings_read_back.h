#pragma once
// Reading back, before they are shown or edited, the settings of devices that were not read this
// session. Only the device made current is read when it is chosen; any other device holds blank
// defaults until it is read, and a monitoring tile or the properties dialog would show and edit
// those as if they were the instrument's. The progress window names the device and the command
// going out, and its Cancel stops the reading between two commands. QtCore only.

#include <QString>
#include <vector>

namespace nxf {

class CancelFlag;
class DeviceRegistry;
class DeviceSync;
class ProgressWindow;
class Prompts;

class SettingsReadBack {
public:
    SettingsReadBack(DeviceSync& sync, DeviceRegistry& registry, Prompts& prompts, CancelFlag& cancel);

    // Reads each device of `positions` that is configured, enabled for communication and not read
    // this session (a device that did not answer before is asked again). Devices that do not
    // answer are named in one message afterwards; their settings show as unknown. False when the
    // reading did not finish: cancelled, the port closed, or another synchronisation runs.
    bool readUnread(const std::vector<int>& positions, ProgressWindow& window);

    // The devices of `positions` readUnread would ask.
    std::vector<int> unread(const std::vector<int>& positions) const;

private:
    DeviceSync& sync_;
    DeviceRegistry& registry_;
    Prompts& prompts_;
    CancelFlag& cancel_;
};

} // namespace nxf
