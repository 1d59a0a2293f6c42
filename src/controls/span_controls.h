#pragma once
// The controls of the span tool's two windows: the adjustment window (objectName "frmSetSpan")
// with the live reading, and the window shown while the gas table is saved ("frmProgressBar").
#include "common/control.h"

namespace nxf::ui::span {

// Adjustment
inline constexpr Control adjustWindow{"frmSetSpan"};
inline constexpr Control reading{"Label1"}; // instruction and live reading
inline constexpr Control save{"cmdSave"};
inline constexpr Control cancel{"Command1"};

// Saving
inline constexpr Control progressWindow{"frmProgressBar"};
inline constexpr Control progress{"ProgressBar1"};

} // namespace nxf::ui::span
