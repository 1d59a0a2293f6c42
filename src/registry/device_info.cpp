#include "registry/device_info.h"

#include "common/number_text.h"
#include "common/view_state.h"
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "registry/unit_codes.h"

namespace nxf {

namespace {

QString enabledWord(qint16 flag) { return flag != 0 ? QStringLiteral("Enabled") : QStringLiteral("Disabled"); }

// The relay codes whose text this report rewrites; the temperature and pressure codes 5-8 keep
// the text of the relay read-back.
constexpr int kReportedRelayCodes = 5;

void showRelay(ViewState& view, const Control& label, const QString& prefix, qint16 code)
{
    if (code >= 0 && code < kReportedRelayCodes)
        view.setText(label, prefix + relayText(code));
}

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

void showDeviceInfo(DeviceRegistry& registry, ViewState& view)
{
    const DeviceEntry& e = registry.currentEntry();
    const DeviceState& s = registry.currentState();

    view.setText(ui::info_panel::description, QStringLiteral("Description            :   ") + e.name);
    view.setText(ui::info_panel::address, QStringLiteral("Address (Hex)      :   ") + e.address);

    registry.unitLabel = engUnitText(s.engUnit);
    view.setText(ui::info_panel::engineeringUnit,
                 QStringLiteral("Engineering Unit  :   ") + registry.unitLabel
                     + (s.flowCondition == 1 ? QStringLiteral(" ACTUAL") : QStringLiteral(" STD")));
    view.setText(ui::info_panel::fullScale,
                 QStringLiteral("Full Scale Range :   ") + text(s.fullScale) + QStringLiteral("  SLPM"));

    view.setText(ui::info_panel::totalizerMode,
                 QStringLiteral("Totalizer Mode     :   ") + enabledWord(s.totalizerEnabled));
    view.setText(ui::info_panel::totalizerStart,
                 QStringLiteral("    Start Flow (%)    :   ") + text(s.totalizerStartFlow));
    registry.volumeUnitLabel = volumeUnitText(s.engUnit);
    view.setText(ui::info_panel::totalizerStop,
                 QStringLiteral("    Stop Volume     :   ") + text(s.totalizerStopVolume) + registry.volumeUnitLabel);

    view.setText(ui::info_panel::flowAlarmMode,
                 QStringLiteral("Flow Alarm Mode :   ") + enabledWord(s.flowAlarmEnabled));
    view.setText(ui::info_panel::flowAlarmHigh, QStringLiteral("   High (%F.S.)      :   ") + text(s.flowAlarmHigh));
    view.setText(ui::info_panel::flowAlarmLow, QStringLiteral("    Low (% F.S.)      :   ") + text(s.flowAlarmLow));
    view.setText(ui::info_panel::flowAlarmDelay, QStringLiteral("    Action Delay      :   ")
                                                     + QString::number(s.flowAlarmDelay) + QStringLiteral(" Sec."));

    showRelay(view, ui::info_panel::relay1, QStringLiteral("Relay #1 Status   :   "), s.relay1Assignment);
    showRelay(view, ui::info_panel::relay2, QStringLiteral("Relay #2 Status   :   "), s.relay2Assignment);

    if (const QString k = kFactorText(s); !k.isEmpty())
        view.setText(ui::info_panel::kFactor, QStringLiteral("K Factor (N2)         :   ") + k);

    view.setText(ui::info_panel::commStatus,
                 QStringLiteral("Communication    :   ")
                     + (e.commEnabled == 1 ? QStringLiteral(" Enabled") : QStringLiteral(" Disabled")));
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
    view_.setVisible(ui::info_panel::window, deviceInfoShown);
}

} // namespace nxf
