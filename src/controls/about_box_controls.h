#pragma once
// The controls of the About box (objectName "frmAbout").
#include "common/control.h"

namespace nxf::ui::about_box {

inline constexpr Control window{"frmAbout"};
inline constexpr Control icon{"picIcon"};
inline constexpr Control title{"lblTitle"};
inline constexpr Control ok{"Command1"};

} // namespace nxf::ui::about_box
