/*
 * Polls the devices of a multi-device view one visit per sampling-timer tick. It keeps
 * per-position readings, the trend history, bus health and the automatic log in step with what
 * each visit reads. visit() stops the timer and walks from the view's poll position past disabled
 * devices until one enabled device is polled or the pass ends. It then honours queued shifts and
 * restarts the timer through nextVisit(). pollDevice() asks "f" and, with the option, "TR" and
 * "PR" through ask(), which records the device under way in asking_ and feeds bus health. A
 * collision reported by the link for a shown device rolls its visit back through taken_ and
 * dropVisit().
 */
#include "monitor/multi_device_monitor.h"

#include "commands/exchanges.h"
#include "common/clock.h"
#include "common/number_text.h"
#include "common/reading_text.h"
#include "monitor/auto_log.h"
#include "monitor/bus_health.h"
#include "monitor/log_lines.h"
#include "monitor/poll_exchange.h"
#include "monitor/reading_history.h"
#include "registry/device_table.h"
#include "registry/unit_codes.h"
#include "transport/framing.h"
#include "transport/monitor_state.h"

#include <algorithm>

namespace nxf {

MultiDeviceMonitor::MultiDeviceMonitor(Exchanges& door, DeviceRegistry& registry, ViewState& view, Clock& clock,
                                       QTimer& samplingTimer, const Parts& parts, QObject* parent)
    : QObject(parent), door_(door), registry_(registry), panel_(view), clock_(clock), timer_(&samplingTimer),
      parts_(parts)
{
    connect(&samplingTimer, &QTimer::timeout, this, &MultiDeviceMonitor::visit);
    connect(&door.link(), &CommandLink::lineCollision, this, &MultiDeviceMonitor::onCollision);
}

// Acts only while running, and never on an empty address. Addresses compare case-insensitively, so
// "a1" matches "A1". Every shown position with that address is counted in bus health.
void MultiDeviceMonitor::onCollision(quint64, const QString&, const QString& address)
{
    if (!running_)
        return;
    for (int p : view_.shown()) {
        if (address.isEmpty() || registry_.entry(p).address.compare(address, Qt::CaseInsensitive) != 0)
            continue;
        parts_.health.collided(p);
        if (asking_ == p)
            continue; // the exchange under way sees it in its result
        dropVisit(p);
    }
}

// The values saved in taken_ can be put back only for the device visited last. For any other
// device the readings are just marked missed. Every slot showing the device is then redrawn, using
// 1-based slot numbers.
void MultiDeviceMonitor::dropVisit(int p)
{
    // What this visit read came from one of two answers: none of it is a reading.
    if (taken_.position == p) {
        readings(p) = taken_.before;
        DeviceState& s = registry_.state(p);
        s.flowReading = taken_.flow;
        s.temperature = taken_.temperature;
        s.pressure = taken_.pressure;
    }
    missAll(p);
    const std::vector<int> shown = view_.shown();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == p)
            showReadings(p, int(i) + 1);
    }
}

std::vector<int> MultiDeviceMonitor::monitoredPositions() const
{
    std::vector<int> positions;
    for (int p : registry_.configuredPositions())
        if (registry_.entry(p).commEnabled == 1)
            positions.push_back(p);
    return positions;
}

// Gives all-empty for a position outside the table or not in the current view. Otherwise it gives
// the logged() values, which are empty for a quantity not read.
MultiDeviceMonitor::PassReading MultiDeviceMonitor::passReading(int position) const
{
    const std::vector<int> shown = view_.shown();
    if (!DeviceRegistry::isValidPosition(position) || std::find(shown.begin(), shown.end(), position) == shown.end())
        return {};
    const Readings& r = readings_[std::size_t(position - 1)];
    return {r.flow.logged(), r.temperature.logged(), r.pressure.logged()};
}

// For example, position 3 gives "flow:3".
QString MultiDeviceMonitor::flowSeries(int position) { return QStringLiteral("flow:") + QString::number(position); }

TrendPlan MultiDeviceMonitor::trendPlan() const
{
    QList<FlowTrend> flows;
    for (int p : view_.shown())
        flows.append({flowSeries(p), registry_.entry(p).number + QLatin1Char(' ') + registry_.entry(p).name,
                      FlowUnit::of(registry_, p)});
    return flowTrendPlan(flows);
}

// Returns true on any change reported for a shown device. Only a change of unit removes that
// device's trend series.
bool MultiDeviceMonitor::followUnits()
{
    bool changed = false;
    for (int p : view_.shown()) {
        const FlowUnitsSeen::Change change = units_.update(p, FlowUnit::of(registry_, p));
        // Readings in the old unit cannot share a line with those in the new one.
        if (change == FlowUnitsSeen::Change::Unit)
            parts_.history.removeSeries(flowSeries(p));
        changed = changed || change != FlowUnitsSeen::Change::None;
    }
    return changed;
}

