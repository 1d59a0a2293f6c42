#pragma once
// The controls of the window shown while an automatic zero is in progress (objectName
// "frmAutoZeroIP").
#include "common/control.h"

namespace nxf::ui::auto_zero {

inline constexpr Control window{"frmAutoZeroIP"};
inline constexpr Control message{"Label1"};
inline constexpr Control ok{"CmdOK"};

} // namespace nxf::ui::auto_zero
