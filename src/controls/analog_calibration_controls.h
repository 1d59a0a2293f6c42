#pragma once
// The controls of the ADC/DAC calibration (objectName "frmCalibrateAD"): one tab per converter
// (temperature and pressure inputs, flow, temperature and pressure outputs), each with its span and
// offset results and a Start button; the output interface choice; the progress of a stable wait.
#include "common/control.h"

namespace nxf::ui::analog_calibration {

inline constexpr Control window{"frmCalibrateAD"};
inline constexpr Control tabs{"TabStripADC"};
inline constexpr ControlGroup tabPages{"fraInterf", 5}; // in tab order

// Temperature input (ADC1)
inline constexpr Control tempInputSpan{"lblAdcSpan"};
inline constexpr Control tempInputOffset{"lblAdcOffset"};
inline constexpr Control tempInputStart{"cmdAdcStart"};
// Pressure input (ADC3)
inline constexpr Control pressInputSpan{"lblADC3Span"};
inline constexpr Control pressInputOffset{"lblADC3Offs"};
inline constexpr Control pressInputStart{"cmdPresStart"};
// Flow output (DAC1)
inline constexpr Control flowOutputSpan{"lblDacSpan"};
inline constexpr Control flowOutputOffset{"lblDacOffset"};
inline constexpr Control flowOutputStart{"cmdDacStart"};
// Temperature output (DAC2)
inline constexpr Control tempOutputSpan{"lblDAC2Span"};
inline constexpr Control tempOutputOffset{"lblDAC2Offset"};
inline constexpr Control tempOutputStart{"cmdToutStart"};
// Pressure output (DAC3)
inline constexpr Control pressOutputSpan{"lblDAC3Span"};
inline constexpr Control pressOutputOffset{"lblDAC3Offset"};
inline constexpr Control pressOutputStart{"cmdPoutStart"};

// Output interface and progress
inline constexpr ControlGroup interfaceOptions{"OptIntrf", 2}; // 0 to 5 Vdc, 4 to 20 mA; the group too
inline constexpr Control progressFrame{"FraProgBar"};
inline constexpr Control progress{"ProgressBarADC"};
inline constexpr Control exitTool{"cmdCalExit"};

} // namespace nxf::ui::analog_calibration
