#include "commands/auto_zero.h"

#include "transport/link_status.h"

namespace nxf {

namespace {

const QString kQuestion = QStringLiteral(
    "WARNING: This will re-zero sensor! Make sure\rABSOLUTLY ZERO FLOW THRU METER!\r"
    "  Do you want to perform Zero process?   ");
const QString kInProcess = QStringLiteral("Auto Zero in process -");
const QString kDone = QStringLiteral("Auto Zero is Done!    Click [ OK ] Button.");
const QString kDeviceSelector = QStringLiteral("fraCD");
const QString kCommandMonitor = QStringLiteral("fraSendR");
const QString kMultiMonitorButton = QStringLiteral("StartAM");

} // namespace

bool zeroingEnded(const QString& statusReply)
{
    const QString head = statusReply.left(7);
    return head == QLatin1String("ZD") || head == QLatin1String("Error#6");
}

AutoZero::AutoZero(CommandRunner& runner, ViewState& view, Clock& clock, ZeroingWindow& window)
    : runner_(runner), view_(view), clock_(clock), window_(window)
{
    statusReplies_ = QObject::connect(&runner.door().status(), &LinkStatus::statusReply, [this](const QString& payload) {
        if (pending_ && zeroingEnded(payload))
            pending_ = false;
    });
}

AutoZero::~AutoZero()
{
    QObject::disconnect(statusReplies_);
}

const QStringList& AutoZero::lockedControls()
{
    static const QStringList names{
        QStringLiteral("mnuFile"),        QStringLiteral("mnuCommands"),     QStringLiteral("mnuPort"),
        QStringLiteral("mnuMSComm"),      QStringLiteral("OpenLogFile"),     QStringLiteral("ALogO"),
        QStringLiteral("DialPhoneNumber"), QStringLiteral("HangUpPhone"),    QStringLiteral("Properties"),
        QStringLiteral("TransmitTextFile"), QStringLiteral("StartAS"),       kMultiMonitorButton,
    };
    return names;
}

void AutoZero::lock()
{
    enabledBefore_.clear();
    for (const QString& name : lockedControls()) {
        enabledBefore_.insert(name, view_.isEnabled(name));
        view_.setEnabled(name, false);
    }
    view_.setText(QStringLiteral("frmTerminal"), kZeroingCaption);
}

void AutoZero::unlock()
{
    // Each control gets back the state it had: a log already open keeps its Open button disabled,
    // and the port buttons follow the port as before. Monitoring several devices needs RS-485.
    view_.setText(QStringLiteral("frmTerminal"), kCaption);
    for (const QString& name : lockedControls()) {
        bool on = enabledBefore_.value(name, true);
        if (name == kMultiMonitorButton)
            on = on && runner_.door().wiring() != Wiring::Rs232;
        view_.setEnabled(name, on);
    }
}

void AutoZero::doNow()
{
    // The menu stays usable while zeroing runs; a second zeroing inside the first is refused.
    if (running_)
        return;
    running_ = true;
    const bool selectorShown = view_.isVisible(kDeviceSelector);
    const bool monitorShown = view_.isVisible(kCommandMonitor);
    view_.setVisible(kDeviceSelector, false);
    pending_ = false;

    if (runner_.askYesNo(kQuestion)) {
        lock();
        if (!zero())
            return;
    }
    running_ = false;
    view_.setVisible(kCommandMonitor, monitorShown);
    view_.setVisible(kDeviceSelector, selectorShown);
}

bool AutoZero::zero()
{
    Exchanges& door = runner_.door();
    pending_ = true;
    const std::optional<DeviceCommand> start = runner_.address(QStringLiteral("z,n"));
    const std::optional<DeviceCommand> ask = runner_.address(QStringLiteral("z,s"));
    if (!start || !ask || !runner_.portCheck()) {
        pending_ = false;
        unlock();
        return true;
    }

    window_.showOkButton(false);
    window_.setLabelText(kInProcess);
    window_.showModeless();

    PacedPoll poll(door, clock_);
    poll_ = &poll;
    const PollPlan plan{
        .first = *start,
        .repeat = *ask,
        .intervalSeconds = kStatusIntervalSeconds,
        .show = [this](const QString& payload) { window_.setLabelText(kInProcess + QLatin1Char(' ') + payload); },
        .finished =
            [this, &door, &poll] {
                return !pending_ || !door.port().isOpen() || poll.unanswered() > kSilentRequestLimit;
            },
    };
    if (!poll.run(plan))
        return false;
    poll_ = nullptr;

    if (pending_) {
        pending_ = false;
        window_.hideWindow();
        unlock();
        runner_.tell(QStringLiteral("Communication Error! Auto Zero is terminated!\rCheck connection and try again!")
                     + QLatin1Char('[') + PacedPoll::payloadOf(door) + QLatin1Char(']'));
        return true;
    }
    window_.showOkButton(true);
    window_.setLabelText(kDone);
    unlock();
    return true;
}

void AutoZero::save() { runner_.fireAndForget(QStringLiteral("z,w")); }

void AutoZero::status() { runner_.fireAndForget(QStringLiteral("z,v"), true); }

QList<std::pair<QString, std::function<void()>>> AutoZero::menuHandlers()
{
    return {
        {QStringLiteral("mnuDeviceAutoZeroDoNow"), [this] { doNow(); }},
        {QStringLiteral("mnuDeviceAutoZeroSave"), [this] { save(); }},
        {QStringLiteral("mnuDeviceAutoZeroStatus"), [this] { status(); }},
    };
}

} // namespace nxf
