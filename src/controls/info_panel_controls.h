#pragma once
// The controls of the device information panel (objectName "FrmInfo", caption "Info"): one line
// per setting of the current device, top to bottom, with the temperature and pressure alarm lines
// in a frame of their own.
#include "common/control.h"

namespace nxf::ui::info_panel {

inline constexpr Control window{"FrmInfo"};

// Device and its settings
inline constexpr Control description{"lblDescrp"}; // number and name
inline constexpr Control address{"lblAddr"};
inline constexpr Control commStatus{"lblCommStatus"};
inline constexpr Control valveMode{"lblValveMode"};
inline constexpr Control fullScale{"lblFullScale"};
inline constexpr Control engineeringUnit{"lblEngUnit"};
inline constexpr Control gasTable{"lblGas"};
inline constexpr Control kFactor{"lblKfactor"};

// Totalizer
inline constexpr Control totalizerMode{"lblTotalizerMode"};
inline constexpr Control totalizerStart{"lblTotStart"}; // start at flow
inline constexpr Control totalizerStop{"lblTotStop"};   // stop at volume

// Flow alarm and relays
inline constexpr Control flowAlarmMode{"lblAlarmMode"};
inline constexpr Control flowAlarmHigh{"lblAlarmHigh"};
inline constexpr Control flowAlarmLow{"lblAlarmLow"};
inline constexpr Control flowAlarmDelay{"lblAlarmUpdate"};
inline constexpr Control relay1{"lblRelay1"};
inline constexpr Control relay2{"lblRelay2"};

// Temperature and pressure alarms (instruments with that option only)
inline constexpr Control tempPressFrame{"fraTempPressure"};
inline constexpr Control tempAlarmMode{"lblTAlarmMode"};
inline constexpr Control tempAlarmHigh{"Label7"};
inline constexpr Control tempAlarmLow{"Label9"};
inline constexpr Control pressAlarmMode{"lblPAlarmMode"};
inline constexpr Control pressAlarmHigh{"Label8"};
inline constexpr Control pressAlarmLow{"Label10"};

} // namespace nxf::ui::info_panel
