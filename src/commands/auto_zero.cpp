/*
 * Runs the three Auto Zero menu commands. doNow asks a Yes/No question, then locks the window's
 * menus and toolbar buttons (lock) before zero sends "z,n" and polls "z,s" through a PacedPoll.
 * Meanwhile a status-reply connection, made once in the constructor, clears pending_ when a reply
 * ends zeroing, and the poll's finished check sees that. When zeroing ends, unlock gives each
 * control back the state lock recorded. zero returns false only when the poll reports that the
 * window went away, and doNow then stops without touching the view. save and status are
 * fire-and-forget sends.
 */
#include "commands/auto_zero.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/toolbar_controls.h"

#include "transport/link_status.h"

namespace nxf {

namespace {

const QString kQuestion =
    QStringLiteral("WARNING: This will re-zero sensor! Make sure\rABSOLUTLY ZERO FLOW THRU METER!\r"
                   "  Do you want to perform Zero process?   ");
const QString kInProcess = QStringLiteral("Auto Zero in process -");
const QString kDone = QStringLiteral("Auto Zero is Done!    Click [ OK ] Button.");

} // namespace

bool zeroingEnded(const QString& statusReply)
{
    // Seven characters: the length of "Error#6", which the instrument may follow with more text.
    // "ZD" must be all of that head, so a longer word that starts with ZD does not end zeroing.
    const QString head = statusReply.left(7);
    return head == QLatin1String("ZD") || head == QLatin1String("Error#6");
}

AutoZero::AutoZero(CommandRunner& runner, ViewState& view, Clock& clock, ZeroingWindow& window)
    : runner_(runner), view_(view), clock_(clock), window_(window)
{
    // The connection lives from construction until the destructor. Replies that come while
    // pending_ is false are ignored, so status replies outside zeroing change nothing. The lambda
    // only clears the flag, and the poll's finished check acts on it.
    statusReplies_ =
        QObject::connect(&runner.door().status(), &LinkStatus::statusReply, [this](const QString& payload) {
            if (pending_ && zeroingEnded(payload))
                pending_ = false;
        });
}

AutoZero::~AutoZero() { QObject::disconnect(statusReplies_); }

const ControlList& AutoZero::lockedControls()
{
    static const ControlList names{
        ui::main_menu::fileMenu,     ui::main_menu::commandsMenu, ui::main_menu::portMenu,
        ui::main_menu::terminalMenu, ui::toolbar::openCommLog,    ui::toolbar::openAutoLog,
        ui::toolbar::synchronize,    ui::toolbar::hangUp,         ui::toolbar::portProperties,
        ui::toolbar::deviceInfo,     ui::toolbar::monitorSingle,  ui::toolbar::monitorMultiple,
    };
    return names;
}

void AutoZero::lock()
{
    // Cleared first so that states from an earlier zeroing are never reused. Each control's state
    // is recorded before it is disabled, so unlock can restore exactly that state.
    enabledBefore_.clear();
    for (const Control& name : lockedControls()) {
        enabledBefore_.insert(name, view_.isEnabled(name));
        view_.setEnabled(name, false);
    }
    view_.setText(ui::main_window::window, kZeroingCaption);
}

void AutoZero::unlock()
{
    // Each control gets back the state it had: a log already open keeps its Open button disabled,
    // and the port buttons follow the port as before. Monitoring several devices needs RS-485.
    view_.setText(ui::main_window::window, kCaption);
    for (const Control& name : lockedControls()) {
        // A control that lock never recorded comes back enabled.
        bool on = enabledBefore_.value(name, true);
        // Even when it was enabled before, monitorMultiple stays disabled on RS-232 wiring.
        if (name == ui::toolbar::monitorMultiple)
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
    // Both visibilities are saved so they can be restored at the end. Only the device selector is
    // hidden, and it stays hidden through the question and the zeroing.
    const bool selectorShown = view_.isVisible(ui::main_window::currentDeviceFrame);
    const bool monitorShown = view_.isVisible(ui::main_window::commandMonitorFrame);
    view_.setVisible(ui::main_window::currentDeviceFrame, false);
    // Reset so that a flag left set from earlier cannot make the status connection or the poll act
    // before zeroing starts.
    pending_ = false;

    // On No nothing is locked or sent, and the code falls through to the restore steps.
    if (runner_.askYesNo(kQuestion)) {
        lock();
        // A false result means the window went away during the poll, so doNow returns at once
        // without touching the view or the flags.
        if (!zero())
            return;
    }
    running_ = false;
    view_.setVisible(ui::main_window::commandMonitorFrame, monitorShown);
    view_.setVisible(ui::main_window::currentDeviceFrame, selectorShown);
}

bool AutoZero::zero()
{
    Exchanges& door = runner_.door();
    // Set before addressing, so a reply that ends zeroing can clear it from the first status
    // request on.
    pending_ = true;
    const std::optional<DeviceCommand> start = runner_.address(QStringLiteral("z,n"));
    const std::optional<DeviceCommand> ask = runner_.address(QStringLiteral("z,s"));
    // An invalid current-device position or a port that cannot be opened ends zeroing before
    // anything is sent. lock has already run, so unlock is needed here. Returning true lets doNow
    // restore the frames.
    if (!start || !ask || !runner_.portCheck()) {
        pending_ = false;
        unlock();
        return true;
    }

    window_.showOkButton(false);
    window_.setLabelText(kInProcess);
    window_.showModeless();

    PacedPoll poll(door, clock_);
    // poll_ is a QPointer, so it clears itself when poll is destroyed at the end of this scope.
    poll_ = &poll;
    // The plan sends "z,n" first and then "z,s" every 2 seconds, and appends each payload to the
    // in-process label. It finishes when a reply cleared pending_, when the port closed, or when
    // poll.unanswered() exceeds 30 (31 requests at 2 s each, roughly a minute).
    const PollPlan plan{
        .first = *start,
        .repeat = *ask,
        .intervalSeconds = kStatusIntervalSeconds,
        .show = [this](const QString& payload) { window_.setLabelText(kInProcess + QLatin1Char(' ') + payload); },
        .finished = [this, &door,
                     &poll] { return !pending_ || !door.port().isOpen() || poll.unanswered() > kSilentRequestLimit; },
    };
    if (!poll.run(plan))
        return false;
    poll_ = nullptr;

    // If pending_ is still set, the poll ended because the port closed or the device went silent,
    // not because of a reply. The warning shows the door's last payload in brackets.
    if (pending_) {
        pending_ = false;
        window_.hideWindow();
        unlock();
        runner_.warn(QStringLiteral("Communication Error! Auto Zero is terminated!\rCheck connection and try again!")
                     + QLatin1Char('[') + PacedPoll::payloadOf(door) + QLatin1Char(']'));
        return true;
    }
    // On success the window stays up with its OK button, which hides it.
    window_.showOkButton(true);
    window_.setLabelText(kDone);
    unlock();
    return true;
}

void AutoZero::save() { runner_.fireAndForget(QStringLiteral("z,w")); }

// withStatus is true, so the reply also reaches the Status panel.
void AutoZero::status() { runner_.fireAndForget(QStringLiteral("z,v"), true); }

MenuHandlers AutoZero::menuHandlers()
{
    // Each handler captures this, so AutoZero must outlive the table.
    return {
        {ui::main_menu::autoZeroNow, [this] { doNow(); }},
        {ui::main_menu::autoZeroSave, [this] { save(); }},
        {ui::main_menu::autoZeroStatus, [this] { status(); }},
    };
}

} // namespace nxf
