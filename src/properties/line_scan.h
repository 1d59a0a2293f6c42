#pragma once
// Device > Scan Line... as logic: finds the instruments on the line and adds those the operator
// ticks to the device table. On an RS-485 line every address 01-FF is asked for its serial number
// (kPresenceQuery) with a reply time-out made for the line speed; the global address 00 is never
// asked, since every instrument hears it and none answers. Point to point the one instrument is
// asked without an address, and its own address is read from its memory. Every instrument that
// answered is then read for its model, gas name, engineering unit and full scale with the line's
// normal time-out; one that stops answering is listed with what was read.
//
// What the line sends back is data: it is shown with control characters by their codes, a name
// made from it is cut and cleaned to what setup.dat can keep, and none of it is ever sent.
// QtCore only: the dialog shows the ViewState given here and the rows of finds(), and hands the
// operator's ticks, Add and Cancel in.

#include "commands/command_runner.h"
#include "common/clock.h"
#include "common/program_dir.h"
#include "common/view_state.h"
#include "properties/device_properties.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace nxf {

// The question every address is asked: the serial number, memory location 1. A memory read needs
// no back door and changes nothing in the instrument.
inline constexpr char kPresenceQuery[] = "mr,1";
// The most characters a text in an instrument's memory holds.
inline constexpr int kLongestMemoryText = 30;
// Between the last byte of a command and the first byte of its reply: the instrument's own
// turnaround, a USB adapter's receive latency (16 ms on common chips) and the system's scheduling.
inline constexpr int kScanTurnaroundMs = 50;

// The reply time-out of the scan's pass over the addresses for a port set to `portSettings`
// ("9600,N,8,1"): the presence query and the longest reply it can get, at the line's bits per
// character, plus kScanTurnaroundMs. The count starts when the command is handed to the port,
// before its bytes have left, so they count too. Never longer than the link's normal time-out,
// which is also what an unreadable settings string gets.
int scanReplyTimeoutMs(const QString& portSettings);

// A device name made of text read from an instrument: control characters by their codes, double
// quotes as single ones, at most kMaxNameLength characters, blanks simplified; the new-device name
// when nothing is left. setup.dat keeps it as it is (storableTextProblem finds nothing).
QString deviceNameFrom(const QString& lineText);

// One instrument that answered, as read. Texts are what the instrument sent, trimmed; an error
// reply or no reply leaves a text empty.
struct ScanFind {
    enum class Reading {
        Pending,          // its details are still to be read
        Complete,         // every detail was read
        StoppedAnswering, // a detail query went unanswered; the rest was not asked
        NotRead,          // the scan was cancelled or the port closed before its details
    };

    QString address; // upper case; point to point the one its memory holds, or a free one
    QString serialNumber;
    QString model;
    QString gasName;
    QString unit; // as the dialog shows it ("L/min")
    QString fullScale;
    Reading reading = Reading::Pending;
    bool inTable = false; // the address is already in the device table: it cannot be added
    bool ticked = false;

    // "NXF-M10 Nitrogen": the model and the gas name.
    QString description() const;
    // "already in the table", "stopped answering", ...; empty for a complete row that can be added.
    QString note() const;
    bool operator==(const ScanFind&) const = default;
};

class LineScan : public QObject {
    Q_OBJECT
public:
    // The progress bar's range is 0 to this.
    static constexpr int kProgressSteps = 1000;
    static constexpr int kLastAddress = 0xFF;

    // The scan's progress goes to `view` (the dialog's); time left is measured on `clock`.
    LineScan(CommandRunner& runner, ViewState& view, Clock& clock, const QString& directory = programDir(),
             QObject* parent = nullptr);

    // The whole scan; returns when it is over, was cancelled or the port closed. The link's reply
    // time-out and its time-out messages are as before afterwards, however the scan ended.
    void run();
    // Stops a running scan between two queries.
    void cancel();
    bool running() const { return running_; }
    // The scan ran to its end or was stopped; its finds are listed.
    bool finished() const { return finished_; }

    // Who answered, in address order.
    const std::vector<ScanFind>& finds() const { return finds_; }
    // Ticks or unticks a row; false (nothing changes) for a row already in the table or while the
    // scan runs.
    bool setTicked(int row, bool ticked);

    // Adds every ticked instrument to the device table and saves setup.dat: the next free position,
    // the next free number, its address, a name from its description, enabled for communication.
    // False when nothing was added and the dialog stays open: nothing ticked, no room, the file
    // could not be written (the table is then as before), or setup.dat changed on disk and the
    // operator went back. mainListChange() says what the main window's list must change.
    bool add();
    // What the main window's device list must change after the dialog, however it closed (a
    // reload of a changed setup.dat re-reads the whole list).
    const MainListChange& mainListChange() const { return change_; }

    // The reply time-out of the pass over the addresses; tests shorten it. 0: from the port's
    // settings (scanReplyTimeoutMs).
    void setPassTimeout(int ms) { passTimeoutMs_ = ms; }

signals:
    void findsChanged();
    void runningChanged(bool running);

private:
    // True when the scan must stop before `next` (cancelled, or the port closed), which the outcome
    // then names.
    bool stopsBefore(const QString& next);
    std::optional<QString> ask(const QString& address, const QString& command);
    void listFind(const QString& address, const QString& serialReply);
    // Each returns false when this object went away during an exchange.
    bool askEveryAddress();
    bool askPointToPoint();
    bool readDetails();
    void showProgress(const QString& asking);
    void showOutcome();
    void showButtons();
    void markTableAddresses();
    int totalSteps() const;

    CommandRunner& runner_;
    DeviceRegistry& registry_;
    ViewState& view_;
    Clock& clock_;
    QString directory_;
    std::vector<ScanFind> finds_;
    MainListChange change_;
    bool running_ = false;
    bool finished_ = false;
    bool cancelRequested_ = false;
    QString stoppedAt_; // what the scan would have asked next when it was stopped
    int passTimeoutMs_ = 0;
    int done_ = 0;
    qint64 startedMs_ = 0;
};

} // namespace nxf
