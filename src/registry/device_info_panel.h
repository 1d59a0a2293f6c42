#pragma once
// The device information panel FrmInfo (caption "Info"): one label per line, each named by its
// objectName, with the temperature and pressure alarm lines in the frame fraTempPressure. The panel
// holds no logic; the window applies the texts and visibility that the logic sets by name.

class QGroupBox;
class QWidget;

namespace nxf {

// The object names of the panel's labels, top to bottom.
inline constexpr const char* kDeviceInfoLabels[] = {
    "lblDescrp", "lblAddr", "lblCommStatus", "lblValveMode", "lblFullScale", "lblEngUnit",
    "lblGas", "lblKfactor", "lblTotalizerMode", "lblTotStart", "lblTotStop", "lblAlarmMode",
    "lblAlarmHigh", "lblAlarmLow", "lblAlarmUpdate", "lblRelay1", "lblRelay2",
};
// Inside fraTempPressure.
inline constexpr const char* kTempPressureLabels[] = {
    "lblTAlarmMode", "Label7", "Label9", "lblPAlarmMode", "Label8", "Label10",
};

// Builds the panel, ready for the window to place.
QGroupBox* buildDeviceInfoPanel(QWidget* parent = nullptr);

} // namespace nxf
