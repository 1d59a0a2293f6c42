#pragma once
// The controls of the two EEPROM windows: Export (objectName "frmExportE") reads the instrument's
// table and saves it to a file; Import ("frmImportE") opens a file, compares it with the
// instrument and uploads the changes.
#include "common/control.h"

namespace nxf::ui::eeprom {

// Export
inline constexpr Control exportWindow{"frmExportE"};
inline constexpr Control exportTableFrame{"fraTable"};
inline constexpr Control exportTable{"Text1"};          // the table as read
inline constexpr Control exportProgress{"lblProgress"}; // locations read and the time left
inline constexpr Control exportSave{"cmdSave"};
inline constexpr Control exportCancel{"cmdCancel"};

// Import
inline constexpr Control importWindow{"frmImportE"};
inline constexpr Control importTableFrame{"fraTable"};
inline constexpr Control importTable{"Text1"}; // the table from the file
inline constexpr Control changesFrame{"fraChanges"};
inline constexpr Control changes{"txtChanges"};
inline constexpr Control importProgress{"ProgBar1"};
inline constexpr Control importProgressText{"lblProgress"}; // locations written and the time left
inline constexpr Control openFile{"cmdOpen"};
inline constexpr Control compare{"cmdCompare"};
inline constexpr Control upload{"cmdUpload"};
inline constexpr Control importCancel{"cmdCancel"};
inline constexpr Control importStepTimer{"Timer1"}; // paces the upload

} // namespace nxf::ui::eeprom
