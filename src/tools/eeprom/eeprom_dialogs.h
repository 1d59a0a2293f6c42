#pragma once
// The two EEPROM dialogs: eeprom::exportWindow ("Export  EEPROM to File") shows the table read from
// the instrument and saves it; eeprom::importWindow ("Import EEPROM") opens a file, shows its
// table, compares it with the instrument and uploads it. Both show the table in the read-only text
// box (eeprom::exportTable, eeprom::importTable) inside the frame "Table Values"; while the export
// reads, its box follows the row read last.

#include "tools/eeprom/eeprom_export.h"
#include "tools/eeprom/eeprom_import.h"
#include "tools/tool_dialog.h"

namespace nxf {

class EepromExportDialog : public ToolDialog {
    Q_OBJECT
public:
    EepromExportDialog(EepromExport& logic, ToolSession& session, QWidget* parent = nullptr);
    // Reads the table once the dialog is up.
    void run();

private:
    EepromExport& logic_;
    bool reading_ = false;
};

class EepromImportDialog : public ToolDialog {
    Q_OBJECT
public:
    EepromImportDialog(EepromImport& logic, ToolSession& session, QWidget* parent = nullptr);
    void run();

protected:
    // The dialog opens small and grows once a file's table (and then the changes) show: it stays
    // on its screen rather than reach past the bottom or the right edge of a small one.
    void resizeEvent(QResizeEvent* event) override;

private:
    EepromImport& logic_;
};

} // namespace nxf
