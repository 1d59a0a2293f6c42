#include "monitor/multi_device_monitor.h"

#include "common/clock.h"
#include "common/number_text.h"
#include "common/view_state.h"
#include "monitor/auto_log.h"
#include "monitor/bus_health.h"
#include "monitor/log_lines.h"
#include "monitor/poll_exchange.h"
#include "monitor/reading_history.h"
#include "registry/device_table.h"
#include "registry/unit_codes.h"
#include "transport/command_link.h"
#include "transport/framing.h"

namespace nxf {

namespace {

// The number before the first blank of a reply such as "22.0 C"; nothing without a blank.
std::optional<double> leadingNumber(const QString& reply)
{
    const qsizetype blank = reply.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return std::nullopt;
    return value(reply.left(blank));
}

} // namespace

MultiDeviceMonitor::MultiDeviceMonitor(CommandLink& link, DeviceRegistry& registry, ViewState& view, Clock& clock,
                                       QTimer& samplingTimer, const Parts& parts, QObject* parent)
    : QObject(parent),
      link_(link),
      registry_(registry),
      viewState_(view),
      clock_(clock),
      timer_(&samplingTimer),
      parts_(parts)
{
    connect(&samplingTimer, &QTimer::timeout, this, &MultiDeviceMonitor::visit);
    connect(&link, &CommandLink::lineCollision, this, &MultiDeviceMonitor::onCollision);
}

void MultiDeviceMonitor::onCollision(quint64, const QString& framedCommand)
{
    if (!running_)
        return;
    const QString address = addressPrefixOf(framedCommand).mid(1, 2);
    for (int p : view_.shown()) {
        if (address.isEmpty() || registry_.entry(p).address.compare(address, Qt::CaseInsensitive) != 0)
            continue;
        parts_.health.collided(p);
        if (asking_ == p)
            continue; // the exchange under way sees it in its result
        dropReading(p);
    }
}

void MultiDeviceMonitor::dropReading(int p)
{
    // The reading already taken from this visit came from one of two answers: it is no reading.
    hasReading_[std::size_t(p - 1)] = false;
    if (taken_.position != p)
        return;
    registry_.state(p).flowReading = taken_.previousFlow;
    const std::vector<int> shown = view_.shown();
    if (taken_.slot <= int(shown.size()) && shown[std::size_t(taken_.slot - 1)] == p)
        viewState_.setText(slotName("lblMDRe", "lblMD8RE", taken_.slot), taken_.previousText);
    taken_ = {};
}

QString MultiDeviceMonitor::flowSeries(int position)
{
    return QStringLiteral("flow:") + QString::number(position);
}

QString MultiDeviceMonitor::slotName(const char* four, const char* eight, int slot) const
{
    return QLatin1String(view_.size() == 8 ? eight : four) + QLatin1Char('_') + QString::number(slot - 1);
}

void MultiDeviceMonitor::start(int viewSize, int intervalMs)
{
    running_ = true;
    if (timer_)
        timer_->setInterval(intervalMs);
    view_.reset(registry_.configuredPositions(), viewSize == 8 ? 8 : 4);
    hasReading_.fill(false);
    shiftLeft_ = shiftRight_ = false;
    parts_.history.clear();
    parts_.health.clear();
    viewState_.setVisible(QStringLiteral("fraMulti"), view_.size() == 4);
    viewState_.setVisible(QStringLiteral("fraMulti8"), view_.size() == 8);
    viewState_.setVisible(QStringLiteral("cmdLeftSh"), true);
    viewState_.setVisible(QStringLiteral("cmdRightSh"), true);
    fillSlots();
    if (timer_ && timer_->interval() > 0)
        timer_->start();
}

void MultiDeviceMonitor::pause()
{
    paused_ = true;
    if (timer_)
        timer_->stop();
}

void MultiDeviceMonitor::resume()
{
    paused_ = false;
    if (running_ && !visiting_ && timer_ && timer_->interval() > 0)
        timer_->start();
}

void MultiDeviceMonitor::stop()
{
    running_ = false;
    paused_ = false;
    if (timer_)
        timer_->stop();
    shiftLeft_ = shiftRight_ = false;
    for (const char* name : {"fraMulti", "fraMulti8", "cmdLeftSh", "cmdRightSh"})
        viewState_.setVisible(QLatin1String(name), false);
}

void MultiDeviceMonitor::fillSlots()
{
    const std::vector<int> shown = view_.shown();
    for (int slot = 1; slot <= view_.size(); ++slot) {
        const bool filled = slot <= int(shown.size());
        viewState_.setVisible(slotName("fraMD", "fraMD8", slot), filled);
        if (!filled)
            continue;
        const int p = shown[std::size_t(slot - 1)];
        DeviceState& s = registry_.state(p);
        if (s.fullScale == 0)
            s.fullScale = 100.0;
        viewState_.setText(slotName("lblMDNum", "lblMD8Num", slot), registry_.entry(p).number);
        viewState_.setText(slotName("lblMDName", "lblMD8Name", slot), registry_.entry(p).name);
        viewState_.setText(slotName("lblMDEU", "lblMD8EU", slot), engUnitText(s.engUnit));
        // Readings of the device the slot showed before would be taken for this one's.
        viewState_.setText(slotName("lblMDRe", "lblMD8RE", slot), QString());
        if (view_.size() == 4) {
            const bool option = s.tempPressInstalled == 1;
            for (const char* name : {"lblMDTemp", "lblMDPress"}) {
                viewState_.setText(slotName(name, name, slot), QString());
                viewState_.setEnabled(slotName(name, name, slot), option);
            }
        }
    }
    viewState_.setEnabled(QStringLiteral("cmdLeftSh"), view_.canShiftLeft());
    viewState_.setEnabled(QStringLiteral("cmdRightSh"), view_.canShiftRight());
    emit viewChanged();
}

void MultiDeviceMonitor::visit()
{
    if (!running_ || !link_.multiMonitorOn()) {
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
    for (int n = 0; n < view_.size() && !view_.empty(); ++n) {
        const int p = view_.pollPosition();
        const bool enabled = registry_.entry(p).commEnabled == 1;
        if (enabled) {
            const bool goesOn = pollDevice(p, view_.pollSlot());
            if (!alive)
                return;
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
    honourShifts();
    visiting_ = false;
    emit visitEnded(visited);
    if (alive && running_ && !paused_ && timer_ && timer_->interval() > 0)
        timer_->start();
}

std::optional<PollReply> MultiDeviceMonitor::ask(int p, const QString& command)
{
    const QPointer<MultiDeviceMonitor> alive(this);
    const QPointer<CommandLink> link(&link_);
    asking_ = p;
    const PollReply r = pollExchange(link_, clock_, link_.frame(registry_.entry(p).address, command));
    if (!alive || !link)
        return std::nullopt;
    asking_ = 0;
    if (!running_ || !link_.port().isOpen())
        return std::nullopt;
    if (r.collided)
        dropReading(p); // counted by onCollision
    else if (r.answered)
        parts_.health.replied(p, r.latencyMs, clock_.now());
    else
        parts_.health.timedOut(p);
    return r;
}

bool MultiDeviceMonitor::pollDevice(int p, int slot)
{
    if (taken_.position == p)
        taken_ = {}; // this visit's answers are the ones a second answer can take back now
    const std::optional<PollReply> flow = ask(p, QStringLiteral("f"));
    if (!flow)
        return false;
    DeviceState& s = registry_.state(p);
    if (flow->collided)
        return true; // neither answer is a reading; not asked again in this visit
    taken_ = {p, slot, viewState_.text(slotName("lblMDRe", "lblMD8RE", slot)), s.flowReading};
    viewState_.setText(slotName("lblMDRe", "lblMD8RE", slot), flow->text);
    hasReading_[std::size_t(p - 1)] = flow->answered && startsWithNumber(flow->text);
    if (!hasReading_[std::size_t(p - 1)])
        return true; // a silent device is not asked again in this visit
    s.flowReading = value(flow->text);
    parts_.history.add(flowSeries(p), clock_.monotonicMs(), s.flowReading);

    const bool four = view_.size() == 4;
    const bool option = s.tempPressInstalled == 1;
    if (four) {
        viewState_.setEnabled(slotName("lblMDTemp", "lblMDTemp", slot), option);
        viewState_.setEnabled(slotName("lblMDPress", "lblMDPress", slot), option);
    }
    if (!option)
        return true;
    struct Reading {
        const char* command;
        const char* label;
        double DeviceState::*field;
    };
    for (const Reading& r : {Reading{"TR", "lblMDTemp", &DeviceState::temperature},
                             Reading{"PR", "lblMDPress", &DeviceState::pressure}}) {
        const std::optional<PollReply> reply = ask(p, QLatin1String(r.command));
        if (!reply)
            return false;
        if (reply->collided)
            return true;
        if (reply->text.isEmpty())
            continue;
        if (four)
            viewState_.setText(slotName(r.label, r.label, slot), reply->text);
        if (const std::optional<double> v = leadingNumber(reply->text))
            registry_.state(p).*r.field = *v;
    }
    return true;
}

void MultiDeviceMonitor::passCompleted()
{
    writeRecord();
    emit passEnded();
}

void MultiDeviceMonitor::writeRecord()
{
    AutoLog& log = parts_.autoLog;
    if (!log.lineDue())
        return;
    QList<MultiEntry> entries;
    for (int p : view_.shown()) {
        if (registry_.entry(p).commEnabled != 1 || !hasReading_[std::size_t(p - 1)])
            continue;
        const DeviceState& s = registry_.state(p);
        entries.append({registry_.entry(p).number, s.flowReading, s.tempPressInstalled == 1, s.temperature, s.pressure});
    }
    log.writeLine(multiRecordLine(clock_.now(), entries));
}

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
