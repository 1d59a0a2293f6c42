#pragma once
// The buttons of the main window's toolbar (objectName "tbrToolBar"), left to right; most repeat a
// menu item, under the keys the toolbar has always had.
#include "common/control.h"

namespace nxf::ui::toolbar {

inline constexpr Control bar{"tbrToolBar"};
inline constexpr Control openCommLog{"OpenLogFile"};
inline constexpr Control closeCommLog{"CloseLogFile"};
inline constexpr Control openAutoLog{"ALogO"};
inline constexpr Control closeAutoLog{"ALogC"};
inline constexpr Control monitorSingle{"StartAS"};
inline constexpr Control monitorMultiple{"StartAM"}; // RS-485 only
inline constexpr Control synchronize{"DialPhoneNumber"};
inline constexpr Control hangUp{"HangUpPhone"}; // has no action of its own
inline constexpr Control portProperties{"Properties"};
inline constexpr Control deviceInfo{"TransmitTextFile"}; // shows the information panel
inline constexpr Control startRecording{"RStart"};
inline constexpr Control stopRecording{"RStop"};

} // namespace nxf::ui::toolbar
