#pragma once
// linearization::window ("Gas Table Calibration."): ten rows, each an option button Option1_<r>,
// the flow in percent Text1_<r>, the counts Text2_<r> and the counts location Label4_<r>; the
// selected row's boxes are highlighted (light yellow, red text). The scroll bar
// linearization::countsScroll (4095 at the top, 120 at the bottom) moves the selected row's counts.
// Exit, or closing the dialog any other way, restores the instrument's engineering unit.

#include "tools/linearization/linearization.h"
#include "tools/tool_dialog.h"

#include <array>

class QLineEdit;

namespace nxf {

class LinearizationDialog : public ToolDialog {
    Q_OBJECT
public:
    LinearizationDialog(Linearization& table, ToolSession& session, QWidget* parent = nullptr);
    // Runs the set-up once the dialog is up.
    void run();

private:
    void highlight(int row);

    Linearization& table_;
    std::array<QLineEdit*, Linearization::kRows> flow_{};
    std::array<QLineEdit*, Linearization::kRows> counts_{};
};

} // namespace nxf