// Only 8 and kWholeLine are kept as view sizes; any other value, for example 6, gives 4. A
// negative interval leaves the timer's interval unchanged, and nextVisit() then starts nothing.
void MultiDeviceMonitor::start(int viewSize, int intervalMs)
{
    running_ = true;
    intervalMs_ = intervalMs;
    if (timer_ && intervalMs >= 0)
        timer_->setInterval(intervalMs);
    view_.reset(registry_.configuredPositions(), viewSize == 8 || viewSize == kWholeLine ? viewSize : 4);
    // Readings from an earlier session are cleared, so no old value is shown as its last good one.
    readings_.fill({});
    shiftLeft_ = shiftRight_ = false;
    parts_.history.clear();
    units_.clear();
    parts_.health.clear();
    panel_.showPanel(view_.slotCount());
    fillSlots();
    nextVisit();
}

void MultiDeviceMonitor::nextVisit()
{
    // A negative interval (a setting outside the list) means no visits. At 0 the timer fires as
    // soon as the event loop has handled what is pending, so the visits go back to back while
    // keys, menus and stop are still served between them.
    if (timer_ && intervalMs_ >= 0)
        timer_->start();
}

// The timer stops here. A visit already waiting on its reply does not restart it, because visit()
// checks paused_ before nextVisit().
void MultiDeviceMonitor::pause()
{
    paused_ = true;
    if (timer_)
        timer_->stop();
    // Nothing shown is current while the line is away.
    const std::vector<int> shown = view_.shown();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        missAll(shown[i]);
        showReadings(shown[i], int(i) + 1);
    }
}

void MultiDeviceMonitor::missAll(int p)
{
    Readings& r = readings(p);
    r.flow.miss();
    r.temperature.miss();
    r.pressure.miss();
    // Breaking the series leaves a gap in the trend, so the line does not bridge the time with no
    // reading.
    parts_.history.breakLine(flowSeries(p));
}

void MultiDeviceMonitor::showReadings(int p, int slot)
{
    const Readings& r = readings(p);
    const DeviceState& s = registry_.state(p);
    // A device whose settings could not be read has no known unit: its blank default is not shown.
    panel_.showSlotFlow(slot, r.flow, s.settingsRead() ? engUnitText(s.engUnit) : QStringLiteral("unit ?"));
    panel_.showSlotTempPress(slot, s.tempPressInstalled == 1, r.temperature, r.pressure);
}

// While a visit is under way, this does not start the timer. That visit restarts it when it ends,
// since paused_ is now false.
void MultiDeviceMonitor::resume()
{
    paused_ = false;
    if (running_ && !visiting_)
        nextVisit();
}

// visiting_ is left as it is. The visit in progress sees running_ false after its exchange
// returns, stops polling and emits visitEnded().
void MultiDeviceMonitor::stop()
{
    running_ = false;
    paused_ = false;
    if (timer_)
        timer_->stop();
    shiftLeft_ = shiftRight_ = false;
    panel_.hide();
}

void MultiDeviceMonitor::fillSlots()
{
    const std::vector<int> shown = view_.shown();
    // Slots past the number of shown devices are emptied. For example, 6 devices in an 8-slot view
    // leave slots 7 and 8 empty.
    for (int slot = 1; slot <= view_.slotCount(); ++slot) {
        const bool filled = slot <= int(shown.size());
        panel_.setSlotFilled(slot, filled);
        if (!filled)
            continue;
        const int p = shown[std::size_t(slot - 1)];
        panel_.showSlotDevice(slot, registry_.entry(p).number, registry_.entry(p).name);
        // The device's own readings, if any, and none current until its visit in this pass.
        Readings& r = readings(p);
        for (LiveReading* live : {&r.flow, &r.temperature, &r.pressure})
            live->age();
        showReadings(p, slot);
    }
    panel_.setShiftsEnabled(view_.canShiftLeft(), view_.canShiftRight());
    followUnits();
    emit viewChanged();
}

// The checks come in a set order. Monitoring off (here or on the link) stops the timer. A tick
// arriving while a visit waits for its reply is ignored. A paused line stops the timer until
// resume().
void MultiDeviceMonitor::visit()
{
    if (!running_ || !door_.monitor().multiMonitorOn()) {
        if (timer_)
            timer_->stop();
        return;
    }
    if (visiting_)
        return;
    if (paused_) {
        if (timer_)
            timer_->stop();
        return;
    }
    visiting_ = true;
    if (timer_)
        timer_->stop();
    const QPointer<MultiDeviceMonitor> alive(this);
    int visited = 0;
    // Devices disabled for communication are passed over within the same tick, up to the end of
    // the pass.
    for (int n = 0; n < view_.slotCount() && !view_.empty(); ++n) {
        const int p = view_.pollPosition();
        const bool enabled = registry_.entry(p).commEnabled == 1;
        if (enabled) {
            const bool goesOn = pollDevice(p, view_.pollSlot());
            if (!alive)
                return;
            // This break comes before advance(), so a visit cut short by a stop or a closed port
            // leaves the poll position on the device it was asking.
            if (!goesOn)
                break;
            visited = p;
        }
        const bool passDone = view_.advance();
        if (passDone)
            passCompleted();
        if (enabled || passDone)
            break;
    }
    // Shifts wait until here so the view does not change under a visit that is still using its
    // slot numbers.
    honourShifts();
    visiting_ = false;
    if (followUnits())
        emit viewChanged();
    if (!alive)
        return;
    emit visitEnded(visited);
    // A handler of visitEnded() can stop monitoring or destroy this object, so both are checked
    // again before the timer restarts.
    if (alive && running_ && !paused_)
        nextVisit();
}

