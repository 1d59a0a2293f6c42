/*
 * Runs the gas table calibration over the session. load opens the port and the back door, enables
 * updates and sets units to %F.S., then reads every row's counts and flow fraction; rows become
 * selectable only after the whole read. Selecting a row enables its boxes and, when its counts
 * fit, the scroll bar, whose moves are written through live_. Typed counts and flows are checked
 * before they are written. Every write is logged with the held value as the value before, and that
 * value changes only when the write is confirmed. exit restores the unit before closing.
 */
#include "tools/linearization/linearization.h"

#include "commands/unit_commands.h"
#include "common/number_text.h"
#include "controls/linearization_controls.h"
#include "registry/unit_codes.h"
#include "tools/instrument_readings.h"

namespace nxf {

namespace {

const QString kCheck = QStringLiteral("Check connection and try again!   [");

// A flow percentage as typed: digits with at most one decimal point, 0 to 100.
std::optional<double> typedPercent(const QString& text)
{
    // Refused before conversion: empty text, a lone point, two points, more than 12 characters, or
    // any character but ASCII digits and the point. So "1e2" and "-5" never reach value(), while
    // "150" is refused after it.
    if (text.isEmpty() || text == QLatin1String(".") || text.count(u'.') > 1 || text.size() > 12)
        return std::nullopt;
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.')
            return std::nullopt;
    const double percent = value(text);
    if (percent < 0 || percent > 100)
        return std::nullopt;
    return percent;
}

} // namespace

Linearization::Linearization(ToolSession& session, QObject* parent)
    : QObject(parent), session_(session), live_([this](int v) { writeCounts(selectedRow_, QString::number(v)); })
{
    view.setText(ui::linearization::window, QStringLiteral("Gas Table Calibration."));
    // Every row starts disabled; only the location labels, which are the counts locations, are
    // filled.
    for (int r = 0; r < kRows; ++r) {
        view.setText(ui::linearization::locations[r], QString::number(countsLocation(r)));
        view.setEnabled(ui::linearization::pointOptions[r], false);
        view.setEnabled(ui::linearization::flows[r], false);
        view.setEnabled(ui::linearization::counts[r], false);
    }
    view.setValue(ui::linearization::countsScroll, scroll_);
    view.setEnabled(ui::linearization::countsScroll, false);
}

void Linearization::load()
{
    setupFailures_ = 0;
    if (!session_.ensurePortOpen() || !session_.openBackDoor())
        return;
    QString reply = session_.toolExchange(QStringLiteral("WRITE,4,N"));
    // This failure is warned about and counted, but it does not stop the load.
    if (reply != QLatin1String("DisableUpdate: N")) {
        session_.warn(QStringLiteral("Communication Error! Can Not Enable Update!\rController may be locked![") + reply
                      + QLatin1Char(']'));
        ++setupFailures_;
    }
    if (session_.stopRequested())
        return;
    reply = session_.toolExchange(QStringLiteral("u,%"));
    if (reply != QLatin1String("U%")) {
        session_.warn(QStringLiteral("Communication Error! Can not Set E.U. in to %F.S.!\r") + kCheck + reply
                      + QLatin1Char(']'));
        // The load stops here only when both setup commands failed, that is when setupFailures_
        // reaches 2.
        if (++setupFailures_ > 1)
            return;
    }
    // tableRead_ is set only after every row is read, so a partial read leaves all rows
    // unselectable.
    if (session_.stopRequested() || !readTable())
        return;
    tableRead_ = true;
    showRows();
}

bool Linearization::readTable()
{
    // A reply that is no number is as unusable as none: shown as 0 it would be written back as such.
    const auto read = [this](int location) -> std::optional<double> {
        const QString reply = session_.toolExchange(QStringLiteral("mr,") + QString::number(location));
        // A stop gives nothing without a warning; a reply with no leading number is warned about
        // and also gives nothing.
        if (session_.stopRequested())
            return std::nullopt;
        const std::optional<double> number = leadingNumber(reply);
        if (!number)
            session_.warn(QStringLiteral("Communication Error! Gas Table Calibration is terminated!\r") + kCheck + reply
                          + QLatin1Char(']'));
        return number;
    };
    for (int r = 0; r < kRows; ++r) {
        const std::optional<double> counts = read(countsLocation(r));
        // A number outside qint16 also ends the read.
        const std::optional<qint16> fitted = counts ? fitInt16(*counts) : std::nullopt;
        if (!fitted)
            return false;
        gasTableCounts_[r] = *fitted;
    }
    // All counts are read before any fraction.
    for (int r = 0; r < kRows; ++r) {
        const std::optional<double> fraction = read(fractionLocation(r));
        if (!fraction)
            return false;
        gasTableFractions_[r] = *fraction;
    }
    return true;
}

void Linearization::showRows()
{
    for (int r = 0; r < kRows; ++r) {
        // Fractions are shown as percent, the fraction times 100.
        view.setText(ui::linearization::flows[r], fixed(gasTableFractions_[r] * 100.0, 1));
        view.setText(ui::linearization::counts[r], QString::number(gasTableCounts_[r]));
        view.setEnabled(ui::linearization::pointOptions[r], true);
    }
}

void Linearization::selectRow(int row)
{
    if (!tableRead_ || row < 0 || row >= kRows)
        return;
    selectedRow_ = row;
    for (int r = 0; r < kRows; ++r) {
        view.setChecked(ui::linearization::pointOptions[r], r == row);
        view.setEnabled(ui::linearization::flows[r], r == row);
        view.setEnabled(ui::linearization::counts[r], r == row);
    }
    emit rowSelected(row);
    // Counts the scroll bar cannot show are edited by typing only.
    const int counts = gasTableCounts_[row];
    // When a row's counts are outside the scroll bar's range, the bar is left disabled and
    // unmoved.
    const bool fits = counts >= kMinCounts && counts <= kMaxCounts;
    view.setEnabled(ui::linearization::countsScroll, fits);
    if (fits)
        scrollTo(counts);
}

void Linearization::scrollTo(int value)
{
    if (value == scroll_)
        return;
    view.setValue(ui::linearization::countsScroll, value);
    // scrollChanged is called here directly, so the counts box, scroll_ and the live write follow
    // moves made by selectRow and countsEntered.
    scrollChanged(value);
}

void Linearization::scrollChanged(int value)
{
    // Nothing happens before a row is selected, or when the value is the one already held.
    if (value == scroll_ || selectedRow_ < 0)
        return;
    scroll_ = value;
    view.setText(ui::linearization::counts[selectedRow_], QString::number(value));
    live_.request(value);
}

void Linearization::updateFailed(const QString& reply)
{
    session_.warn(QStringLiteral("Communication Error! EEPROM is not Updated!\r") + kCheck + reply + QLatin1Char(']')
                  + session_.refusedWriteNote(reply));
}

bool Linearization::writeCounts(int row, const QString& text)
{
    const QString location = QString::number(countsLocation(row));
    const QString reply = session_.loggedWrite(QStringLiteral("mw,") + location + QLatin1Char(',') + text, location,
                                               text, QString::number(gasTableCounts_[row]));
    if (stoppedByRecordFailure())
        return false;
    // Counts need the exact echo "MW,<location>,<text>", while flows accept any reply starting
    // with "MW".
    if (reply != QStringLiteral("MW,") + location + QLatin1Char(',') + text) {
        updateFailed(reply);
        return false;
    }
    // The held counts change only after the echo; the text has passed typedCounts or comes from
    // the scroll bar's number.
    gasTableCounts_[row] = qint16(text.toInt());
    return true;
}

void Linearization::countsEntered(int row, const QString& text)
{
    if (row != selectedRow_)
        return;
    if (!typedCounts(text, kMinCounts, kMaxCounts)) {
        session_.warn(QStringLiteral("Counts must be a whole number from %1 to %2! [%3]\r Nothing has been sent.")
                          .arg(kMinCounts)
                          .arg(kMaxCounts)
                          .arg(text));
        return;
    }
    if (!writeCounts(row, text))
        return;
    // Typed counts are within the bar's range, so the bar is enabled and moved to them, even when
    // the row's old counts did not fit.
    view.setEnabled(ui::linearization::countsScroll, true);
    scrollTo(text.toInt());
}

void Linearization::flowEntered(int row, const QString& typed)
{
    if (row != selectedRow_)
        return;
    const std::optional<double> percent = typedPercent(typed);
    if (!percent) {
        session_.warn(
            QStringLiteral("Flow must be a number from 0 to 100 %F.S.! [%1]\r Nothing has been sent.").arg(typed));
        return;
    }
    const QString location = QString::number(fractionLocation(row));
    const QString fraction = fmt_0_000(*percent / 100.0);
    const QString reply = session_.loggedWrite(QStringLiteral("mw,") + location + QLatin1Char(',') + fraction, location,
                                               fraction, text(gasTableFractions_[row]));
    if (stoppedByRecordFailure())
        return;
    if (!reply.startsWith(QLatin1String("MW"))) {
        updateFailed(reply);
        return;
    }
    // The held fraction is taken back from the text sent, so it matches what was written.
    gasTableFractions_[row] = value(fraction);
}

bool Linearization::stoppedByRecordFailure()
{
    if (!session_.recordFailed())
        return false;
    // Disabling the rows and the warning happen once; later calls only return true.
    if (tableRead_) {
        tableRead_ = false;
        for (int r = 0; r < kRows; ++r) {
            view.setEnabled(ui::linearization::pointOptions[r], false);
            view.setEnabled(ui::linearization::flows[r], false);
            view.setEnabled(ui::linearization::counts[r], false);
        }
        view.setEnabled(ui::linearization::countsScroll, false);
        session_.warn(session_.recordFailureMessage(QStringLiteral("Gas Table Calibration")));
    }
    return true;
}

void Linearization::keyRefused(QChar key) { session_.warn(numericKeyRefusal(key)); }

QString Linearization::unitCommand(const DeviceEntry& entry, const DeviceState& state)
{
    // A user-defined unit sends its definition; any other unit sends its reply text.
    if (state.engUnit == UnitCommands::kUserUnit)
        return QStringLiteral("U,UD,") + UnitCommands::userUnitDefinition(entry);
    return QStringLiteral("U,") + engUnitReplyText(state.engUnit);
}

void Linearization::restoreUnit()
{
    const DeviceRegistry& registry = session_.registry();
    const QString reply = session_.toolExchange(unitCommand(registry.currentEntry(), registry.currentState()));
    // Any reply starting with "U" is taken as the unit restored.
    if (!reply.startsWith(u'U'))
        session_.warn(QStringLiteral("Communication Error! Can not Restore E.U.!\r") + kCheck + reply
                      + QLatin1Char(']'));
}

void Linearization::exit()
{
    // A failed restore only warns, and the close still follows.
    restoreUnit();
    emit closeRequested();
}

} // namespace nxf
