#pragma once
// The controls of Device > Scan Line... (objectName "frmScanLine"): the progress of the scan, the
// instruments that answered, one row and tick box each, and the two buttons.
#include "common/control.h"

namespace nxf::ui::scan_line {

inline constexpr Control window{"frmScanLine"};
inline constexpr Control asking{"lblScanAsking"}; // the address being asked, then the outcome
inline constexpr Control progress{"prgScan"};
inline constexpr Control timeLeft{"lblScanTimeLeft"};
inline constexpr Control found{"tblScanFound"};
inline constexpr Control add{"cmdScanAdd"};
inline constexpr Control cancel{"cmdScanCancel"}; // stops a running scan, then closes

} // namespace nxf::ui::scan_line
