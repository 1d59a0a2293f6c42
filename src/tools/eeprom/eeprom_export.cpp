/*
 * Reads the instrument's exported EEPROM locations one by one into an EepromTable, showing the
 * table and the step progress as it goes, then saves the table to a file the user picks. Save is
 * enabled, and loaded_ set, only after every location has answered. save() refuses a table holding
 * a character the file cannot carry and asks before replacing an existing file. It then writes
 * through QSaveFile and emits closeRequested only on success.
 */
#include "tools/eeprom/eeprom_export.h"

#include "common/program_dir.h"
#include "controls/eeprom_controls.h"
#include "tools/step_progress.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace nxf {

EepromExport::EepromExport(ToolSession& session, QObject* parent) : QObject(parent), session_(session)
{
    view.setText(ui::eeprom::exportWindow, kCaption);
    // Save stays disabled until load() has read every location.
    view.setEnabled(ui::eeprom::exportSave, false);
}

bool EepromExport::load()
{
    if (!session_.ensurePortOpen())
        return false;
    const QList<int>& locations = EepromTable::exportedLocations();
    StepProgress progress(session_.clock(), int(locations.size()), QStringLiteral("locations read"));
    view.setText(ui::eeprom::exportProgress, progress.text());
    for (int location : locations) {
        const std::optional<QString> reply = session_.readForTable(QStringLiteral("mr,") + QString::number(location),
                                                                   QStringLiteral("EEPROM Table Reading"));
        // No reply ends the reading here, leaving Save disabled and loaded_ false.
        if (!reply)
            return false;
        table_.setReply(location, *reply);
        progress.stepDone();
        // The entry index of the location just read, plus one, is passed to display, so the shown
        // table grows to take in that row.
        view.setText(ui::eeprom::exportTable, table_.display(*EepromTable::entryOf(location) + 1));
        view.setText(ui::eeprom::exportProgress, progress.text());
    }
    view.setEnabled(ui::eeprom::exportSave, true);
    loaded_ = true;
    return true;
}

QString safeFileName(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool bad = u < 32 || u == 127 || QStringLiteral("/\\:*?\"<>|").contains(c);
        out += bad ? QLatin1Char('_') : c;
    }
    // Leading dots are stripped after the replacement, so "..a/b" becomes "a_b" and a name made
    // only of dots becomes empty.
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    return out;
}

QString EepromExport::proposedPath() const
{
    // For example, a serial number field of " AB/12 " gives "AB_12.epr" in the program directory.
    return QDir(programDir()).filePath(safeFileName(table_.valueField(1).trimmed()) + QStringLiteral(".epr"));
}

void EepromExport::save()
{
    if (!loaded_)
        return;
    if (const std::optional<EepromTable::Uncarriable> bad = table_.uncarriable()) {
        // Saved anyway, the file would be refused by the import, or restore another value.
        const bool gasInfo = bad->location >= 100 && bad->location <= 109;
        const ushort code = bad->character.unicode();
        session_.warn(QStringLiteral("Location %1 holds a character the EEPROM file cannot carry (<%2>).\r"
                                     "Correct it with %3, then export again.\rNothing has been saved.")
                          .arg(bad->location)
                          .arg(QString::number(code, 16).rightJustified(code > 255 ? 4 : 2, QLatin1Char('0')).toUpper())
                          .arg(gasInfo ? QStringLiteral("Tools > Edit Gas Info")
                                       : QStringLiteral("Query > Memory > Write (with the back door open)")));
        return;
    }
    Prompts& prompts = session_.prompts();
    QString path;
    // Repeats until the user cancels (an empty path returns), picks a path that does not exist, or
    // confirms the replacement. Declining the replacement asks for a name again.
    for (;;) {
        path = prompts.saveFileName(QStringLiteral("Save EEPROM Table to the File"), kFilter, proposedPath());
        if (path.isEmpty())
            return;
        if (!QFileInfo::exists(path))
            break;
        if (prompts.message(QStringLiteral("Replace existing file - ") + path + QLatin1Char('?'), {},
                            PromptButtons::OkCancel, PromptIcon::Question)
            == PromptButton::Ok)
            break;
    }
    QSaveFile file(path);
    const QByteArray bytes = table_.fileBytes();
    // A failed open, a short write or a failed commit all report errorString. An uncommitted
    // QSaveFile leaves any existing file at the path untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        prompts.error(file.errorString());
        return;
    }
    session_.tell(QStringLiteral("EEPROM Table has been Saved. Click OK."));
    // Reached only after the commit succeeded.
    emit closeRequested();
}

} // namespace nxf
