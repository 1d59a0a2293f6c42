#pragma once
// The controls of the main window (objectName "frmTerminal") outside its menus and toolbar: the
// current-device frame, the command frame, the terminal box, the two status bars with their
// panels, the connection pictures, and the timers that pace its work.
#include "common/control.h"

namespace nxf::ui::main_window {

inline constexpr Control window{"frmTerminal"};
inline constexpr Control centralArea{"centralWidget"};
inline constexpr Control serialPort{"MSComm1"}; // the port object the window talks through

// Current device and last command
inline constexpr Control currentDeviceFrame{"fraCD"};
inline constexpr Control currentDeviceList{"cboCurUnit"};
inline constexpr Control currentDeviceIdentity{"lblCurDevice"}; // the current device's address and name
inline constexpr Control commandMonitorFrame{"fraSendR"};       // "Commands:", shown by Command Monitor
inline constexpr Control lastTransmitted{"lblTr"};
inline constexpr Control lastReceived{"lblRs"};

// Terminal and monitoring area
inline constexpr Control terminalBox{"txtTerm"};
inline constexpr Control monitorArea{"fraMonitorArea"}; // holds the monitor panels and the chart

// Connection pictures
inline constexpr Control connectionFrame{"fraConnection"};
inline constexpr Control connectedImage{"imgConnected"};
inline constexpr Control notConnectedImage{"imgNotConnected"};

// Device status bar and its panels
inline constexpr Control deviceStatusBarHolder{"sbrStatus1Holder"}; // the tool bar area it sits in
inline constexpr Control deviceStatusBar{"sbrStatus1"};
inline constexpr Control interfacePanel{"Interface"};
inline constexpr Control portPanel{"Comport"};
inline constexpr Control addressPanel{"Address"};
inline constexpr Control devicePanel{"Device"};
inline constexpr Control tempPressPanel{"Total"}; // "Temp/Press: YES|NO"
inline constexpr Control fullScalePanel{"FSF"};

// Port status bar and its panels
inline constexpr Control portStatusBar{"sbrStatus"};
inline constexpr Control statusPanel{"Status"};
inline constexpr Control settingsPanel{"Settings"}; // the port's speed and framing
inline constexpr Control connectTimePanel{"ConnectTime"};

// Timers
inline constexpr Control connectTimeTimer{"Timer1"}; // ticks the connect-time clock
inline constexpr Control statusClearTimer{"Timer2"}; // clears the status panel
inline constexpr Control replyTimeoutTimer{"Timer3"};
inline constexpr Control samplingTimer{"Timer4"}; // single-device monitoring
inline constexpr Control recordingTimer{"Timer5"};
inline constexpr Control deferredRefreshTimer{"Timer8"};
inline constexpr Control multiSamplingTimer{"TimerM"}; // multiple-device monitoring

} // namespace nxf::ui::main_window
