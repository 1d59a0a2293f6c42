#pragma once
// zero_adjust::window ("Zero Adjustment (Manual)"): the zero counts zero_adjust::zeroCounts beside
// the scroll bar zero_adjust::zeroScroll (4095 at the top, 2047 in the middle, 0 at the bottom),
// the polled sensor counts zero_adjust::sensorCounts, Save and Exit. Closing the dialog any other
// way is Exit.

#include "tools/tool_dialog.h"
#include "tools/zero_adjust/zero_adjust.h"

namespace nxf {

class ZeroDialog : public ToolDialog {
    Q_OBJECT
public:
    ZeroDialog(ZeroAdjust& zero, ToolSession& session, QWidget* parent = nullptr);
    // Reads the present zero once the dialog is up, then polls.
    void run();

private:
    ZeroAdjust& zero_;
};

} // namespace nxf
