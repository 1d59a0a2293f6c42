#pragma once
// The controls of the single-device monitor panel (objectName "fraSD"): the device, its flow large
// with the unit, temperature and pressure, the totalizer, and one row per alarm with its switch.
#include "common/control.h"

namespace nxf::ui::single_monitor {

inline constexpr Control panel{"fraSD"};

// Device and readings
inline constexpr Control deviceNumber{"lblDNumber"};
inline constexpr Control deviceName{"lblDName"};
inline constexpr Control flowReading{"lblRead"};
inline constexpr Control flowUnit{"lblEU"};
inline constexpr Control tempPressFrame{"fraSDTempPress"}; // instruments with that option only
inline constexpr Control temperatureReading{"lblTemp"};
inline constexpr Control pressureReading{"lblPressure"};

// Totalizer
inline constexpr Control totalizerFrame{"fraTS"};
inline constexpr Control totalizerReading{"lblTO"};
inline constexpr Control totalizerOnOff{"cmdTcontr"};
inline constexpr Control totalizerReset{"cmdTReset"};

// Alarms: mode ("Enl'd:"/"Dis'd:"), state, on/off button
inline constexpr Control flowAlarmFrame{"fraDSA"};
inline constexpr Control flowAlarmMode{"Label6"};
inline constexpr Control flowAlarmState{"lblAH"};
inline constexpr Control flowAlarmOnOff{"cmdAContr"};
inline constexpr Control tempAlarmFrame{"fraTempAlarm"};
inline constexpr Control tempAlarmMode{"lblTAMode"};
inline constexpr Control tempAlarmState{"lblTAValue"};
inline constexpr Control tempAlarmOnOff{"cmdTAOnOff"};
inline constexpr Control pressAlarmFrame{"fraPressAlarm"};
inline constexpr Control pressAlarmMode{"lblPAMode"};
inline constexpr Control pressAlarmState{"lblPAValue"};
inline constexpr Control pressAlarmOnOff{"cmdPAOnOff"};

} // namespace nxf::ui::single_monitor
