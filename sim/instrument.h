#pragma once
// One simulated mass-flow instrument: its settings and memory, its readings, totalizer,
// maintenance timer, alarms, relays, back door and auto zero, and the answer it gives to each
// command line (the command without address prefix and without the CR).

#include "sim/memory.h"
#include "sim/sensors.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace nxf::sim {

struct InstrumentOptions {
    QString address = QStringLiteral("00"); // two hex digits; "00" for a point-to-point unit
    bool tempPressure = true;               // temperature/pressure option installed
    bool noise = true;                      // readings carry a little noise
    quint32 seed = 1;
    ProcessConditions process;
    bool zeroFails = false; // auto zero ends with "Error#6"
    bool backDoorOpen = false;
};

// Milliseconds on a clock that never jumps; the totalizer and timers run on it.
using MsClock = std::function<qint64()>;

// Error replies.
inline constexpr const char* kErrUnknown = "Error#1";    // unknown command
inline constexpr const char* kErrArgument = "Error#2";   // missing or invalid argument
inline constexpr const char* kErrNoOption = "Error#3";   // temperature/pressure option missing
inline constexpr const char* kErrDoorClosed = "Error#4"; // needs the back door open
inline constexpr const char* kErrReadOnly = "Error#5";   // memory location cannot be written
inline constexpr const char* kErrZeroFailed = "Error#6"; // auto zero failed

class Instrument {
public:
    explicit Instrument(const InstrumentOptions& options = {}, MsClock clock = {});
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // The reply payload to one command; nothing for an empty line.
    std::optional<QByteArray> handle(const QByteArray& command);

    const QString& address() const { return options_.address; }
    const Memory& memory() const { return memory_; }
    bool backDoorOpen() const { return backDoorOpen_; }

    // What goes through the meter, as an operator at the bench would change it.
    const ProcessConditions& process() const { return sensors_.process(); }
    void setProcess(const ProcessConditions& process) { sensors_.setProcess(process); }

    struct Command {
        QString text;       // the whole command as received
        QStringList fields; // split at commas, blanks trimmed
        QString field(int i) const { return i < fields.size() ? fields[i] : QString(); }
        QString lower(int i) const { return field(i).toLower(); }
        // The raw text after the n-th comma; empty when there are fewer commas.
        QString after(int commas) const;
    };

private:
    using Handler = QString (Instrument::*)(const Command&);
    static const QHash<QString, Handler>& handlers();

    void advance();
    bool hasOption() const { return options_.tempPressure; }
    QString setCell(int location, const QString& value, const QString& ack);

    // Readings.
    QString readFlow(const Command&);
    QString readTemperature(const Command&);
    QString readPressure(const Command&);
    QString readFullScale(const Command&);
    // Settings.
    QString totalizer(const Command&);
    QString maintenanceTimer(const Command&);
    QString flowAlarm(const Command&);
    QString tempAlarm(const Command&);
    QString pressAlarm(const Command&);
    QString relay(const Command&);
    QString unit(const Command&);
    QString kFactor(const Command&);
    QString gasTable(const Command&);
    QString flowCondition(const Command&);
    // Service.
    QString autoZero(const Command&);
    QString backDoor(const Command&);
    QString memoryRead(const Command&);
    QString memoryWrite(const Command&);
    QString converterRead(const Command&);
    QString converterWrite(const Command&);

    struct AlarmCells {
        const char* prefix;
        int enabled;
        int low;
        int high;
        int delay; // -1: the alarm has no action delay
    };
    QString limitAlarm(const Command& c, const AlarmCells& cells, QChar state);
    QString alarmState(int enabledCell, QChar condition, qint64 since, int delayCell) const;
    QChar limitCondition(double value, int lowCell, int highCell) const;
    QString userUnitDefinition() const;
    QString kFactorStatus() const;

    InstrumentOptions options_;
    MsClock clock_;
    Memory memory_;
    Sensors sensors_;

    qint64 startMs_ = 0;
    qint64 lastAdvanceMs_ = 0;
    double totalStdLitres_ = 0.0;
    double maintenanceHoursAtReset_ = 1234.5;
    qint64 maintenanceResetMs_ = 0;
    QChar flowAlarmCondition_ = u'N';
    qint64 flowAlarmSinceMs_ = 0;

    bool backDoorOpen_ = false;
    bool outputUpdateDisabled_ = false;
    int dacCounts_[4] = {0, 0, 0, 0};
    double outputPfs_[2] = {0.0, 0.0};

    int zeroStatusRequests_ = -1; // -1: no auto zero running
    QString lastZeroResult_ = QStringLiteral("ZD");
};

// A numeric argument: an empty text counts as 0, a text must start with a number.
std::optional<double> numberArgument(const QString& text);

} // namespace nxf::sim
