#pragma once
// The one exchange path of the calibration and maintenance tools, shared by every tool dialog: the
// port check ensurePortOpen and toolExchange, which frames a command for the current instrument,
// sends it over the command link, shows it in main_window::lastTransmitted and waits for its reply.
// Unlike the menu commands a tool neither holds the monitors' sampling nor waits for a free link.
// It only waits, when the reply of another command is still awaited, for that reply first: a reply
// that belongs to another command must never be taken for the tool's (a read stored in a file, a
// write taken as confirmed).  A session also carries what every procedure needs besides the
// exchange: its pauses (which a stop request cuts short), the stop request of a dialog closed while
// its procedure runs, the locations written so far (for the message of a procedure cut short), and
// the audit log record of every memory write.

#include "commands/exchanges.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "registry/back_door.h"
#include "registry/device_table.h"
#include "tools/audit_log.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTimer;

namespace nxf {

class ToolSession : public QObject {
    Q_OBJECT
public:
    static inline const QString kTitle = kSystemMonitorTitle;
    static inline const QString kBackDoorOpened = QStringLiteral("BackDoorEnabled: Y");
    // An instrument's answer to a memory write while its back door is closed.
    static inline const QString kBackDoorClosed = QStringLiteral("Error#4");

    ToolSession(Exchanges& door, DeviceRegistry& registry, Prompts& prompts, Clock& clock, AuditLog& audit,
                const QString& procedure, QObject* parent = nullptr);

    // The back door's opening key (a setting of the program; the instruments' standard key unless
    // configured otherwise).
    QString backDoorOpenCommand = kDefaultBackDoorOpenCommand;

    // Opens the port when it is closed; a failure is reported by the port's own message. True when
    // the port is open: a procedure does not go on with a closed port, where nothing would be sent
    // and nothing could be confirmed.
    bool ensurePortOpen();

    // Sends `command` to the current instrument and waits for its reply: the reply, or "" when
    // none came. With `replyToStatus` the reply line is also shown in the "Status" panel.
    QString toolExchange(const QString& command, bool replyToStatus = false);
    // The same, telling an empty reply line from none at all (nothing).
    std::optional<QString> readLine(const QString& command, bool replyToStatus = false);
    // Sends without waiting for the reply.
    void sendOnly(const QString& command);
    // toolExchange with the back door's key; true when the instrument answered that it is open.
    bool openBackDoor();
    // Waits until no reply of another command is awaited.
    void waitForLink();

    // `command` for the current instrument.
    DeviceCommand address(const QString& command) const;

    // A memory write recorded in the audit log: toolExchange with `command` (the complete command,
    // "MW,35,0.000400"), then a record with the location, the value before (where the procedure
    // read it), the value written and the reply. Returns the reply.
    //
    // The record follows the reply, so that it holds what the instrument answered; a write counts
    // as done only once its record is on the disk. When the record cannot be written (or, before
    // the first write, the log cannot be opened at all) recordFailed() holds, and from then on this
    // session sends no memory write: loggedWrite returns "" without sending anything.
    QString loggedWrite(const QString& command, const QString& location, const QString& written,
                        const std::optional<QString>& before = std::nullopt, bool replyToStatus = false);
    bool recordFailed() const { return recordFailure_.has_value(); }
    // The message of a procedure stopped because its record could not be written: the system's
    // reason, `operation` ("EEPROM Table Writing") stopped, the write left without a record, what
    // was written before it and what the operator can do.
    QString recordFailureMessage(const QString& operation) const;
    // Whether the last logged write got a reply line at all (an empty one included).
    bool lastWriteAnswered() const { return lastWriteAnswered_; }
    // How many logged writes went out, answered or not: whether the instrument may hold other
    // settings than before the session.
    int writesSent() const { return writesSent_; }
    // The serial number for the records, when the procedure has read it (memory location 1);
    // otherwise it is read once before the first record (left empty when no reply came).
    void setSerialNumber(const QString& serial) { serialNumber_ = serial; }

    // Confirmed writes, in order, for the message of a procedure cut short.
    void noteWritten(const QString& location) { written_ << location; }
    const QStringList& writtenLocations() const { return written_; }
    void forgetWritten() { written_.clear(); }
    // What a procedure cut short adds to its message: the step that failed and what was written.
    QString cutShortNote(const QString& failedStep) const;
    // The message of a write the instrument did not confirm: `head` (which ends where the reply
    // goes), the reply, "]", refusedWriteNote(reply) and the note naming the write of `location`.
    QString unconfirmedWrite(const QString& head, const QString& reply, const QString& location) const;
    // What the message of a failed write adds when the instrument answered it kBackDoorClosed: a
    // line saying so and how the operator opens the back door. Empty for any other reply.
    QString refusedWriteNote(const QString& reply) const;
    // The message of a procedure stopped (its dialog closed) before the write of `location`.
    QString stoppedBefore(const QString& head, const QString& location) const;

    // Reads one value for a table the tool shows or saves: the reply, or nothing when the reading
    // has to end: a stop was requested, or no reply came (then reported as the communication error
    // of `operation`, "EEPROM Table Reading", naming the command).
    std::optional<QString> readForTable(const QString& command, const QString& operation);

    // Sleeps in the event loop for `ms` milliseconds (scaled by the time scale), or less when a
    // stop is requested or `endEarly` holds (re-tested on wake()). `timer`, when given, is the
    // dialog's named one-shot timer that paces it. False when a stop was requested.
    bool pause(int ms, QTimer* timer = nullptr, const std::function<bool()>& endEarly = {});
    // Makes a running pause test its condition again.
    void wake() { emit changed(); }
    // Tests shorten every pause by this factor (1 in the program).
    void setTimeScale(double scale) { timeScale_ = scale; }
    int scaled(int ms) const;

    // A dialog closed while its procedure runs asks it to stop at the next step.
    void requestStop();
    void clearStop();
    bool stopRequested() const { return stop_; }

    CommandLink& link() { return door_.link(); }
    Exchanges& door() { return door_; }
    DeviceRegistry& registry() { return registry_; }
    Prompts& prompts() { return prompts_; }
    Clock& clock() { return clock_; }

    // An information message titled "System Monitor".
    void tell(const QString& text);
    // The same with the warning icon: a failure, a refusal, or a procedure stopped part-way.
    void warn(const QString& text);
    // How a run of writes ended: `success`, or with the warning icon what stopped it (`stop`).
    void tellOutcome(const QString& stop, const QString& success);

signals:
    void paused(int ms);
    // A stop was requested, or a pause's timer ran out.
    void changed();

private:
    ExchangeOptions options(bool replyToStatus) const;
    bool ensureSerialNumber();

    Exchanges& door_;
    DeviceRegistry& registry_;
    Prompts& prompts_;
    Clock& clock_;
    AuditLog& audit_;
    QString procedure_;
    std::optional<QString> serialNumber_;
    QStringList written_;
    bool stop_ = false;
    bool auditChecked_ = false;
    struct RecordFailure {
        QString location;
        bool sent = false; // the write went out; its reply is `reply`
        QString reply;
        QString reason;
    };
    std::optional<RecordFailure> recordFailure_;
    bool lastWriteAnswered_ = false;
    int writesSent_ = 0;
    double timeScale_ = 1.0;
};

// A list of memory locations written, with runs shown as ranges: "1-2, 4-6, 8, 100-134".
QString describeLocations(const QStringList& locations);

} // namespace nxf
