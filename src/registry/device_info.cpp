/*
 * Rewrites the information panel from the current device's stored records, without asking the
 * instrument. As a side effect it sets the registry's unit and volume-unit labels. It also writes
 * the identity line beside the device list. DeviceInfo holds the panel's shown flag, and both load
 * and toggle go through applyShown, so the menu check mark and the panel's visibility never
 * differ.
 */
#include "registry/device_info.h"

#include "common/number_text.h"
#include "common/view_state.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "registry/info_panel_view.h"
#include "registry/unit_codes.h"

namespace nxf {

namespace {

// The relay codes whose text this report rewrites; the temperature and pressure codes 5-8 keep
// the text of the relay read-back.
constexpr int kReportedRelayCodes = 5;

// Negative codes and codes from 5 up leave the relay label as it was.
void showRelay(InfoPanelView& panel, int relay, qint16 code)
{
    if (code >= 0 && code < kReportedRelayCodes)
        panel.setRelay(relay, relayText(code));
}

// An unknown mode gives empty text, and the caller then leaves the K factor label untouched. In
// mode 1, index 3 gives "KI[3]" followed directly by the gas name.
QString kFactorText(const DeviceState& s)
{
    switch (s.kFactorMode) {
    case 0:
        return QStringLiteral("Disabled (K=1.00000)");
    case 1:
        return QStringLiteral("KI[") + QString::number(s.kFactorIndex) + QLatin1Char(']') + s.kFactorGasName;
    case 2:
        return QStringLiteral("User KU=") + text(s.userKFactor);
    default:
        return {};
    }
}

} // namespace

void showCurrentDeviceIdentity(const DeviceRegistry& registry, ViewState& view)
{
    const DeviceEntry& e = registry.currentEntry();
    // A free entry clears the identity line instead of showing an empty address.
    view.setText(ui::main_window::currentDeviceIdentity,
                 e.isFree() ? QString() : QStringLiteral("Address %1   %2").arg(e.address, e.name));
}

void showDeviceInfo(DeviceRegistry& registry, ViewState& view)
{
    const DeviceEntry& e = registry.currentEntry();
    const DeviceState& s = registry.currentState();
    InfoPanelView panel(view);

    panel.setDescription(e.name);
    panel.setAddress(e.address);

    // The label is stored on the registry before use, so later readers see the unit shown here.
    registry.unitLabel = engUnitText(s.engUnit);
    // Only flowCondition 1 reads as ACTUAL; every other value reads as STD.
    panel.setEngineeringUnit(registry.unitLabel, s.flowCondition == 1);
    panel.setFullScale(s.fullScale);

    panel.setTotalizerMode(s.totalizerEnabled != 0);
    panel.setTotalizerStart(text(s.totalizerStartFlow));
    registry.volumeUnitLabel = volumeUnitText(s.engUnit);
    panel.setTotalizerStop(s.totalizerStopVolume, registry.volumeUnitLabel);

    panel.setFlowAlarmMode(s.flowAlarmEnabled != 0);
    panel.setFlowAlarmHigh(s.flowAlarmHigh);
    panel.setFlowAlarmLow(s.flowAlarmLow);
    panel.setFlowAlarmDelay(s.flowAlarmDelay);

    showRelay(panel, 1, s.relay1Assignment);
    showRelay(panel, 2, s.relay2Assignment);

    if (const QString k = kFactorText(s); !k.isEmpty())
        panel.setKFactor(k);

    // Only commEnabled equal to 1 shows Enabled.
    panel.setCommunication(e.commEnabled == 1);
}

void DeviceInfo::load(bool shown)
{
    deviceInfoShown = shown;
    applyShown();
}

void DeviceInfo::toggleDeviceInfo()
{
    deviceInfoShown = !deviceInfoShown;
    applyShown();
}

void DeviceInfo::applyShown()
{
    view_.setChecked(ui::main_menu::deviceInfo, deviceInfoShown);
    InfoPanelView(view_).setShown(deviceInfoShown);
}

} // namespace nxf
