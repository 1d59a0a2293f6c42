#pragma once
// gas_table::window ("Edit Gas Table #n   [1-10]"): the eleven texts of the gas table's description, each
// a text box Text2_<i> with its label, its memory location and its unit; Save and Cancel, and the
// progress bar gas_table::saveProgress shown while saving.

#include "tools/gas_table/gas_table_editor.h"
#include "tools/tool_dialog.h"

namespace nxf {

class GasTableDialog : public ToolDialog {
    Q_OBJECT
public:
    GasTableDialog(GasTableEditor& editor, ToolSession& session, QWidget* parent = nullptr);
    // Reads the fields once the dialog is up.
    void run();

private:
    GasTableEditor& editor_;
};

} // namespace nxf
