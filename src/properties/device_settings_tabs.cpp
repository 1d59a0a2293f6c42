/*
 * Sends the instrument settings chosen on the device properties dialog's tabs to the device the
 * dialog shows, and keeps the registry's records in step with what the instrument confirms. show
 * fills the dialog's ViewState from the device's DeviceState and DeviceEntry without sending
 * anything, and fixes the position the handlers act on. Most handlers write the new value into the
 * record first, exchange through the runner, and put the old value back only when the reply does
 * not confirm it and the record still holds the value sent. Each exchange is counted by an
 * Exchange object whose first and last instances raise busyChanged. QPointer checks after every
 * exchange keep a destroyed object from being touched.
 */
#include "properties/device_settings_tabs.h"

#include "commands/alarm_commands.h"
#include "commands/measurement_commands.h"
#include "commands/setting_exchange.h"
#include "commands/totalizer_commands.h"
#include "commands/unit_commands.h"
#include "common/number_text.h"
#include "controls/device_properties_controls.h"
#include "properties/properties_lists.h"
#include "properties/value_boxes.h"
#include "registry/unit_codes.h"

#include <QPointer>
#include <algorithm>
#include <iterator>

namespace nxf {

namespace {

// The spacing handed to the information panel's setters for changes made from this dialog, both by
// the switches and by setRelay.
constexpr auto kDialogSpacing = InfoPanelView::Spacing::PropertiesDialog;

// The dialog's own forms of these commands: upper case, and any reply starting with the command's
// letters confirms either choice.
constexpr struct {
    // The option pair's button group, matched against the group a handler receives.
    ControlGroup group;
    // Sent for button 0; it writes 1 into its DeviceState field.
    ModeSwitch enable;
    // Sent for button 1; it writes 0 into its DeviceState field.
    ModeSwitch disable;
} kSwitches[] = {
    {ui::device_properties::totalizerOptions,
     {"T,E", "T", AckMatch::Prefix, &DeviceState::totalizerEnabled, 1, &InfoPanelView::setTotalizerMode,
      kDialogSpacing},
     {"T,D", "T", AckMatch::Prefix, &DeviceState::totalizerEnabled, 0, &InfoPanelView::setTotalizerMode,
      kDialogSpacing}},
    {ui::device_properties::flowAlarmOptions,
     {"A,E", "A", AckMatch::Prefix, &DeviceState::flowAlarmEnabled, 1, &InfoPanelView::setFlowAlarmMode,
      kDialogSpacing},
     {"A,D", "A", AckMatch::Prefix, &DeviceState::flowAlarmEnabled, 0, &InfoPanelView::setFlowAlarmMode,
      kDialogSpacing}},
    {ui::device_properties::tempAlarmOptions,
     {"TA,E", "TA", AckMatch::Prefix, &DeviceState::tempAlarmEnabled, 1, &InfoPanelView::setTempAlarmMode,
      kDialogSpacing},
     {"TA,D", "TA", AckMatch::Prefix, &DeviceState::tempAlarmEnabled, 0, &InfoPanelView::setTempAlarmMode,
      kDialogSpacing}},
    {ui::device_properties::pressAlarmOptions,
     {"PA,E", "PA", AckMatch::Prefix, &DeviceState::pressAlarmEnabled, 1, &InfoPanelView::setPressAlarmMode,
      kDialogSpacing},
     {"PA,D", "PA", AckMatch::Prefix, &DeviceState::pressAlarmEnabled, 0, &InfoPanelView::setPressAlarmMode,
      kDialogSpacing}},
};

// Entry 0 is relay 1 and entry 1 is relay 2, so chooseRelay indexes it with relay - 1.
const Control kRelayList[] = {ui::device_properties::relay1Action, ui::device_properties::relay2Action};
// Shown by applyUserUnit when the typed factor is not a plain number; nothing is sent then.
const QString kNotAFactor = QStringLiteral("The conversion factor must be a number, such as 2.5. Try again!");

// "Enabled" shows a field of 1, "Disabled" anything else.
int enabledIndex(qint16 field) { return field == 1 ? 0 : 1; }
// A code outside 0..count-1 gives -1, which leaves the list with no choice; with a count of 5,
// code 7 gives -1 and code 3 gives 3.
int listIndex(int code, int count) { return code >= 0 && code < count ? code : -1; }

} // namespace

// Counts an exchange of these tabs from its start to its end, however it ends.
class DeviceSettingsTabs::Exchange {
public:
    // Only the step from no exchanges to one raises busyChanged(true); an exchange started while
    // another waits just adds to the count.
    explicit Exchange(DeviceSettingsTabs* tabs) : tabs_(tabs)
    {
        if (tabs_->exchanges_++ == 0)
            emit tabs_->busyChanged(true);
    }
    // Runs on every return path of the handler that made it, so the count always falls; only the
    // last one ending raises busyChanged(false), and nothing is touched once the tabs object is
    // gone.
    ~Exchange()
    {
        if (tabs_ && --tabs_->exchanges_ == 0)
            emit tabs_->busyChanged(false);
    }
    // A copy would take the count down twice for one exchange.
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

private:
    // Goes null when the tabs object is destroyed during the exchange, which the destructor
    // checks.
    QPointer<DeviceSettingsTabs> tabs_;
};

// infoPanel_ is built over the main window's view, so panel lines change there and never in the
// dialog; device_ stays 0 until show is called.
DeviceSettingsTabs::DeviceSettingsTabs(CommandRunner& runner, ViewState& mainView, ViewState& dialogView,
                                       QObject* parent)
    : QObject(parent), runner_(runner), registry_(runner.registry()), main_(mainView), infoPanel_(mainView),
      dialog_(dialogView)
{}

void DeviceSettingsTabs::show(int p)
{
    device_ = p;
    // std::as_const selects the registry's const accessors, because filling only reads the
    // records.
    const DeviceState& s = std::as_const(registry_).state(p);
    const DeviceEntry& e = std::as_const(registry_).entry(p);

    // A field of 1 checks "Enabled" (button 0); any other value checks "Disabled".
    showOption(ui::device_properties::totalizerOptions, enabledIndex(s.totalizerEnabled));
    showOption(ui::device_properties::flowAlarmOptions, enabledIndex(s.flowAlarmEnabled));
    showOption(ui::device_properties::tempAlarmOptions, enabledIndex(s.tempAlarmEnabled));
    showOption(ui::device_properties::pressAlarmOptions, enabledIndex(s.pressAlarmEnabled));
    // Each value box shows its stored value in the form storedText gives it.
    for (const Control& box : valueBoxNames())
        dialog_.setText(box, storedText(*findValueBox(box), s));
    dialog_.setText(ui::device_properties::totalizerStopUnit, dialogVolumeUnit(s.engUnit));
    dialog_.setText(ui::device_properties::totalizerReading, text(s.totalizer));
    // Without the temperature and pressure option (a field other than 1), both of its alarm frames
    // and the second flow-condition choice are greyed out.
    const bool option = s.tempPressInstalled == 1;
    dialog_.setEnabled(ui::device_properties::tempAlarmFrame, option);
    dialog_.setEnabled(ui::device_properties::pressAlarmFrame, option);

    // A stored relay code outside the list's range shows no choice rather than a wrong one.
    dialog_.setCurrentIndex(kRelayList[0], listIndex(s.relay1Assignment, kRelayCodes));
    dialog_.setCurrentIndex(kRelayList[1], listIndex(s.relay2Assignment, kRelayCodes));

    // The stored mode is the button index as it stands; a mode outside 0..2 leaves every button
    // unchecked.
    showOption(ui::device_properties::kFactorSourceOptions, s.kFactorMode);
    dialog_.setText(ui::device_properties::internalKFactor, QString::number(s.kFactorIndex));
    dialog_.setText(ui::device_properties::userKFactor, text(s.userKFactor));
    dialog_.setText(ui::device_properties::userUnitFactor, text(e.userUnitFactor));
    // Any time base other than seconds and minutes is sent as hours.
    dialog_.setCurrentIndex(ui::device_properties::userUnitTimeBase,
                            e.userUnitTimeBase == 0 || e.userUnitTimeBase == 1 ? e.userUnitTimeBase : 2);
    // Any nonzero density setting shows as choice 1.
    dialog_.setCurrentIndex(ui::device_properties::userUnitDensity, e.userUnitDensity != 0 ? 1 : 0);

    // A stored condition of 1 checks button 1; any other value checks button 0.
    showOption(ui::device_properties::flowConditionOptions, s.flowCondition == 1 ? 1 : 0);
    dialog_.setEnabled(ui::device_properties::flowConditionOptions[1], option);
}

// An index outside the group, such as -1, unchecks every button and checks none.
void DeviceSettingsTabs::showOption(const ControlGroup& group, int index)
{
    // The choice that goes off first, so that an exclusive pair never shows two.
    for (int i = 0; i < group.count(); ++i)
        if (i != index)
            dialog_.setChecked(group[i], false);
    if (index >= 0 && index < group.count())
        dialog_.setChecked(group[index], true);
}

bool DeviceSettingsTabs::sendsTo(int p) const
{
    // A free entry has no address to frame a command with.
    return registry_.isConfigured(p);
}

std::optional<QString> DeviceSettingsTabs::ask(const QString& command, int p)
{
    // Without waiting for a free link, but never on top of a reply still awaited.
    return runner_.confirmed(command, p, LinkWait::WhenAwaiting);
}

// Returns false only for groups outside these tabs; the flow-condition pair is sent here,
// following the same pattern as runSwitch.
bool DeviceSettingsTabs::optionChosen(const ControlGroup& group, int index)
{
    // The view shows the user's choice; a choice not taken is shown back below.
    if (group == ui::device_properties::kFactorSourceOptions || group == ui::device_properties::flowConditionOptions
        || std::any_of(std::begin(kSwitches), std::end(kSwitches), [&](const auto& s) { return group == s.group; }))
        showOption(group, index);
    // Each kSwitches entry is one enable/disable pair; the first match runs and ends the search.
    for (const auto& s : kSwitches) {
        if (group == s.group) {
            runSwitch(group, s.enable, s.disable, index);
            return true;
        }
    }
    if (group == ui::device_properties::kFactorSourceOptions) {
        sendKFactorSource(index);
        return true;
    }
    if (group != ui::device_properties::flowConditionOptions)
        return false;

    // The position is taken before the exchange, so a show of another device while it waits cannot
    // redirect the rollback.
    const int p = device_;
    if (!sendsTo(p)) {
        show(p);
        return true;
    }
    DeviceState& s = registry_.state(p);
    const qint16 old = s.flowCondition;
    // Button 1 means condition 1; any other index means 0.
    const qint16 chosen = index == 1 ? 1 : 0;
    if (chosen == old)
        return true;
    // The record takes the choice before sending, so the check after the reply can tell whether a
    // later choice has replaced it.
    s.flowCondition = chosen;
    // A device disabled for communication keeps its stored condition, and the buttons show it
    // again.
    if (registry_.entry(p).commEnabled != 1) {
        s.flowCondition = old;
        showOption(ui::device_properties::flowConditionOptions, old == 1 ? 1 : 0);
        return true;
    }
    const QPointer<DeviceSettingsTabs> alive(this);
    Exchange exchange(this);
    const bool confirmed = sendFlowCondition(runner_, main_, chosen, p);
    // The old value returns only when the tabs still exist, the reply did not confirm, and the
    // record still holds this choice.
    if (!alive || confirmed || s.flowCondition != chosen)
        return true;
    s.flowCondition = old;
    // The buttons are repainted only while the dialog still shows the same device.
    if (p == device_)
        showOption(ui::device_properties::flowConditionOptions, old == 1 ? 1 : 0);
    return true;
}

// Index 0 runs the enable form, any other index the disable form; index 1 of the totalizer pair,
// for example, sends "T,D" and sets totalizerEnabled to 0.
void DeviceSettingsTabs::runSwitch(const ControlGroup& group, const ModeSwitch& enable, const ModeSwitch& disable,
                                   int index)
{
    const int p = device_;
    if (!sendsTo(p)) {
        show(p);
        return;
    }
    const ModeSwitch& chosen = index == 0 ? enable : disable;
    // A reference through the member pointer, so each write below lands in the registry's record
    // itself.
    qint16& field = registry_.state(p).*chosen.field;
    const qint16 old = field;
    // Choosing the value already stored sends nothing.
    if (chosen.value == old)
        return;
    field = chosen.value;
    if (registry_.entry(p).commEnabled != 1) {
        field = old;
        showOption(group, enabledIndex(old));
        return;
    }
    const QPointer<DeviceSettingsTabs> alive(this);
    Exchange exchange(this);
    const bool confirmed = runModeSwitch(runner_, infoPanel_, chosen, p);
    // A choice made meanwhile is not undone by this one's failure.
    if (!alive || confirmed || field != chosen.value)
        return;
    field = old;
    if (p == device_)
        showOption(group, enabledIndex(old));
}

// Modes 0, 1 and 2 are the three K factor sources; any other mode, or a device with no address,
// just refills the tabs from the records.
void DeviceSettingsTabs::sendKFactorSource(int mode)
{
    const int p = device_;
    if (!sendsTo(p) || mode < 0 || mode > 2) {
        show(p);
        return;
    }
    DeviceState& s = registry_.state(p);
    const qint16 old = s.kFactorMode;
    if (mode == old)
        return;
    s.kFactorMode = qint16(mode);
    if (registry_.entry(p).commEnabled != 1) {
        s.kFactorMode = old;
        showOption(ui::device_properties::kFactorSourceOptions, old);
        return;
    }
    // Indexed by mode: a reply must begin with these letters to confirm the source.
    static const char* const kAcks[] = {"KD", "KI", "KU"};
    // Modes 1 and 2 carry the stored value; an internal index of 12, for example, sends "K,I,12".
    const QString command = mode == 0   ? QStringLiteral("K,D")
                            : mode == 1 ? QStringLiteral("K,I,") + QString::number(s.kFactorIndex)
                                        : QStringLiteral("K,U,") + text(s.userKFactor);
    const QPointer<DeviceSettingsTabs> alive(this);
    Exchange exchange(this);
    const std::optional<QString> reply = ask(command, p);
    // An unconfirmed reply, or none, restores the old mode only if the record still holds the mode
    // sent.
    if (!alive || (reply && acknowledged(*reply, QLatin1String(kAcks[mode]), AckMatch::Prefix))
        || s.kFactorMode != mode)
        return;
    s.kFactorMode = old;
    if (p == device_)
        showOption(ui::device_properties::kFactorSourceOptions, old);
}

// Returns false only for lists outside these tabs; the relay lists send at once, the unit lists
// only record the choice.
bool DeviceSettingsTabs::listChosen(const Control& list, int index)
{
    if (list == kRelayList[0] || list == kRelayList[1]) {
        dialog_.setCurrentIndex(list, index);
        chooseRelay(list == kRelayList[0] ? 1 : 2, index);
        return true;
    }
    if (list == ui::device_properties::userUnitTimeBase || list == ui::device_properties::userUnitDensity) {
        // Only Apply sends them.
        dialog_.setCurrentIndex(list, index);
        return true;
    }
    return false;
}

// Codes outside 0..kRelayCodes-1 are not sent; the tabs are refilled from the records.
void DeviceSettingsTabs::chooseRelay(int relay, int code)
{
    const int p = device_;
    if (!sendsTo(p) || code < 0 || code >= kRelayCodes) {
        show(p);
        return;
    }
    const Control& list = kRelayList[relay - 1];
    // A member pointer picks the assignment field of relay 1 or 2, so one body serves both.
    qint16 DeviceState::*field = relay == 1 ? &DeviceState::relay1Assignment : &DeviceState::relay2Assignment;
    DeviceState& s = registry_.state(p);
    const qint16 old = s.*field;
    if (code == old)
        return;
    s.*field = qint16(code);
    const QPointer<DeviceSettingsTabs> alive(this);
    Exchange exchange(this);
    const bool confirmed = assignRelay(runner_, relay, code, p);
    if (!alive)
        return;
    // A confirmed assignment rewrites the panel line only when this device is the main window's
    // current one, which can differ from the one the dialog shows.
    if (confirmed) {
        if (p == registry_.currentDevice)
            infoPanel_.setRelay(relay, relayActionText(code), kDialogSpacing);
        return;
    }
    // Unconfirmed, the relay keeps its assignment: the list shows it again.
    if (s.*field != code)
        return;
    s.*field = old;
    if (p == device_)
        dialog_.setCurrentIndex(list, listIndex(old, kRelayCodes));
}

// Returns false for boxes outside these tabs; the user unit factor and the value boxes only keep
// their text here, sent later by Apply or Enter.
bool DeviceSettingsTabs::textEdited(const Control& box, const QString& text)
{
    if (box != ui::device_properties::internalKFactor && box != ui::device_properties::userKFactor
        && box != ui::device_properties::userUnitFactor && !findValueBox(box))
        return false;
    // The view keeps the typed text whether or not it is sent, so the box never jumps back while
    // the user types.
    dialog_.setText(box, text);
    if (box == ui::device_properties::internalKFactor)
        internalIndexEdited(text);
    else if (box == ui::device_properties::userKFactor)
        userKFactorEdited(text);
    return true;
}

// The index is stored for any plain number but sent only while the internal source (mode 1) is
// chosen and the device is enabled for communication.
void DeviceSettingsTabs::internalIndexEdited(const QString& typed)
{
    // A box being cleared or holding no number yet changes nothing.
    const int p = device_;
    if (!isPlainNumber(typed) || !sendsTo(p))
        return;
    DeviceState& s = registry_.state(p);
    const qint16 index = roundHalfEven16(value(typed));
    const qint16 old = s.kFactorIndex;
    if (index == old)
        return;
    s.kFactorIndex = index;
    // A stored but unsent index is not lost: choosing source 1 later sends s.kFactorIndex.
    if (s.kFactorMode != 1 || registry_.entry(p).commEnabled != 1)
        return;
    const QPointer<DeviceSettingsTabs> alive(this);
    Exchange exchange(this);
    const std::optional<QString> reply = ask(QStringLiteral("K,I,") + QString::number(index), p);
    // A failed exchange restores the old index only if nothing stored a newer one meanwhile.
    if (alive && !(reply && reply->startsWith(QLatin1String("KI"))) && s.kFactorIndex == index)
        s.kFactorIndex = old;
}

// Stores the factor for any plain number and sends it only while the user source (mode 2) is
// chosen; an unconfirmed send restores the old factor.
void DeviceSettingsTabs::userKFactorEdited(const QString& typed)
{
    const int p = device_;
    if (!isPlainNumber(typed) || !sendsTo(p))
        return;
    DeviceState& s = registry_.state(p);
    const double factor = value(typed);
    const double old = s.userKFactor;
    // Text that parses to the stored value sends nothing.
    if (factor == old)
        return;
    s.userKFactor = factor;
    if (s.kFactorMode != 2 || registry_.entry(p).commEnabled != 1)
        return;
    const QPointer<DeviceSettingsTabs> alive(this);
    Exchange exchange(this);
    const std::optional<QString> reply = ask(QStringLiteral("K,U,") + text(factor), p);
    if (alive && !(reply && reply->startsWith(QLatin1String("KU"))) && s.userKFactor == factor)
        s.userKFactor = old;
}

// Returning true lets the key into the box; Enter sends the value and is itself kept out.
bool DeviceSettingsTabs::valueBoxKey(const Control& box, int keyCode)
{
    // Boxes other than value boxes take every key.
    if (!findValueBox(box))
        return true;
    if (keyCode == kEnterKey) {
        sendValueBox(box);
        return false;
    }
    if (valueBoxTakesKey(keyCode))
        return true;
    runner_.warn(keyRefusal(keyCode));
    return false;
}

// A refusal from enterValue shows a warning and puts the stored value back in the box; a confirmed
// value is stored and, for the current device, shown on the panel.
void DeviceSettingsTabs::sendValueBox(const Control& name)
{
    // One exchange of the dialog at a time: a second Enter while the first waits sends nothing.
    const int p = device_;
    const ValueBox* box = findValueBox(name);
    if (busy() || !box || !sendsTo(p))
        return;
    // enterValue checks the typed text against the device's state and gives either a refusal or
    // the command and value to send.
    const ValueBoxEntry entry = enterValue(*box, dialog_.text(name), registry_.state(p));
    if (!entry.refusal.isEmpty()) {
        const QPointer<DeviceSettingsTabs> alive(this);
        runner_.warn(entry.refusal);
        if (alive && p == device_)
            dialog_.setText(name, storedText(*box, registry_.state(p)));
        return;
    }
    const QPointer<DeviceSettingsTabs> alive(this);
    Exchange exchange(this);
    const std::optional<QString> reply = ask(entry.command, p);
    // An unconfirmed value leaves the record as it was, and the box keeps the typed text.
    if (!alive || !reply || !reply->startsWith(QLatin1String(box->ack)))
        return;
    box->store(registry_.state(p), entry.value);
    if (p == registry_.currentDevice)
        box->showOnPanel(infoPanel_, registry_.state(p));
}

// After a confirmed reset the reading box shows the record's totalizer, if the dialog still shows
// that device.
void DeviceSettingsTabs::setTotalizerToZero()
{
    const int p = device_;
    if (!sendsTo(p))
        return;
    const QPointer<DeviceSettingsTabs> alive(this);
    Exchange exchange(this);
    if (resetTotalizer(runner_, p) && alive && p == device_)
        dialog_.setText(ui::device_properties::totalizerReading, text(registry_.state(p).totalizer));
}

void DeviceSettingsTabs::applyUserUnit()
{
    const int p = device_;
    if (!sendsTo(p))
        return;
    // The factor goes into the command as typed: anything but a number could add fields to it.
    const QString factor = dialog_.text(ui::device_properties::userUnitFactor);
    if (!isPlainNumber(factor)) {
        runner_.warn(kNotAFactor);
        return;
    }
    // For example factor 2.5 with choices 1 and 0 gives "U,UD,2.5," plus the letters UnitCommands
    // gives for those indices.
    const QString command =
        QStringLiteral("U,UD,") + factor + QLatin1Char(',')
        + UnitCommands::timeBaseLetter(dialog_.currentIndex(ui::device_properties::userUnitTimeBase)) + QLatin1Char(',')
        + UnitCommands::densityLetter(dialog_.currentIndex(ui::device_properties::userUnitDensity));
    const QPointer<DeviceSettingsTabs> alive(this);
    Exchange exchange(this);
    const std::optional<QString> reply = ask(command, p);
    if (!alive || !reply || !reply->startsWith(UnitCommands::kUserUnitAck))
        return;
    // From the fifth character: factor, time base letter, density letter.
    const QStringList parts = reply->mid(4).split(QLatin1Char(','));
    // Fields "2.5,M,Y", for example, store factor 2.5, time base 1 and density 1.
    DeviceEntry& e = registry_.entry(p);
    // An empty factor field leaves the stored factor as it was.
    if (!parts.value(0).trimmed().isEmpty())
        e.userUnitFactor = value(parts[0]);
    static const QStringList timeBases{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("H")};
    // A letter other than S, M or H leaves the stored time base.
    if (const qsizetype t = timeBases.indexOf(parts.value(1)); t >= 0)
        e.userUnitTimeBase = qint16(t);
    // Only Y or N changes the density setting; anything else keeps it.
    if (parts.value(2) == QLatin1String("Y"))
        e.userUnitDensity = 1;
    else if (parts.value(2) == QLatin1String("N"))
        e.userUnitDensity = 0;
    // The update pass after OK sends the unit again, with the new definition; a unit already
    // chosen in the dialog stays the one sent.
    const int i = p - 1;
    // engUnitPending counts from 0 while positions count from 1; a unit already pending keeps its
    // value rather than being overwritten by the current one.
    if (!registry_.engUnitPending[i]) {
        registry_.state(p).pendingEngUnit = registry_.state(p).engUnit;
        registry_.engUnitPending[i] = true;
    }
}

} // namespace nxf
