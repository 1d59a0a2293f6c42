/*
 * Every tool command goes through readLine. It first waits out a reply still owed to an earlier
 * command, then sends the command to the current registry entry without opening the port, pausing
 * the monitor or waiting for a free link. loggedWrite wraps readLine for memory writes: it reads
 * the serial number once and checks before the first write that the audit log can be appended.
 * After each reply it appends a record, and after the first log failure it sends nothing more. A
 * stop request, wake and a pause's timer all emit changed, which ends or re-tests a running pause.
 */
#include "tools/tool_exchange.h"

#include "common/event_wait.h"
#include "common/wire_text.h"

#include <QTimer>
#include <cmath>

namespace nxf {

ToolSession::ToolSession(Exchanges& door, DeviceRegistry& registry, Prompts& prompts, Clock& clock, AuditLog& audit,
                         const QString& procedure, QObject* parent)
    : QObject(parent), door_(door), registry_(registry), prompts_(prompts), clock_(clock), audit_(audit),
      procedure_(procedure)
{}

// The only place the port is opened: options() passes openPort false to every exchange, so a
// procedure calls this before its first command.
bool ToolSession::ensurePortOpen() { return door_.openPort(); }

ExchangeOptions ToolSession::options(bool replyToStatus) const
{
    // LinkWait::Never because readLine does its own wait for a reply owed to another command.
    return {.linkWait = LinkWait::Never, .replyToStatus = replyToStatus, .openPort = false, .pauseMonitor = false};
}

DeviceCommand ToolSession::address(const QString& command) const { return {registry_.currentEntry().address, command}; }

QString ToolSession::toolExchange(const QString& command, bool replyToStatus)
{
    // No reply and an empty reply both come back as "".
    return readLine(command, replyToStatus).value_or(QString());
}

std::optional<QString> ToolSession::readLine(const QString& command, bool replyToStatus)
{
    // Both waits below run the event loop, where this session can be destroyed; each one is
    // followed by a check so that no member is used afterwards.
    const QPointer<ToolSession> alive(this);
    // The reply of a command still out (one sent without waiting, or another handler's) comes
    // first; it must not end this command's wait. The link may still count as free then: its
    // flag changes only once the command has left the port.
    if (door_.link().awaitingReply())
        door_.link().waitForReply();
    if (!alive)
        return std::nullopt;
    std::optional<QString> reply = door_.exchangeLine(address(command), options(replyToStatus));
    if (!alive)
        return std::nullopt;
    return reply;
}

void ToolSession::sendOnly(const QString& command)
{
    if (!door_.openPort())
        return;
    door_.send(address(command));
}

bool ToolSession::openBackDoor() { return toolExchange(backDoorOpenCommand) == kBackDoorOpened; }

void ToolSession::waitForLink() { door_.link().waitForLink(); }

bool ToolSession::ensureSerialNumber()
{
    if (serialNumber_)
        return true;
    // Asked once: an instrument that does not answer it is not asked again before every write.
    const std::optional<QString> serial = readLine(QStringLiteral("mr,1"));
    serialNumber_ = serial.value_or(QString()).trimmed();
    // Only the attempt that got no reply returns false; after it serialNumber_ holds "" and later
    // calls return true.
    return serial.has_value();
}

QString ToolSession::loggedWrite(const QString& command, const QString& location, const QString& written,
                                 const std::optional<QString>& before, bool replyToStatus)
{
    // Reset first, so every early return below reports the write as unanswered.
    lastWriteAnswered_ = false;
    // Once a record has failed, every later write returns "" without sending.
    if (recordFailure_)
        return {};
    const QPointer<ToolSession> alive(this);
    // Its result is ignored: when the serial number could not be read, the record carries an empty
    // one.
    ensureSerialNumber();
    if (!alive)
        return {};
    // A log that cannot even be opened is found before anything is sent.
    if (!auditChecked_) {
        if (!audit_.canAppend()) {
            // sent is false, so the message says the write of this location was not sent.
            recordFailure_ = RecordFailure{location, false, {}, audit_.lastError()};
            return {};
        }
        // canAppend is tested once per session; failures after that are caught by append.
        auditChecked_ = true;
    }
    // Counted before the exchange, so a write that got no reply still counts as one that may have
    // changed the instrument.
    ++writesSent_;
    const std::optional<QString> line = readLine(command, replyToStatus);
    if (!alive)
        return {};
    lastWriteAnswered_ = line.has_value();
    const QString reply = line.value_or(QString());
    const AuditRecord record{clock_.now(),
                             registry_.currentEntry().address,
                             serialNumber_.value_or(QString()),
                             procedure_,
                             location,
                             before,
                             written,
                             reply};
    // The write has already gone out here, so the failure keeps sent true with its reply, and
    // every later write is blocked.
    if (!audit_.append(record))
        recordFailure_ = RecordFailure{location, true, reply, audit_.lastError()};
    return reply;
}

QString ToolSession::recordFailureMessage(const QString& operation) const
{
    // Empty when no record failed.
    if (!recordFailure_)
        return {};
    const RecordFailure& f = *recordFailure_;
    // Example: a log that cannot be opened before the write of location 35 gives "the write of
    // location 35 (not sent)".
    const QString step =
        f.sent ? QStringLiteral("the record of the write of location %1 (the write was sent and answered [%2], "
                                "but it is not in the log)")
                     .arg(f.location, visibleText(f.reply))
               : QStringLiteral("the write of location %1 (not sent)").arg(f.location);
    return QStringLiteral("The calibration log could not be written: %1.\r%2 is stopped; nothing more is written "
                          "to the instrument.")
               .arg(f.reason, operation)
           + cutShortNote(step)
           + QStringLiteral("\r\rMake room on the disk or make %1 writable, then run it again.").arg(audit_.path());
}

QString ToolSession::cutShortNote(const QString& failedStep) const
{
    QString note = QStringLiteral("\r\rStopped at: ") + failedStep + QLatin1Char('.');
    if (written_.isEmpty())
        note += QStringLiteral("\rNothing was written to the instrument's memory.");
    else
        note += QStringLiteral("\rAlready written (kept by the instrument): location%1 %2.")
                    .arg(written_.size() == 1 ? QString() : QStringLiteral("s"), describeLocations(written_));
    return note;
}

QString ToolSession::unconfirmedWrite(const QString& head, const QString& reply, const QString& location) const
{
    return head + reply + QLatin1Char(']') + refusedWriteNote(reply)
           + cutShortNote(QStringLiteral("the write of location ") + location);
}

QString ToolSession::refusedWriteNote(const QString& reply) const
{
    // Only a reply equal to kBackDoorClosed gets the note.
    if (reply != kBackDoorClosed)
        return {};
    return QStringLiteral("\rThe instrument refused the write because its back door is closed: open it with %1 "
                          "(\"%2\"), then try again.")
        .arg(kBackDoorOpenMenuPath, visibleText(backDoorOpenCommand));
}

QString ToolSession::stoppedBefore(const QString& head, const QString& location) const
{
    return head + cutShortNote(QStringLiteral("the write of location ") + location);
}

std::optional<QString> ToolSession::readForTable(const QString& command, const QString& operation)
{
    const QPointer<ToolSession> alive(this);
    const std::optional<QString> reply = readLine(command);
    // A stop request ends the reading quietly, without the communication error, even when a reply
    // came.
    if (!alive || stop_)
        return std::nullopt;
    if (!reply)
        warn(QStringLiteral("Communication Error! %1 is terminated!\rCheck connection and try again!\r\r"
                            "No reply to \"%2\".")
                 .arg(operation, command));
    return reply;
}

// Example: with a time scale of 0.01, 2000 ms becomes 20; the result is rounded to the nearest
// millisecond.
int ToolSession::scaled(int ms) const { return int(std::lround(ms * timeScale_)); }

bool ToolSession::pause(int ms, QTimer* timer, const std::function<bool()>& endEarly)
{
    // Emitted before the stop test, so the signal fires for every pause, even one that returns at
    // once.
    emit paused(ms);
    if (stop_)
        return false;
    // When endEarly already holds, the pause returns true without starting a timer.
    if (endEarly && endEarly())
        return true;
    QTimer own;
    // A timer the caller gives is used in place of the local one, so it can be found by its name.
    QTimer* t = timer ? timer : &own;
    t->setSingleShot(true);
    // The timeout emits changed, the same signal requestStop and wake emit, and that signal wakes
    // waitUntil to test its condition again.
    const QMetaObject::Connection c = connect(t, &QTimer::timeout, this, &ToolSession::changed);
    t->start(scaled(ms));
    const QPointer<ToolSession> alive(this);
    const QPointer<QTimer> timerAlive(t);
    // Ends when the session or the timer is destroyed, a stop is requested, the timer has run out,
    // or endEarly holds.
    waitUntil(this, &ToolSession::changed,
              [&] { return !alive || stop_ || !timerAlive || !t->isActive() || (endEarly && endEarly()); });
    if (!alive)
        return false;
    // Stops a timer that is still running after an early end, and disconnects it so that a
    // caller's timer no longer emits changed.
    if (timerAlive) {
        t->stop();
        disconnect(c);
    }
    // True both for a full pause and for one ended by endEarly; false only when a stop was
    // requested or the session was destroyed.
    return !stop_;
}

void ToolSession::requestStop()
{
    stop_ = true;
    // Wakes a running pause so it ends now instead of when its timer runs out.
    emit changed();
}

void ToolSession::clearStop() { stop_ = false; }

void ToolSession::tell(const QString& text)
{
    prompts_.message(text, kTitle, PromptButtons::Ok, PromptIcon::Information);
}

void ToolSession::warn(const QString& text)
{
    prompts_.message(text, kTitle, PromptButtons::Ok, PromptIcon::Exclamation);
}

void ToolSession::tellOutcome(const QString& stop, const QString& success)
{
    // An empty stop text means the run succeeded.
    if (stop.isEmpty())
        tell(success);
    else
        warn(stop);
}

QString describeLocations(const QStringList& locations)
{
    QStringList parts;
    int i = 0;
    // A run grows while the next entry is one more than the last and is written exactly as
    // QString::number gives it. Example: {"1","2","4","5","6","8"} gives "1-2, 4-6, 8". Entries
    // that are not numbers stand alone.
    while (i < locations.size()) {
        bool ok = false;
        const int first = locations[i].toInt(&ok);
        int j = i;
        if (ok) {
            while (j + 1 < locations.size() && locations[j + 1].toInt() == locations[j].toInt() + 1
                   && locations[j + 1] == QString::number(locations[j].toInt() + 1))
                ++j;
        }
        parts << (j > i ? QStringLiteral("%1-%2").arg(first).arg(locations[j]) : locations[i]);
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace nxf
