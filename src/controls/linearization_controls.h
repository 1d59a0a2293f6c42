#pragma once
// The controls of the gas table linearization (objectName "frmCalibrateCL"): one row per point
// (100 % down to 10 %) with its option button, flow, counts and memory location, the scroll bar
// that sets the counts of the chosen row, and Exit. Row members are <base>_0 .. <base>_9.
#include "common/control.h"

namespace nxf::ui::linearization {

inline constexpr Control window{"frmCalibrateCL"};
inline constexpr ControlGroup pointOptions{"Option1", 10}; // the group of option buttons too
inline constexpr ControlGroup flows{"Text1", 10};          // flow in %F.S.
inline constexpr ControlGroup counts{"Text2", 10};
inline constexpr ControlGroup locations{"Label4", 10}; // memory location of the counts
inline constexpr Control countsScroll{"VScroll1"};
inline constexpr Control exitTool{"cmdExit"};

} // namespace nxf::ui::linearization
