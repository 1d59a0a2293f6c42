#pragma once
// The controls of the manual zero adjustment (objectName "frmZeroMan"): the zero counts as a box
// and a scroll bar, the live sensor counts, and the poll timer.
#include "common/control.h"

namespace nxf::ui::zero_adjust {

inline constexpr Control window{"frmZeroMan"};
inline constexpr Control zeroCounts{"Text1"};
inline constexpr Control zeroScroll{"VScroll1"};
inline constexpr Control sensorCounts{"Label1"};
inline constexpr Control save{"cmdSave"};
inline constexpr Control exitTool{"cmdExit"};
inline constexpr Control pollTimer{"Timer1"};

} // namespace nxf::ui::zero_adjust
