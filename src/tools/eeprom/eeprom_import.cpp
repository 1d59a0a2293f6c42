/*
 * Loads an EEPROM table file, compares it with the instrument and uploads it location by location.
 * openPath parses the file into table_ and clears the changes of any earlier comparison. compare
 * reads every imported location into present_ and lists the differences. upload writes each
 * location with an MW command through the session's logged write, passing present_'s value as the
 * value before wherever compare read it. setBusy enables Compare and Up Load only while a table is
 * loaded and no procedure runs.
 */
#include "tools/eeprom/eeprom_import.h"

#include "common/program_dir.h"
#include "common/regular_file.h"
#include "controls/eeprom_controls.h"
#include "tools/eeprom/eeprom_export.h"
#include "tools/step_progress.h"

#include <QDir>

namespace nxf {

namespace {

// Only spaces at the end are dropped, so "12  " and "12" compare as equal, while tabs and leading
// blanks still count.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

EepromImport::EepromImport(ToolSession& session, QObject* parent) : QObject(parent), session_(session)
{
    // Single-shot at kPauseMs; upload() hands it to session_.pause as the wait between writes.
    stepTimer.setObjectName(ui::eeprom::importStepTimer);
    stepTimer.setInterval(kPauseMs);
    stepTimer.setSingleShot(true);
    view.setText(ui::eeprom::importWindow, kCaption);
    // The table, the upload progress and the changes stay hidden until a file is opened, an upload
    // runs or a comparison finishes.
    view.setVisible(ui::eeprom::importTable, false);
    view.setVisible(ui::eeprom::importProgress, false);
    view.setVisible(ui::eeprom::importProgressText, false);
    view.setVisible(ui::eeprom::changesFrame, false);
    setBusy(false);
}

void EepromImport::setBusy(bool busy)
{
    view.setEnabled(ui::eeprom::openFile, !busy);
    view.setEnabled(ui::eeprom::compare, !busy && table_.has_value());
    view.setEnabled(ui::eeprom::upload, !busy && table_.has_value());
}

void EepromImport::openFile()
{
    const QString path =
        session_.prompts().openFileName(QStringLiteral("Open EEPROM Table File"), EepromExport::kFilter, programDir());
    if (!path.isEmpty())
        openPath(path);
}

bool EepromImport::openPath(const QString& path)
{
    // A table is 109 lines of about 40 bytes; 64 KiB leaves room for any padding a hand edit adds.
    const FileRead file = readRegularFile(path, 64 * 1024, QStringLiteral("an EEPROM table file"));
    // A missing file gets its own message with the path in native form; every other failure shows
    // file.problem.
    if (!file.ok()) {
        session_.prompts().error(file.outcome == FileRead::Outcome::Missing
                                     ? QStringLiteral("%1 does not exist.").arg(QDir::toNativeSeparators(path))
                                     : file.problem);
        return false;
    }
    const EepromFileRead read = readEepromFile(file.bytes);
    // A file that does not parse changes nothing: table_, present_ and the view keep what an
    // earlier file set.
    if (!read.table) {
        session_.warn(QStringLiteral("The file cannot be imported: line %1: %2.\r%3\r"
                                     "Nothing has been written to the instrument.")
                          .arg(read.line)
                          .arg(read.problem, path));
        return false;
    }
    table_ = read.table;
    // The caption names the file whose table is loaded (the one opened last).
    view.setText(ui::eeprom::importWindow, kCaption + QStringLiteral(" ...") + path.right(25));
    view.setVisible(ui::eeprom::importTable, true);
    view.setText(ui::eeprom::importTable, table_->display());
    // Changes listed for an earlier table no longer apply, so they are cleared and hidden.
    changes_.clear();
    view.setVisible(ui::eeprom::changesFrame, false);
    view.setText(ui::eeprom::changes, QString());
    setBusy(false);
    return true;
}

void EepromImport::compare()
{
    if (!table_ || !session_.ensurePortOpen())
        return;
    setBusy(true);
    // Collected locally, so a comparison that stops part way leaves present_ as the last complete
    // one set it.
    QHash<int, QString> present;
    for (int location : EepromTable::importedLocations()) {
        const std::optional<QString> reply = session_.readForTable(QStringLiteral("mr,") + QString::number(location),
                                                                   QStringLiteral("EEPROM Table Reading"));
        if (!reply) {
            if (!session_.stopRequested())
                setBusy(false);
            return;
        }
        present.insert(location, *reply);
    }
    present_ = present;
    // Location 1 holds the serial number, which the session keeps for the writes that follow.
    session_.setSerialNumber(present_.value(1).trimmed());
    changes_.clear();
    QStringList lines;
    for (int location : EepromTable::importedLocations()) {
        const QString before = withoutTrailingBlanks(present_.value(location));
        const QString after = withoutTrailingBlanks(table_->valueField(location));
        if (before != after) {
            changes_.append({location, before, after});
            // The location is right-justified to width 3. For example, location 5 going from "" to
            // "9" reads "  5:  "" → "9"".
            lines << QStringLiteral("%1:  \"%2\"  \u2192  \"%3\"").arg(location, 3).arg(before, after);
        }
    }
    const int total = int(EepromTable::importedLocations().size());
    lines.prepend(
        changes_.isEmpty()
            ? QStringLiteral("No location would change: the instrument holds the file's values.")
            : QStringLiteral("%1 of %2 locations would change (old \u2192 new):").arg(changes_.size()).arg(total));
    view.setText(ui::eeprom::changes, lines.join(QLatin1Char('\n')));
    view.setVisible(ui::eeprom::changesFrame, true);
    setBusy(false);
}

void EepromImport::upload()
{
    if (!table_) {
        session_.warn(QStringLiteral("Open an EEPROM table file first.\rNothing has been written to the instrument."));
        return;
    }
    if (!session_.ensurePortOpen())
        return;
    setBusy(true);
    session_.forgetWritten();
    const QList<int>& locations = EepromTable::importedLocations();
    StepProgress progress(session_.clock(), int(locations.size()), QStringLiteral("locations written"));
    view.setValue(ui::eeprom::importProgress, 0);
    view.setVisible(ui::eeprom::importProgress, true);
    view.setVisible(ui::eeprom::importProgressText, true);
    view.setText(ui::eeprom::importProgressText, progress.text());
    QString ending;
    for (int i = 0; i < locations.size(); ++i) {
        const QString location = QString::number(locations[i]);
        const QString value = table_->valueField(locations[i]);
        const QString command = QStringLiteral("MW,") + location + QLatin1Char(',') + value;
        // The value before is passed only for locations that compare read; otherwise it is
        // nothing, and the record leaves it empty.
        const std::optional<QString> before =
            present_.contains(locations[i]) ? std::optional<QString>(present_.value(locations[i])) : std::nullopt;
        const QString reply = session_.loggedWrite(command, location, value, before);
        // A record that could not be kept ends the upload before the reply is even checked.
        if (session_.recordFailed()) {
            ending = session_.recordFailureMessage(QStringLiteral("EEPROM Table Writing"));
            break;
        }
        // Only a reply starting with "MW" counts as confirmed; anything else ends the upload at
        // this location.
        if (!reply.startsWith(QLatin1String("MW"))) {
            ending =
                session_.unconfirmedWrite(QStringLiteral("Communication Error! EEPROM Table Writing is terminated!\r"
                                                         "Check connection and try again!   ["),
                                          reply, location);
            break;
        }
        // The location is noted as written only after its reply confirmed it.
        session_.noteWritten(location);
        progress.stepDone();
        view.setValue(ui::eeprom::importProgress, progress.done());
        view.setText(ui::eeprom::importProgressText, progress.text());
        // A false pause means a stop was requested. That ends the upload only when locations
        // remain; after the last one the upload has already finished.
        if (!session_.pause(kPauseMs, &stepTimer)) {
            if (i + 1 < locations.size()) {
                ending = session_.stoppedBefore(QStringLiteral("EEPROM Table Writing is stopped!"),
                                                QString::number(locations[i + 1]));
                break;
            }
        }
    }
    // ending stays empty when every location was written, and any failure or stop has set it.
    session_.tellOutcome(ending, QStringLiteral("EEPROM Table has been Saved. Click OK."));
    view.setVisible(ui::eeprom::importProgress, false);
    view.setVisible(ui::eeprom::importProgressText, false);
    // Emitted after every upload that got past the port check, whether it finished, failed or
    // stopped.
    emit closeRequested();
}

} // namespace nxf
