#pragma once

#include "controls/info_panel_controls.h"
// The device information panel info_panel::window (caption "Info"): one label per line, each named
// by its objectName, with the temperature and pressure alarm lines in the frame
// info_panel::tempPressFrame. The panel holds no logic; the window applies the texts and visibility
// that the logic sets by name.

class QGroupBox;
class QWidget;

namespace nxf {

// The object names of the panel's labels, top to bottom.
inline constexpr Control kDeviceInfoLabels[] = {
    ui::info_panel::description,    ui::info_panel::address,       ui::info_panel::commStatus,
    ui::info_panel::valveMode,      ui::info_panel::fullScale,     ui::info_panel::engineeringUnit,
    ui::info_panel::gasTable,       ui::info_panel::kFactor,       ui::info_panel::totalizerMode,
    ui::info_panel::totalizerStart, ui::info_panel::totalizerStop, ui::info_panel::flowAlarmMode,
    ui::info_panel::flowAlarmHigh,  ui::info_panel::flowAlarmLow,  ui::info_panel::flowAlarmDelay,
    ui::info_panel::relay1,         ui::info_panel::relay2,
};
// Inside info_panel::tempPressFrame.
inline constexpr Control kTempPressureLabels[] = {
    ui::info_panel::tempAlarmMode,  ui::info_panel::tempAlarmHigh,  ui::info_panel::tempAlarmLow,
    ui::info_panel::pressAlarmMode, ui::info_panel::pressAlarmHigh, ui::info_panel::pressAlarmLow,
};

// Builds the panel, ready for the window to place.
QGroupBox* buildDeviceInfoPanel(QWidget* parent = nullptr);

} // namespace nxf
