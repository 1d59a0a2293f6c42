#pragma once
// frmZeroMan ("Zero Adjustment (Manual)"): the zero counts Text1 beside the scroll bar VScroll1
// (4095 at the top, 2047 in the middle, 0 at the bottom), the polled sensor counts Label1, Save
// and Exit. Closing the dialog any other way is Exit.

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
