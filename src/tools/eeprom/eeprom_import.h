#pragma once
// Import EEPROM (eeprom::importWindow): opens an ".epr" file and writes its table into the current
// instrument, location by location (1-72 except 3 and 7, then 100-134), each write confirmed by
// the instrument before the next, 250 ms apart (stepTimer). While it writes, the progress bar and
// the text above it (eeprom::importProgressText) show how many locations are written of how many
// and the time left.
//
// The whole file is checked when it is opened, before anything can be written: a file refused
// there (its line and the reason are named) writes nothing. Upload cannot run before a file is
// opened. Compare reads the instrument's present values of the locations an upload writes and
// lists those that would change, old and new, before the operator decides; the values read are
// what the audit log records as the values before.

#include "common/view_state.h"
#include "tools/eeprom/eeprom_table.h"
#include "tools/tool_exchange.h"

#include <QHash>
#include <QObject>
#include <QTimer>

namespace nxf {

struct EepromChange {
    int location;
    QString before; // the instrument's value
    QString after;  // the file's value, trailing blanks dropped
};

class EepromImport : public QObject {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Import EEPROM");
    static constexpr int kPauseMs = 250;

    explicit EepromImport(ToolSession& session, QObject* parent = nullptr);

    // eeprom::importWindow, eeprom::importTable, eeprom::importProgress,
    // eeprom::importProgressText, eeprom::openFile, eeprom::compare, eeprom::upload,
    // eeprom::importCancel, eeprom::changesFrame, eeprom::changes.
    ViewState view;
    // The one-shot pause between writes.
    QTimer stepTimer;

    // Asks for a file and reads it.
    void openFile();
    // Reads the file at `path`; true when its table was taken. A refused file changes nothing.
    bool openPath(const QString& path);
    // Reads the instrument's present values and lists what an upload would change.
    void compare();
    // Writes the table into the instrument; the dialog closes when it ends (or fails).
    void upload();

    bool fileOpened() const { return table_.has_value(); }
    const QList<EepromChange>& changes() const { return changes_; }

signals:
    void closeRequested();

private:
    void setBusy(bool busy);

    ToolSession& session_;
    std::optional<EepromTable> table_;
    QHash<int, QString> present_; // location -> the instrument's value read by compare
    QList<EepromChange> changes_;
};

} // namespace nxf
