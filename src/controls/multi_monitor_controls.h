#pragma once
// The controls of the multiple-device monitor: a panel of four slots (objectName "fraMulti") and
// one of eight ("fraMulti8"), each slot a frame with number, name, flow and unit (temperature and
// pressure in the four-slot view only), the buttons that shift the slots along the line, and the
// views in the monitor area beside the panels: the trend chart and the bus-health table.
#include "common/control.h"

namespace nxf::ui::multi_monitor {

// Four-slot view: members 0-3
inline constexpr Control fourSlotPanel{"fraMulti"};
inline constexpr ControlGroup fourSlots{"fraMD", 4};
inline constexpr ControlGroup fourSlotNumbers{"lblMDNum", 4};
inline constexpr ControlGroup fourSlotNames{"lblMDName", 4};
inline constexpr ControlGroup fourSlotFlows{"lblMDRe", 4};
inline constexpr ControlGroup fourSlotUnits{"lblMDEU", 4};
inline constexpr ControlGroup fourSlotTemperatures{"lblMDTemp", 4};
inline constexpr ControlGroup fourSlotPressures{"lblMDPress", 4};

// Eight-slot view: members 0-7
inline constexpr Control eightSlotPanel{"fraMulti8"};
inline constexpr ControlGroup eightSlots{"fraMD8", 8};
inline constexpr ControlGroup eightSlotNumbers{"lblMD8Num", 8};
inline constexpr ControlGroup eightSlotNames{"lblMD8Name", 8};
inline constexpr ControlGroup eightSlotFlows{"lblMD8RE", 8};
inline constexpr ControlGroup eightSlotUnits{"lblMD8EU", 8};

// Shifting the slots
inline constexpr Control shiftLeft{"cmdLeftSh"};
inline constexpr Control shiftRight{"cmdRightSh"};

// Views beside the panels (the chart also follows the single-device monitor)
inline constexpr Control trendChart{"chtTrend"};
inline constexpr Control busHealthTable{"tblBusHealth"};

} // namespace nxf::ui::multi_monitor
