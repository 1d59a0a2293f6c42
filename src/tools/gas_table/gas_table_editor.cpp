/*
 * Reads the eleven texts with "mr,<location>" and keeps each reply twice: in read_ as the value
 * before, passed to each logged write, and in fields_ as the text the operator edits. save refuses
 * the whole set if any text fails writeTextProblem. Otherwise it writes the fields in order with
 * "MW,<location>,<text>" and stops at the first record failure, unconfirmed reply or stop. It then
 * tells the outcome and requests the close.
 */
#include "tools/gas_table/gas_table_editor.h"

#include "controls/gas_table_controls.h"
#include "tools/instrument_readings.h"

namespace nxf {

namespace {}

GasTableEditor::GasTableEditor(ToolSession& session, QObject* parent) : QObject(parent), session_(session)
{
    // Save stays hidden and disabled until a full load, so it cannot run on unread fields.
    view.setVisible(ui::gas_table::saveProgress, false);
    view.setEnabled(ui::gas_table::save, false);
}

bool GasTableEditor::load()
{
    const DeviceRegistry& registry = session_.registry();
    // The table number is held from 0, so 0 is shown as "#1".
    view.setText(ui::gas_table::window,
                 QStringLiteral("Edit Gas Table #%1   [1-10]").arg(registry.currentState().gasTable + 1));
    if (!session_.ensurePortOpen())
        return false;
    for (int i = 0; i < kFields; ++i) {
        const std::optional<QString> reply = session_.readForTable(
            QStringLiteral("mr,") + QString::number(locationOf(i)), QStringLiteral("Gas Table Reading"));
        // The first missing reply ends the reading: no box is filled, loaded_ stays false and Save
        // stays disabled.
        if (!reply)
            return false;
        read_[i] = fields_[i] = *reply;
    }
    for (int i = 0; i < kFields; ++i)
        view.setText(boxName(i), fields_[i]);
    session_.setSerialNumber(read_[0].trimmed());
    view.setEnabled(ui::gas_table::save, true);
    loaded_ = true;
    return true;
}

void GasTableEditor::setField(int field, const QString& text)
{
    if (field >= 0 && field < kFields)
        fields_[field] = text;
}

void GasTableEditor::save()
{
    if (!loaded_)
        return;
    for (int i = 0; i < kFields; ++i) {
        if (const std::optional<QString> problem = writeTextProblem(fields_[i])) {
            session_.warn(QStringLiteral("The text of location %1 cannot be written: %2.\r"
                                         "Nothing has been written. Correct it and Save again.")
                              .arg(locationOf(i))
                              .arg(*problem));
            return;
        }
    }
    // Save is re-enabled only if the port cannot be opened; every later path ends with the close.
    view.setEnabled(ui::gas_table::save, false);
    if (!session_.ensurePortOpen()) {
        view.setEnabled(ui::gas_table::save, true);
        return;
    }
    session_.forgetWritten();
    QString ending;
    for (int i = 0; i < kFields; ++i) {
        const QString location = QString::number(locationOf(i));
        const QString reply = session_.loggedWrite(QStringLiteral("MW,") + location + QLatin1Char(',') + fields_[i],
                                                   location, fields_[i], read_[i]);
        if (session_.recordFailed()) {
            ending = session_.recordFailureMessage(QStringLiteral("Gas Table Saving"));
            break;
        }
        // Any reply starting with "MW" counts as the confirmation.
        if (!reply.startsWith(QLatin1String("MW"))) {
            ending = session_.unconfirmedWrite(QStringLiteral("Communication Error! Gas Table Saving is terminated!\r"
                                                              "Check connection and try again!   ["),
                                               reply, location);
            break;
        }
        session_.noteWritten(location);
        // After field 0 the bar is shown and field 1 follows at once. Each later write is followed
        // by the pause, so ten pauses come after fields 1-10.
        if (i == 0) {
            view.setValue(ui::gas_table::saveProgress, 0);
            view.setVisible(ui::gas_table::saveProgress, true);
            continue;
        }
        view.setValue(ui::gas_table::saveProgress, i);
        // A stop in the pause after the last field is not reported, since nothing is left to
        // write. Otherwise the message names the next location, which was not written.
        if (!session_.pause(kPauseMs) && i + 1 < kFields) {
            ending = session_.stoppedBefore(QStringLiteral("Gas Table Saving is stopped!"),
                                            QString::number(locationOf(i + 1)));
            break;
        }
    }
    session_.tellOutcome(ending, QStringLiteral("Gas Table has been Saved. Click OK."));
    view.setVisible(ui::gas_table::saveProgress, false);
    emit closeRequested();
}

} // namespace nxf
