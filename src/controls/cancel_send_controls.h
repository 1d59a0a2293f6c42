#pragma once
// The controls of the window that lets the operator stop a text file being sent (objectName
// "frmCancelSend", caption "Monitor").
#include "common/control.h"

namespace nxf::ui::cancel_send {

inline constexpr Control window{"frmCancelSend"};
inline constexpr Control message{"Label1"};
inline constexpr Control cancel{"Command1"};

} // namespace nxf::ui::cancel_send
