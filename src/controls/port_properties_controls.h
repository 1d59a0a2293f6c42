#pragma once
// The controls of the "CommPort Properties" dialog (objectName "frmProperties"): a Properties page
// with the port, its path, interface, speed, framing, echo and flow control, and a Timing page with
// the sampling and recording intervals of the two monitors.
#include "common/control.h"

namespace nxf::ui::port_properties {

inline constexpr Control window{"frmProperties"};
inline constexpr Control tabs{"tabSettings"};
inline constexpr ControlGroup settingsPages{"fraSettings", 2}; // Properties, Timing
inline constexpr Control ok{"cmdOK"};
inline constexpr Control cancel{"cmdCancel"};

// Properties page
inline constexpr Control portName{"cboPort"}; // Com1 to Com16
inline constexpr Control devicePath{"cboPortPath"};
inline constexpr Control interfaceList{"cboInterface"}; // RS232, RS485
inline constexpr Control speedFrame{"fraSpeed"};
inline constexpr Control speed{"cboSpeed"};
inline constexpr Control connectionFrame{"fraConnection"};
inline constexpr Control dataBits{"cboDataBits"};
inline constexpr Control parity{"cboParity"};
inline constexpr Control stopBits{"cboStopBits"};
inline constexpr Control echoFrame{"fraEcho"};
inline constexpr ControlGroup echoOptions{"optEcho", 2}; // off, on
inline constexpr Control flowControlFrame{"fraFlow"};
inline constexpr ControlGroup flowControlOptions{"optFlow", 4}; // none, Xon/Xoff, RTS, Xon/RTS

// Timing page
inline constexpr Control singleSamplingInterval{"cboTSs"};
inline constexpr Control singleRecordingInterval{"cboTSr"};
inline constexpr Control multiSamplingInterval{"cboTMs"};
inline constexpr Control multiRecordingInterval{"cboTMr"};

} // namespace nxf::ui::port_properties