// asking_ marks the device whose reply is awaited, so onCollision() only counts that device and
// leaves the rollback to pollDevice(). If this object or the link was destroyed during the wait,
// nothing more is touched. A monitor stopped or a port closed meanwhile gives nullopt, which ends
// the visit.
std::optional<PollReply> MultiDeviceMonitor::ask(int p, const QString& command)
{
    const QPointer<MultiDeviceMonitor> alive(this);
    const QPointer<CommandLink> link(&door_.link());
    asking_ = p;
    const PollReply r = pollExchange(door_, clock_, {registry_.entry(p).address, command});
    if (!alive || !link)
        return std::nullopt;
    asking_ = 0;
    if (!running_ || !door_.port().isOpen())
        return std::nullopt;
    // A collision is counted by onCollision.
    if (!r.collided) {
        if (r.answered)
            parts_.health.replied(p, r.latencyMs, clock_.now());
        else
            parts_.health.timedOut(p);
    }
    return r;
}

// Returns false only when ask() gives nothing, so the visit loop breaks. Returns true when the
// device is done and the poll moves on, even after a collision.
bool MultiDeviceMonitor::pollDevice(int p, int slot)
{
    const std::optional<PollReply> flow = ask(p, QStringLiteral("f"));
    if (!flow)
        return false;
    DeviceState& s = registry_.state(p);
    Readings& r = readings(p);
    // Until this device is asked again, a second answer can take back what this visit reads.
    taken_ = {p, r, s.flowReading, s.temperature, s.pressure};
    if (flow->collided) {
        dropVisit(p); // neither answer is a reading; not asked again in this visit
        return true;
    }
    // A reply that is not wholly a number counts as a miss. The reply text is kept for display and
    // the trend line is broken.
    if (const std::optional<double> v = readingOf(*flow, numberReading)) {
        r.flow.take(*v, flow->text, clock_.now());
        s.flowReading = *v;
        parts_.history.add(flowSeries(p), clock_.monotonicMs(), *v);
    } else {
        r.flow.miss(flow->text);
        parts_.history.breakLine(flowSeries(p));
    }
    if (!flow->answered || s.tempPressInstalled != 1) {
        // A silent device is not asked again in this visit.
        r.temperature.miss();
        r.pressure.miss();
        showReadings(p, slot);
        return true;
    }
    // Member pointers let the TR and PR exchanges share one loop, writing to the matching
    // LiveReading and DeviceState field.
    struct Reading {
        const char* command;
        LiveReading Readings::*live;
        double DeviceState::*field;
    };
    for (const Reading& q : {Reading{"TR", &Readings::temperature, &DeviceState::temperature},
                             Reading{"PR", &Readings::pressure, &DeviceState::pressure}}) {
        const std::optional<PollReply> reply = ask(p, QLatin1String(q.command));
        if (!reply)
            return false;
        if (reply->collided) {
            dropVisit(p);
            return true;
        }
        if (const std::optional<double> v = readingOf(*reply, unitReading)) {
            (r.*q.live).take(*v, reply->text, clock_.now());
            s.*q.field = *v;
        } else {
            (r.*q.live).miss(reply->text);
        }
    }
    showReadings(p, slot);
    return true;
}

void MultiDeviceMonitor::passCompleted()
{
    writeRecord();
    emit passEnded();
}

// Nothing is written unless the log says a line is due. Shown devices disabled for communication
// get no entry, and a quantity not read this pass is written as missing.
void MultiDeviceMonitor::writeRecord()
{
    AutoLog& log = parts_.autoLog;
    if (!log.lineDue())
        return;
    QList<MultiEntry> entries;
    for (int p : view_.shown()) {
        if (registry_.entry(p).commEnabled != 1)
            continue;
        const Readings& r = readings(p);
        entries.append({registry_.entry(p).number, r.flow.logged(), registry_.state(p).tempPressInstalled == 1,
                        r.temperature.logged(), r.pressure.logged()});
    }
    log.writeLine(multiRecordLine(clock_.now(), entries));
}

// During a visit the request only sets the flag, and visit() honours it once the visit is done.
void MultiDeviceMonitor::requestShiftLeft()
{
    shiftLeft_ = true;
    if (!visiting_)
        honourShifts();
}

void MultiDeviceMonitor::requestShiftRight()
{
    shiftRight_ = true;
    if (!visiting_)
        honourShifts();
}

// Both flags are honoured, right then left, and both are cleared even when the view could not
// move. The slots are refilled only if it did move.
void MultiDeviceMonitor::honourShifts()
{
    bool moved = false;
    if (shiftRight_)
        moved = view_.shiftRight() || moved;
    if (shiftLeft_)
        moved = view_.shiftLeft() || moved;
    shiftLeft_ = shiftRight_ = false;
    if (moved)
        fillSlots();
}

} // namespace nxf
