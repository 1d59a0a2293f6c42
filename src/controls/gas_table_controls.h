#pragma once
// The controls of the gas table editor (objectName "frmEditGT"): one text box per field of the
// instrument's gas information, and the progress of saving it.
#include "common/control.h"

namespace nxf::ui::gas_table {

inline constexpr Control window{"frmEditGT"};
inline constexpr ControlGroup fields{"Text2", 11}; // serial number, gas identifier, full scale, ...
inline constexpr Control saveProgress{"ProgBar1"};
inline constexpr Control save{"cmdSave"};
inline constexpr Control cancel{"cmdCancel"};

} // namespace nxf::ui::gas_table
