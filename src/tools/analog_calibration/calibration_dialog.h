#pragma once
// analog_calibration::window ("ADC / DAC Calibration"): the tab strip analog_calibration::tabs with
// one frame tabPages_<i> per input or output (its Start button and result labels under "Counts"
// and "Value"), the interface options OptIntrf_0 "0 to 5 Vdc" and OptIntrf_1 "4 to 20 mA", the
// stable-reading frame analog_calibration::progressFrame with analog_calibration::progress, and
// Exit analog_calibration::exitTool.

#include "tools/analog_calibration/analog_calibration.h"
#include "tools/tool_dialog.h"

namespace nxf {

class CalibrationDialog : public ToolDialog {
    Q_OBJECT
public:
    CalibrationDialog(AnalogCalibration& calibration, ToolSession& session, QWidget* parent = nullptr);
    void run();

private:
    AnalogCalibration& calibration_;
};

} // namespace nxf
