/*
 * Finds the instruments on the serial line and adds the ones the operator ticks to the device
 * table. run first asks for a serial number, either at every address from 1 to kLastAddress on
 * RS-485 wiring or once point to point, listing each answer as a ScanFind; it then reads each
 * find's model, gas name, unit and full scale in the order of kDetails. LinkHold keeps a shorter
 * reply time-out and quiet time-out reporting in force only while the scan runs, and stopsBefore
 * ends the scan early on Cancel or a closed port, noting the step it stopped before for the
 * outcome line. Progress and time left come from the count of exchanges done. add writes the
 * ticked finds into free positions and saves the setup file, putting the registry back when saving
 * fails; change_ collects what the main window must list.
 */
#include "properties/line_scan.h"

#include "common/reading_text.h"
#include "common/wire_text.h"
#include "controls/scan_line_controls.h"
#include "port/settings_string.h"
#include "registry/setup_file.h"
#include "registry/unit_codes.h"
#include "transport/link_status.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace nxf {

namespace {

// Point to point the instrument's address is read from memory location 0.
constexpr char kAddressQuery[] = "mr,0";

// What is read of every instrument that answered, in order, and how its reply is taken.
struct Detail {
    // The command sent to each find, with its address on RS-485 and without one point to point.
    const char* command;
    // The ScanFind text the converted reply goes into.
    QString ScanFind::*field;
    // Turns the raw reply into the shown text, empty when the reply is of no use.
    QString (*take)(const QString& reply);
    const char* what; // for the progress line
};

// Replies starting "Error#" are the instrument's error answers.
bool isErrorReply(const QString& reply) { return reply.startsWith(QLatin1String("Error#")); }

// A text from the instrument's memory, or nothing when the reply is an error or longer than any.
QString memoryText(const QString& reply)
{
    // Trimmed before the checks, so surrounding spaces neither hide an error prefix nor count
    // toward the length.
    const QString text = reply.trimmed();
    return isErrorReply(text) || text.size() > kLongestMemoryText ? QString() : text;
}

// "u,s" answers "U" and the unit text; a unit the program knows is shown as it shows it elsewhere.
QString unitText(const QString& reply)
{
    // A reply not starting with U gives an empty unit.
    if (!reply.startsWith(u'U'))
        return {};
    const QString unit = reply.mid(1).trimmed();
    // A unit code the program knows is shown by its own name; other text passes the memory-text
    // rules.
    if (const std::optional<qint16> code = engUnitFromReplyText(unit))
        return engUnitText(*code);
    return memoryText(unit);
}

// Kept only when numberReading can parse it, since add later reads it back as the device's full
// scale.
QString fullScaleText(const QString& reply) { return numberReading(reply) ? reply.trimmed() : QString(); }

// The order matters: readDetails marks a row complete only after the last entry, and a row stops
// at its first unanswered one.
const Detail kDetails[] = {
    {"mr,7", &ScanFind::model, memoryText, "model"},
    {"mr,100", &ScanFind::gasName, memoryText, "gas name"},
    {"u,s", &ScanFind::unit, unitText, "unit"},
    {"e", &ScanFind::fullScale, fullScaleText, "full scale"},
};
constexpr int kDetailCount = int(std::size(kDetails));

// Two upper-case hex digits: 10 gives "0A", 255 gives "FF".
QString hexAddress(int address) { return QStringLiteral("%1").arg(address, 2, 16, QLatin1Char('0')).toUpper(); }

// "0:25"
QString minutesAndSeconds(qint64 ms)
{
    // Rounds up to whole seconds and treats negative times as 0; 25001 ms gives "0:26", 61000 ms
    // gives "1:01".
    const qint64 seconds = (std::max<qint64>(ms, 0) + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString instruments(int n) { return n == 1 ? QStringLiteral("1 instrument") : QStringLiteral("%1 instruments").arg(n); }

// The lowest whole number from 1 up that no device has, as the properties dialog's Add asks for.
QString nextFreeNumber(const DeviceRegistry& registry)
{
    // Numbers 1, 2 and 4 in use, for example, give "3".
    for (int n = 1;; ++n)
        if (!registry.numberInUse(QString::number(n)))
            return QString::number(n);
}

// What the scan changes on the link, put back however the scan ends: the reply time-out (the
// pass over the addresses shortens it) and the time-out messages (silence is an answer here, and
// the table names who stopped answering).
class LinkHold {
public:
    // Holds QPointers so that a link or status object destroyed during the scan is skipped rather
    // than used.
    explicit LinkHold(Exchanges& door)
        : link_(&door.link()), status_(&door.status()), timeoutMs_(door.link().replyTimeout())
    {
        status_->setTimeoutsReportedElsewhere(true);
    }
    // Runs on every exit from run's block, the early returns included.
    ~LinkHold()
    {
        restoreTimeout();
        if (status_) {
            status_->setTimeoutsReportedElsewhere(false);
            // The time-outs of silent addresses are expected here, so the error count they raised
            // is cleared.
            status_->resetErrorCount();
        }
    }
    LinkHold(const LinkHold&) = delete;
    LinkHold& operator=(const LinkHold&) = delete;

    // std::min never lets the scan lengthen the time-out beyond the one in force at the start.
    void shortenTimeout(int ms)
    {
        if (link_)
            link_->setReplyTimeout(std::min(ms, timeoutMs_));
    }
    void restoreTimeout()
    {
        if (link_)
            link_->setReplyTimeout(timeoutMs_);
    }

private:
    QPointer<CommandLink> link_;
    QPointer<LinkStatus> status_;
    int timeoutMs_;
};

} // namespace

// For 8N1 each character costs 10 bits, so at 9600 baud the line time is ceil((commandBytes +
// replyBytes) * 10 * 1000 / 9600) ms; unreadable or non-positive settings give the normal
// time-out.
int scanReplyTimeoutMs(const QString& portSettings)
{
    constexpr int normal = CommandLink::kReplyTimeoutMs;
    const std::optional<SettingsParts> parts = splitSettings(portSettings);
    if (!parts)
        return normal;
    bool speedOk = false;
    bool dataOk = false;
    bool stopOk = false;
    const double speed = parts->speed.toDouble(&speedOk);
    const double dataBits = parts->dataBits.toDouble(&dataOk);
    const double stopBits = parts->stopBits.toDouble(&stopOk);
    // The !(x > 0) form also rejects a NaN.
    if (!speedOk || !dataOk || !stopOk || !(speed > 0) || !(dataBits > 0) || !(stopBits > 0))
        return normal;
    // Any parity letter but N, in either case, adds a parity bit.
    const bool parity = parts->parityLetter.compare(QLatin1String("N"), Qt::CaseInsensitive) != 0;
    // A start bit, the data bits, a parity bit unless there is none, the stop bits: 10 for 8N1.
    const double bitsPerCharacter = 1 + dataBits + (parity ? 1 : 0) + stopBits;
    // "!0A," + query + CR out; "!0A," + the longest memory text + CR LF back.
    const int commandBytes = 4 + int(std::strlen(kPresenceQuery)) + 1;
    const int replyBytes = 4 + kLongestMemoryText + 2;
    const double lineMs = std::ceil((commandBytes + replyBytes) * bitsPerCharacter * 1000.0 / speed);
    // Capped at the normal time-out, so the pass never waits longer than other exchanges.
    return int(std::min<double>(lineMs + kScanTurnaroundMs, normal));
}

QString deviceNameFrom(const QString& lineText)
{
    QString name = visibleText(lineText);
    // setup.dat keeps the name between double quotes, in 8-bit text.
    name.replace(u'"', u'\'');
    // Characters beyond the 8-bit range become '?'.
    for (QChar& c : name)
        if (c.unicode() > 255)
            c = u'?';
    // Collapses runs of white space, cuts to kMaxNameLength, and trims again because the cut can
    // end in a space.
    name = name.simplified().left(kMaxNameLength).trimmed();
    // An empty result takes the default name of a new entry.
    return name.isEmpty() ? DeviceEntry::newDevice({}, {}).name : name;
}

// Trimmed, so a find with no gas name shows its model alone.
QString ScanFind::description() const { return (model + u' ' + gasName).trimmed(); }

// A row already in the table says so whatever its reading; pending and complete rows carry no
// note.
QString ScanFind::note() const
{
    if (inTable)
        return QStringLiteral("already in the table");
    switch (reading) {
    case Reading::Pending:
    case Reading::Complete:
        return {};
    case Reading::StoppedAnswering:
        return QStringLiteral("stopped answering");
    case Reading::NotRead:
        break;
    }
    return QStringLiteral("not read: scan stopped");
}

LineScan::LineScan(CommandRunner& runner, ViewState& view, Clock& clock, const QString& directory, QObject* parent)
    : QObject(parent), runner_(runner), registry_(runner.registry()), view_(view), clock_(clock), directory_(directory)
{
    view_.setValue(ui::scan_line::progress, 0);
    showButtons();
}

// A call made while a scan runs does nothing; the steps below reset every result of the previous
// scan first.
void LineScan::run()
{
    if (running_)
        return;
    const QPointer<LineScan> alive(this);
    finds_.clear();
    emit findsChanged();
    finished_ = false;
    cancelRequested_ = false;
    stoppedAt_.clear();
    done_ = 0;
    startedMs_ = clock_.monotonicMs();
    running_ = true;
    showButtons();
    emit runningChanged(true);
    {
        LinkHold hold(runner_.door());
        const bool addressed = runner_.door().wiring() == Wiring::Rs485;
        if (addressed) {
            // passTimeoutMs_ above 0 overrides the time-out worked out from the port settings.
            hold.shortenTimeout(passTimeoutMs_ > 0 ? passTimeoutMs_
                                                   : scanReplyTimeoutMs(runner_.door().port().settings()));
        }
        const bool stillHere = addressed ? askEveryAddress() : askPointToPoint();
        // Both passes return false only when this object was destroyed during an exchange; nothing
        // of it is touched after that.
        if (!stillHere || !alive)
            return;
        // The details are asked of instruments that answered, so they get the normal time-out.
        hold.restoreTimeout();
        if (!readDetails() || !alive)
            return;
    }
    // Rows never reached because the scan stopped are marked not read.
    for (ScanFind& find : finds_)
        if (find.reading == ScanFind::Reading::Pending)
            find.reading = ScanFind::Reading::NotRead;
    running_ = false;
    finished_ = true;
    showOutcome();
    showButtons();
    emit findsChanged();
    emit runningChanged(false);
}

void LineScan::cancel()
{
    if (running_)
        cancelRequested_ = true;
}

// Only the first stop point is kept, so the outcome names where the scan stopped.
bool LineScan::stopsBefore(const QString& next)
{
    if (!cancelRequested_ && runner_.door().port().isOpen())
        return false;
    if (stoppedAt_.isEmpty())
        stoppedAt_ = next;
    return true;
}

// done_ counts every exchange, answered or not, since progress and time left rest on it.
std::optional<QString> LineScan::ask(const QString& address, const QString& command)
{
    ExchangeOptions options;
    // A port that closed under the scan ends it; it is not opened again behind the operator's back.
    options.openPort = false;
    const std::optional<QString> reply = runner_.door().exchangeLine({address, command}, options);
    ++done_;
    return reply;
}

void LineScan::listFind(const QString& address, const QString& serialReply)
{
    ScanFind find;
    find.address = address;
    find.serialNumber = memoryText(serialReply);
    finds_.push_back(find);
    // Marking runs after each new row, so a find at an address the table holds is shown unticked
    // at once.
    markTableAddresses();
    emit findsChanged();
}

bool LineScan::askEveryAddress()
{
    const QPointer<LineScan> alive(this);
    for (int a = 1; a <= kLastAddress; ++a) {
        const QString address = hexAddress(a);
        if (stopsBefore(QStringLiteral("asking ") + address))
            return true;
        showProgress(QStringLiteral("Asking %1 (%2 of %3)...").arg(address).arg(a).arg(kLastAddress));
        const std::optional<QString> serial = ask(address, QLatin1String(kPresenceQuery));
        if (!alive)
            return false;
        if (serial)
            listFind(address, *serial);
    }
    return true;
}

bool LineScan::askPointToPoint()
{
    const QPointer<LineScan> alive(this);
    if (stopsBefore(QStringLiteral("asking the instrument")))
        return true;
    showProgress(QStringLiteral("Asking the instrument..."));
    const std::optional<QString> serial = ask({}, QLatin1String(kPresenceQuery));
    if (!alive)
        return false;
    if (!serial)
        return true;
    // The line carries no address, but the table needs one: the instrument's own where it holds a
    // usable one, otherwise the lowest free one.
    const std::optional<QString> own =
        stopsBefore(QStringLiteral("reading its address")) ? std::nullopt : ask({}, QLatin1String(kAddressQuery));
    if (!alive)
        return false;
    QString address = own ? memoryText(*own).toUpper() : QString();
    // The loop stops at the first free address; with 01 and 02 in use and no usable own address,
    // the find gets 03.
    for (int a = 1; a <= kLastAddress && !isValidAddress(address); ++a)
        if (!registry_.addressInUse(hexAddress(a)))
            address = hexAddress(a);
    listFind(address, *serial);
    return true;
}

// Each find's details are read in full before the next find; an unanswered detail marks its row as
// stopped answering and skips the rest of that row.
bool LineScan::readDetails()
{
    const QPointer<LineScan> alive(this);
    const bool addressed = runner_.door().wiring() == Wiring::Rs485;
    for (std::size_t row = 0; row < finds_.size(); ++row) {
        const QString address = finds_[row].address;
        for (const Detail& detail : kDetails) {
            if (stopsBefore(QStringLiteral("reading ") + address))
                return true;
            showProgress(QStringLiteral("Reading %1 of %2 (%3 of %4)...")
                             .arg(QLatin1String(detail.what), address)
                             .arg(row + 1)
                             .arg(finds_.size()));
            const std::optional<QString> reply = ask(addressed ? address : QString(), QLatin1String(detail.command));
            if (!alive)
                return false;
            // The rows stay as they are while the scan runs: nothing else changes them.
            ScanFind& find = finds_[row];
            if (!reply) {
                find.reading = ScanFind::Reading::StoppedAnswering;
                break;
            }
            find.*detail.field = detail.take(*reply);
            // Only the last detail answered makes a row complete.
            if (&detail == &kDetails[kDetailCount - 1])
                find.reading = ScanFind::Reading::Complete;
        }
        emit findsChanged();
    }
    return true;
}

// RS-485 takes kLastAddress queries, point to point two (serial number and address), plus four per
// find; two finds on RS-485 make kLastAddress + 8.
int LineScan::totalSteps() const
{
    const int pass = runner_.door().wiring() == Wiring::Rs485 ? kLastAddress : 2;
    return pass + kDetailCount * int(finds_.size());
}

void LineScan::showProgress(const QString& asking)
{
    view_.setText(ui::scan_line::asking, asking);
    const int total = totalSteps();
    // std::max(total, 1) keeps a total of 0 from dividing by zero.
    view_.setValue(ui::scan_line::progress, int(qint64(done_) * kProgressSteps / std::max(total, 1)));
    // What the queries so far took each, on average, for each one still to come; before the first
    // one has been timed, each is taken to cost a time-out.
    const qint64 elapsed = clock_.monotonicMs() - startedMs_;
    // Ten exchanges in 5000 ms average 500 ms each, so 30 still to come show "Time left: 0:15".
    const qint64 each = done_ > 0 && elapsed > 0 ? elapsed / done_ : runner_.link().replyTimeout();
    view_.setText(ui::scan_line::timeLeft,
                  QStringLiteral("Time left: ") + minutesAndSeconds(each * std::max(total - done_, 0)));
}

// The bar is set full only when the scan ran to the end; a stopped scan leaves it where it
// stopped.
void LineScan::showOutcome()
{
    const int n = int(finds_.size());
    QString outcome;
    if (stoppedAt_.isEmpty())
        outcome = n == 0 ? QStringLiteral("No instrument answered.") : instruments(n) + QStringLiteral(" answered.");
    else if (cancelRequested_)
        outcome = QStringLiteral("Cancelled before %1: %2 answered.").arg(stoppedAt_, instruments(n));
    else
        outcome = QStringLiteral("The port closed before %1: %2 answered.").arg(stoppedAt_, instruments(n));
    if (n > 0)
        outcome += QStringLiteral(" Tick the ones to add.");
    view_.setText(ui::scan_line::asking, outcome);
    if (stoppedAt_.isEmpty())
        view_.setValue(ui::scan_line::progress, kProgressSteps);
    view_.setText(ui::scan_line::timeLeft,
                  QStringLiteral("Took ") + minutesAndSeconds(clock_.monotonicMs() - startedMs_));
}

void LineScan::showButtons()
{
    // Add is enabled only after the scan, with at least one row ticked.
    const bool anyTicked = std::any_of(finds_.begin(), finds_.end(), [](const ScanFind& f) { return f.ticked; });
    view_.setEnabled(ui::scan_line::add, !running_ && anyTicked);
}

void LineScan::markTableAddresses()
{
    for (ScanFind& find : finds_) {
        // A find whose address the table already holds cannot stay ticked.
        find.inTable = registry_.addressInUse(find.address);
        if (find.inTable)
            find.ticked = false;
    }
}

// Refused while scanning, for rows out of range, and for rows already in the table.
bool LineScan::setTicked(int row, bool ticked)
{
    if (running_ || row < 0 || row >= int(finds_.size()) || finds_[std::size_t(row)].inTable)
        return false;
    finds_[std::size_t(row)].ticked = ticked;
    showButtons();
    return true;
}

bool LineScan::add()
{
    const auto ticked = [](const ScanFind& f) { return f.ticked && !f.inTable; };
    if (running_ || std::none_of(finds_.begin(), finds_.end(), ticked))
        return false;
    const QPointer<LineScan> alive(this);
    bool reloaded = false;
    // When the setup file on disk differs from the table held here, the operator chooses; any
    // answer but Cancel and Reload goes on and saves this table over the file.
    if (setupFileChanged(registry_, directory_)) {
        const PromptButton answer = askAboutChangedSetupFile(
            runner_.prompts(),
            QStringLiteral(
                "Reload it and add the ticked instruments to it, or overwrite it with this table and them?"));
        if (!alive || answer == PromptButton::Cancel)
            return false;
        if (answer == PromptButton::Reload) {
            const QStringList problems = reloadDeviceTable(registry_, directory_);
            // Whatever happens next, the main window lists the table as it now is.
            change_ = {};
            change_.wholeList = true;
            for (int p : registry_.configuredPositions())
                change_.added.push_back({registry_.entry(p).number, p});
            if (!problems.isEmpty())
                runner_.prompts().message(summarizeProblems(problems), CommandRunner::kTitle, PromptButtons::Ok,
                                          PromptIcon::Exclamation);
            if (!alive)
                return false;
            markTableAddresses();
            emit findsChanged();
            showButtons();
            // A file that could not be read is still not the table held here.
            if (setupFileChanged(registry_, directory_))
                return false;
            reloaded = true;
        }
    }
    // The re-read table may already hold every ticked address.
    if (reloaded && std::none_of(finds_.begin(), finds_.end(), ticked))
        return true;

    const int configured = int(registry_.configuredPositions().size());
    const int adding = int(std::count_if(finds_.begin(), finds_.end(), ticked));
    // Too many ticks add nothing; the warning names the room left, kMaxDevices - configured.
    if (configured + adding > kMaxDevices) {
        runner_.warn(QStringLiteral("The device table holds at most %1 devices and has room for %2 more: tick no "
                                    "more than that.")
                         .arg(kMaxDevices)
                         .arg(kMaxDevices - configured));
        return false;
    }

    // Copies of everything the loop writes, so a failed save leaves the registry as before.
    const auto devicesBefore = registry_.devices;
    const auto statesBefore = registry_.deviceStates;
    const auto unitsPendingBefore = registry_.engUnitPending;
    const auto tablesPendingBefore = registry_.gasTablePending;
    std::vector<DeviceListItem> added;
    for (const ScanFind& find : finds_) {
        if (!ticked(find))
            continue;
        // Each find takes the first free position at its turn, so the finds fill positions in
        // their order.
        const int p = *registry_.firstFreePosition();
        // The entry is written before the next nextFreeNumber call, so each added device gets a
        // different number.
        DeviceEntry entry = DeviceEntry::newDevice(nextFreeNumber(registry_), find.address);
        entry.name = deviceNameFrom(find.description());
        entry.commEnabled = 1;
        registry_.entry(p) = entry;
        DeviceState state = DeviceState::addedInDialog();
        // A full scale that does not parse leaves the state's own default.
        if (const std::optional<double> fullScale = numberReading(find.fullScale))
            state.fullScale = *fullScale;
        registry_.state(p) = state;
        // A device removed from this position earlier leaves nothing to send to this one.
        registry_.engUnitPending[std::size_t(p - 1)] = false;
        registry_.gasTablePending[std::size_t(p - 1)] = false;
        added.push_back({entry.number, p});
    }
    // The save is made with the new count; deviceCount itself changes only after it succeeds.
    const DeviceTableSave saved = saveDeviceTable(registry_, configured + adding, directory_);
    if (!saved.ok) {
        registry_.devices = devicesBefore;
        registry_.deviceStates = statesBefore;
        registry_.engUnitPending = unitsPendingBefore;
        registry_.gasTablePending = tablesPendingBefore;
        runner_.prompts().message(saved.error, CommandRunner::kTitle, PromptButtons::Ok, PromptIcon::Exclamation);
        return false;
    }
    registry_.deviceCount = qint16(configured + adding);
    // After a reload change_ lists the whole table, the added devices with it; otherwise the added
    // ones are appended.
    if (reloaded) {
        change_.added.clear();
        for (int p : registry_.configuredPositions())
            change_.added.push_back({registry_.entry(p).number, p});
    } else {
        change_.added.insert(change_.added.end(), added.begin(), added.end());
    }
    markTableAddresses();
    emit findsChanged();
    showButtons();
    return true;
}

} // namespace nxf
