#pragma once
// Export EEPROM to File (eeprom::exportWindow): reads the current instrument's table (locations
// 0-72 and 100-134) and saves it as an ".epr" file. The file is written atomically: an interrupted
// or failed save leaves any earlier file as it was.  A location that gets no reply at all ends the
// reading with a communication error and nothing can be saved: a file with a hole where a value
// should be would import blanks over that value. (An empty reply line is a value like any other.)
// The table fills row by row as the locations are read, with how many are read and the time left
// beside the buttons (eeprom::exportProgress).

#include "common/view_state.h"
#include "tools/eeprom/eeprom_table.h"
#include "tools/tool_exchange.h"

#include <QObject>

namespace nxf {

class EepromExport : public QObject {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Export  EEPROM to File");
    static inline const QString kFilter = QStringLiteral("EEPROM Files (*.epr);;All Files (*)");

    explicit EepromExport(ToolSession& session, QObject* parent = nullptr);

    // eeprom::exportWindow, eeprom::exportTable (the table), eeprom::exportProgress,
    // eeprom::exportSave, eeprom::exportCancel.
    ViewState view;

    // Reads the table and shows it. False when it stopped (no reply, a stop request, no port);
    // Save stays disabled then.
    bool load();
    // Asks for the file and saves it; on success the dialog closes.
    void save();

    const EepromTable& table() const { return table_; }
    // The file name offered: the instrument's serial number (location 1), made safe as a file name.
    QString proposedPath() const;

signals:
    void closeRequested();

private:
    ToolSession& session_;
    EepromTable table_;
    bool loaded_ = false;
};

// Text made safe as one file name: path separators, control characters and characters that
// file systems refuse become "_", and a leading dot is dropped.
QString safeFileName(const QString& text);

} // namespace nxf
