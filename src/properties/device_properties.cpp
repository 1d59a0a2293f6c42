/*
 * Drives the device properties dialog over a device registry whose entries and states it edits in
 * place. open() fills list_ with (number, position) pairs of the configured devices and shows one
 * of them. The edit handlers store accepted values straight into the registry, and revert the
 * controls to the stored ones otherwise. dialogReady is zero while the code itself fills controls,
 * so the handlers ignore the changes that filling causes. Tabs other than the name, address and
 * status fields go to tabs_, whose busy state locks the list and the buttons. ok() saves the table
 * and records in change_ the positions added and removed. cancel() reloads the table from the
 * directory, discarding the in-place edits.
 */
#include "properties/device_properties.h"

#include "common/number_text.h"
#include "controls/device_properties_controls.h"
#include "registry/unit_codes.h"

#include <QPointer>

#include <algorithm>

namespace nxf {

namespace {

// Five pages, matching the tab numbers 1 to 5 that chooseTab accepts. All are disabled for an
// entry that is not configured.
const Control kTabFrames[] = {ui::device_properties::generalPage, ui::device_properties::totalizerPage,
                              ui::device_properties::alarmPage, ui::device_properties::relaysPage,
                              ui::device_properties::kFactorsPage};
const Control kLockedWhileBusy[] = {ui::device_properties::deviceList, ui::device_properties::addDevice,
                                    ui::device_properties::removeDevice, ui::device_properties::ok,
                                    ui::device_properties::cancel};

const QString kDuplicateAddress = QStringLiteral("Duplicate address in the system!");
const QString kTwoCharacters = QStringLiteral("Address Must Have Two HexaDecimal Characters!");
const QString kNotHex = QStringLiteral("Address Must Be HexaDecimal Number!");
const QString kGlobal = QStringLiteral("Address 00 is Global! Try again!");

// Empty text counts as hexadecimal; callers reject the wrong length separately.
bool isHex(const QString& text) { return std::all_of(text.begin(), text.end(), isHexDigit); }

// A code outside the list gives -1, which clears the selection. For example, gas table 12 against
// 10 entries shows no table.
int listIndex(int code, int count) { return code >= 0 && code < count ? code : -1; }

} // namespace

PromptButton askAboutChangedSetupFile(Prompts& prompts, const QString& choices)
{
    const PromptButton answer = prompts.message(
        QStringLiteral("%1 was changed by another program since it was read. %2")
            .arg(QLatin1String(kSetupFileName), choices),
        CommandRunner::kTitle, PromptButtons::ReloadOverwriteCancel, PromptIcon::Exclamation, PromptButton::Cancel);
    // Any other answer, such as closing the box, is treated as Cancel.
    return answer == PromptButton::Reload || answer == PromptButton::Overwrite ? answer : PromptButton::Cancel;
}

DeviceProperties::DeviceProperties(CommandRunner& runner, ViewState& mainView, ViewState& dialogView,
                                   const QString& directory, QObject* parent)
    : QObject(parent), runner_(runner), registry_(runner.registry()), dialog_(dialogView), directory_(directory),
      tabs_(runner, mainView, dialogView)
{
    connect(&tabs_, &DeviceSettingsTabs::busyChanged, this, &DeviceProperties::lockWhileBusy);
}

void DeviceProperties::open()
{
    // Set to 0 first, because filling the controls below raises edit and selection callbacks that
    // must not store anything.
    dialogReady = 0;
    currentTab = 1;
    dialog_.setVisible(ui::device_properties::warmUpFrame, false);
    dialogCount = registry_.deviceCount;
    registry_.clearDialogFlags();

    list_.clear();
    for (int p : registry_.configuredPositions()) {
        // Configured positions beyond the registry's device count are left out of the list.
        if (int(list_.size()) >= registry_.deviceCount)
            break;
        list_.push_back({registry_.entry(p).number, p});
    }
    // Emitted before selectListItemFor so the list holds its items when the selection is set.
    emit deviceListChanged();

    // A current device that names no configured entry (the table shrank since it was stored)
    // leaves the first device to show.
    dialogDevice = registry_.currentDevice;
    if (!registry_.isConfigured(dialogDevice) && !list_.empty())
        dialogDevice = qint16(list_.front().position);
    showDeviceInDialog();
    showCounts();
    selectListItemFor(dialogDevice);
    dialogReady = 1;
}

void DeviceProperties::showDeviceInDialog()
{
    const int p = dialogDevice;
    const DeviceEntry& e = std::as_const(registry_).entry(p);
    const DeviceState& s = std::as_const(registry_).state(p);
    const bool valid = DeviceRegistry::isValidPosition(p);
    const bool configured = registry_.isConfigured(p);

    // A unit or gas table chosen earlier in this dialog shows as chosen: it is what OK will send.
    const bool unitPending = valid && registry_.engUnitPending[p - 1];
    const bool tablePending = valid && registry_.gasTablePending[p - 1];
    dialog_.setCurrentIndex(ui::device_properties::engineeringUnitList,
                            listIndex(unitPending ? s.pendingEngUnit : s.engUnit, kEngUnitCodes));
    dialog_.setCurrentIndex(ui::device_properties::gasTableList,
                            listIndex(tablePending ? s.pendingGasTable : s.gasTable, 10));
    dialog_.setText(ui::device_properties::name, e.name);
    dialog_.setText(ui::device_properties::address, e.address);
    dialog_.setChecked(ui::device_properties::deviceStatusOptions[0], e.commEnabled == 1);
    dialog_.setChecked(ui::device_properties::deviceStatusOptions[1], e.commEnabled != 1);
    dialog_.setChecked(ui::device_properties::warmUpOptions[0], s.warmUpDelay == 1);
    dialog_.setChecked(ui::device_properties::warmUpOptions[1], s.warmUpDelay != 1);
    dialog_.setText(ui::device_properties::tempPressOption,
                    s.tempPressInstalled == 1 ? QStringLiteral("Yes") : QStringLiteral("No"));
    dialog_.setText(ui::device_properties::fullScale, text(s.fullScale));
    dialog_.setText(ui::device_properties::deviceNumber, e.number);
    tabs_.show(p);
    // Tabs are enabled only for a configured entry, and are turned off again by
    // showSettingsUnknown when that runs.
    for (const Control& frame : kTabFrames)
        dialog_.setEnabled(frame, configured);
    // Not read because the reading was cancelled counts as unknown too.
    if (s.readBack == ReadBackStatus::NoAnswer || (readFirst_ && e.commEnabled == 1 && !s.settingsRead()))
        showSettingsUnknown();
}

void DeviceProperties::showSettingsUnknown()
{
    // The instrument did not answer: its settings are shown as unknown, not as blank defaults, and
    // the tabs that send a setting at once stay off, since each would be chosen against a value
    // the instrument may not have. The General tab's name, address and status stay editable.
    const QString unknown = QStringLiteral("Unknown");
    dialog_.setText(ui::device_properties::tempPressOption, unknown);
    dialog_.setText(ui::device_properties::fullScale, unknown);
    dialog_.setCurrentIndex(ui::device_properties::engineeringUnitList, -1);
    dialog_.setCurrentIndex(ui::device_properties::gasTableList, -1);
    for (const Control& frame : kTabFrames)
        if (frame != ui::device_properties::generalPage)
            dialog_.setEnabled(frame, false);
}

void DeviceProperties::showCounts()
{
    dialog_.setText(ui::device_properties::deviceCount, QString::number(dialogCount));
}

void DeviceProperties::selectListItemFor(int position)
{
    // -1 when the position has no item, which leaves the list with no selection.
    int index = -1;
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (list_[i].position == position)
            index = int(i);
    dialog_.setCurrentIndex(ui::device_properties::deviceList, index);
}

void DeviceProperties::lockWhileBusy(bool busy)
{
    for (const Control& name : kLockedWhileBusy)
        dialog_.setEnabled(name, !busy);
}

void DeviceProperties::chooseDevice(int listIndex)
{
    // A refused choice selects the current device's item again, undoing the click in the list.
    if (busy() || listIndex < 0 || listIndex >= int(list_.size())) {
        selectListItemFor(dialogDevice);
        return;
    }
    dialogReady = 0;
    dialogDevice = qint16(list_[listIndex].position);
    dialog_.setCurrentIndex(ui::device_properties::deviceList, listIndex);
    if (readFirst_ && !std::as_const(registry_).state(dialogDevice).settingsRead()) {
        // Nothing in the dialog may act while the instrument is asked; what it shows and sends
        // then rests on the instrument's own settings rather than on blank defaults.
        const QPointer<DeviceProperties> alive(this);
        readingSettings_ = true;
        lockWhileBusy(true);
        readFirst_(dialogDevice);
        if (!alive)
            return;
        readingSettings_ = false;
        lockWhileBusy(false);
    }
    showDeviceInDialog();
    dialogReady = 1;
}

void DeviceProperties::textEdited(const Control& box, const QString& text)
{
    if (!dialogReady)
        return;
    if (box == ui::device_properties::name)
        nameEdited(text);
    else if (box == ui::device_properties::address)
        addressEdited(text);
    else
        tabs_.textEdited(box, text);
}

void DeviceProperties::nameEdited(const QString& typed)
{
    // An entry that is not configured takes no name, and the box reverts to the entry's name.
    const int p = dialogDevice;
    if (!registry_.isConfigured(p)) {
        dialog_.setText(ui::device_properties::name, std::as_const(registry_).entry(p).name);
        return;
    }
    DeviceEntry& e = registry_.entry(p);
    // setup.dat keeps the name between double quotes, one device a line.
    QString problem = storableTextProblem(QStringLiteral("name"), typed);
    if (problem.isEmpty() && typed.size() > kMaxNameLength)
        problem = QStringLiteral("The name must not be longer than %1 characters.").arg(kMaxNameLength);
    if (!problem.isEmpty()) {
        const QPointer<DeviceProperties> alive(this);
        // warn() may open a modal box during which this object can be destroyed, hence the check
        // before touching the dialog.
        runner_.warn(problem);
        if (alive)
            dialog_.setText(ui::device_properties::name, e.name);
        return;
    }
    e.name = typed;
    dialog_.setText(ui::device_properties::name, typed);
}

void DeviceProperties::addressEdited(const QString& typed)
{
    const int p = dialogDevice;
    if (!registry_.isConfigured(p)) {
        dialog_.setText(ui::device_properties::address, std::as_const(registry_).entry(p).address);
        return;
    }
    // Held at 0 so the setText calls below do not feed back through textEdited.
    dialogReady = 0;
    const QPointer<DeviceProperties> alive(this);
    DeviceEntry& e = registry_.entry(p);
    const auto refuse = [&](const QStringList& messages) {
        for (const QString& m : messages)
            runner_.warn(m);
        if (alive)
            dialog_.setText(ui::device_properties::address, e.address);
    };
    // The device's own address counts as taken, and so does another case of one in use: the
    // instruments read their addresses as hexadecimal numbers.
    if (registry_.addressInUse(typed.trimmed()))
        refuse({kDuplicateAddress, kTwoCharacters});
    else if (typed.size() == 2 && !isHex(typed))
        refuse({kNotHex});
    else if (typed == QLatin1String("00"))
        refuse({kGlobal});
    else {
        // A single typed character is shown but not stored; the entry's address changes only once
        // two characters are accepted.
        if (typed.size() == 2 && typed != e.address) {
            e.address = typed;
            // Another address is another instrument: what was read back belongs to the old one.
            registry_.state(p).readBack = ReadBackStatus::NotRead;
        }
        dialog_.setText(ui::device_properties::address, typed);
    }
    if (alive)
        dialogReady = 1;
}

void DeviceProperties::optionChosen(const ControlGroup& group, int index)
{
    if (!dialogReady)
        return;
    const int p = dialogDevice;
    if (group == ui::device_properties::deviceStatusOptions) {
        // Kept in the table only; OK saves it.
        if (registry_.isConfigured(p))
            registry_.entry(p).commEnabled = index == 0 ? 1 : 0;
        // The check marks are set from the stored value, so a choice the entry did not take flips
        // back.
        const qint16 enabled = std::as_const(registry_).entry(p).commEnabled;
        dialog_.setChecked(ui::device_properties::deviceStatusOptions[0], enabled == 1);
        dialog_.setChecked(ui::device_properties::deviceStatusOptions[1], enabled != 1);
    } else if (group == ui::device_properties::warmUpOptions) {
        // Only a device enabled for communication takes it; otherwise the pair goes back.
        if (registry_.isConfigured(p) && registry_.entry(p).commEnabled == 1)
            registry_.state(p).warmUpDelay = index == 0 ? 1 : 0;
        const qint16 delay = std::as_const(registry_).state(p).warmUpDelay;
        dialog_.setChecked(ui::device_properties::warmUpOptions[0], delay == 1);
        dialog_.setChecked(ui::device_properties::warmUpOptions[1], delay != 1);
    } else {
        tabs_.optionChosen(group, index);
    }
}

void DeviceProperties::listChosen(const Control& list, int index)
{
    if (!dialogReady)
        return;
    const int p = dialogDevice;
    const bool unit = list == ui::device_properties::engineeringUnitList;
    if (!unit && list != ui::device_properties::gasTableList) {
        tabs_.listChosen(list, index);
        return;
    }
    // Nothing is sent here: the update pass after OK sends what differs from the device's own.
    if (registry_.isConfigured(p) && index >= 0 && index < (unit ? kEngUnitCodes : 10)) {
        DeviceState& s = registry_.state(p);
        (unit ? s.pendingEngUnit : s.pendingGasTable) = qint16(index);
        // The pending flag is raised only when the choice differs from the device's current value.
        if (index != (unit ? s.engUnit : s.gasTable))
            (unit ? registry_.engUnitPending : registry_.gasTablePending)[p - 1] = true;
        dialog_.setCurrentIndex(list, index);
    } else {
        dialog_.setCurrentIndex(list, -1);
    }
}

bool DeviceProperties::keyTyped(const Control& box, int keyCode) { return tabs_.valueBoxKey(box, keyCode); }

void DeviceProperties::chooseTab(int number)
{
    if (number >= 1 && number <= 5)
        currentTab = qint16(number);
}

std::optional<QString> DeviceProperties::askNumber()
{
    Prompts& prompts = runner_.prompts();
    // Asks until the answer is cancelled, blank or accepted; each refused answer is warned about
    // and the question is asked again.
    for (;;) {
        const std::optional<QString> answer = prompts.input(kNumberPrompt, kNewDeviceTitle);
        if (!answer || answer->trimmed().isEmpty())
            return std::nullopt;
        const QString problem = storableTextProblem(QStringLiteral("device number"), *answer);
        if (problem.isEmpty())
            return answer;
        runner_.warn(problem + QStringLiteral(" Try again!"));
    }
}

std::optional<QString> DeviceProperties::askAddress()
{
    Prompts& prompts = runner_.prompts();
    for (;;) {
        // A cancelled prompt reads as empty text, which ends the loop unless addressInUse reports
        // it taken.
        const QString a = prompts.input(kAddressPrompt, kNewDeviceTitle).value_or(QString()).trimmed();
        if (registry_.addressInUse(a))
            runner_.warn(kDuplicateAddress);
        else if (a.isEmpty())
            return std::nullopt;
        else if (a.size() != 2)
            runner_.warn(kTwoCharacters);
        else if (!isHex(a))
            runner_.warn(kNotHex);
        else if (a == QLatin1String("00"))
            runner_.warn(kGlobal);
        else
            return a;
    }
}

void DeviceProperties::add()
{
    if (busy())
        return;
    if (dialogCount >= kMaxDevices) {
        runner_.warn(QStringLiteral("There are 64 units in the System!"));
        return;
    }
    const QPointer<DeviceProperties> alive(this);
    const std::optional<QString> number = askNumber();
    if (!alive || !number)
        return;
    // A duplicate number ends the add without asking again.
    if (registry_.numberInUse(number->trimmed())) {
        runner_.warn(QStringLiteral("Duplicate number in the system!"));
        return;
    }
    const std::optional<QString> address = askAddress();
    // With no free position the add ends after both questions, without a message.
    const std::optional<int> free = registry_.firstFreePosition();
    if (!alive || !address || !free)
        return;
    const int p = *free;
    registry_.entry(p) = DeviceEntry::newDevice(*number, *address);
    registry_.state(p) = DeviceState::addedInDialog();
    // A device removed from this position earlier leaves no unit or gas table to send to this one.
    registry_.engUnitPending[p - 1] = false;
    registry_.gasTablePending[p - 1] = false;
    ++dialogCount;
    dialogDevice = qint16(p);
    showDeviceInDialog();
    list_.push_back({*number, p});
    emit deviceListChanged();
    // Read by ok() to report this position in change_.added.
    registry_.addedFlags[p - 1] = true;
    selectListItemFor(p);
    showCounts();
}

void DeviceProperties::remove()
{
    const int index = dialog_.currentIndex(ui::device_properties::deviceList);
    if (busy() || index < 0 || index >= int(list_.size()))
        return;
    const int p = list_[index].position;
    const QPointer<DeviceProperties> alive(this);
    // The active device cannot be removed here; after the warning only the focus request follows.
    if (p == registry_.currentDevice) {
        runner_.warn(QStringLiteral("You have selected device #%1, which is currently active in the system!\r"
                                    "In order to remove this device: close Device Properties window and\r"
                                    " change device current number on the main NXC Terminal screen.")
                         .arg(p));
    } else if (runner_.askYesNo(QStringLiteral("Do you want to remove the device from the system?")) && alive) {
        registry_.entry(p) = DeviceEntry::removed();
        list_.erase(list_.begin() + index);
        emit deviceListChanged();
        registry_.removedFlags[p - 1] = true;
        --dialogCount;
        showCounts();
        selectListItemFor(registry_.currentDevice);
        int shown = dialog_.currentIndex(ui::device_properties::deviceList);
        // The current device may have no item (the table shrank since it was stored): the dialog
        // then shows the first device rather than the free entry.
        if (shown < 0 && !list_.empty())
            shown = 0;
        // chooseDevice may ask the instrument for its settings before showing it.
        if (shown >= 0)
            chooseDevice(shown);
        else
            showDeviceInDialog();
    }
    if (alive)
        emit deviceListFocusRequested();
}

bool DeviceProperties::ok()
{
    if (busy())
        return false;
    // Overwrite falls through to the save below; Reload replaces this table with the file.
    if (setupFileChanged(registry_, directory_)) {
        const QPointer<DeviceProperties> alive(this);
        const PromptButton answer = askAboutChangedSetupFile(
            runner_.prompts(),
            QStringLiteral("Reload it (your changes in this dialog are lost) or overwrite it with this table?"));
        if (!alive || answer == PromptButton::Cancel)
            return false;
        if (answer == PromptButton::Reload)
            return reloadChangedFile();
    }
    const DeviceTableSave saved = saveDeviceTable(registry_, dialogCount, directory_);
    if (!saved.ok) {
        runner_.prompts().message(saved.error, CommandRunner::kTitle, PromptButtons::Ok, PromptIcon::Exclamation);
        return false;
    }
    change_ = {};
    for (int p = 1; p <= kMaxDevices; ++p) {
        if (registry_.removedFlags[p - 1])
            change_.removed.push_back(p);
        // An added position counts only if it is still configured when OK is pressed.
        if (registry_.addedFlags[p - 1] && registry_.isConfigured(p))
            change_.added.push_back({registry_.entry(p).number, p});
    }
    showCounts();
    // The registry's count changes only after the table was saved.
    registry_.deviceCount = dialogCount;
    return true;
}

bool DeviceProperties::reloadChangedFile()
{
    const QStringList problems = reloadDeviceTable(registry_, directory_);
    if (!problems.isEmpty())
        runner_.prompts().message(summarizeProblems(problems), CommandRunner::kTitle, PromptButtons::Ok,
                                  PromptIcon::Exclamation);
    // A file that could not be read is still not the table held here: the dialog stays open.
    if (setupFileChanged(registry_, directory_))
        return false;
    // What was chosen here to send goes with the rest of the dialog's changes.
    registry_.clearPendingFlags();
    // The whole list is reported, since every entry may differ from what was shown.
    change_ = {};
    change_.wholeList = true;
    for (int p : registry_.configuredPositions())
        change_.added.push_back({registry_.entry(p).number, p});
    return true;
}

bool DeviceProperties::cancel()
{
    if (busy())
        return false;
    // Edits were made to the registry directly, so reading the file again is what discards them.
    // Cancel closes even when the reload reported problems.
    const QStringList problems = reloadDeviceTable(registry_, directory_);
    if (!problems.isEmpty())
        runner_.prompts().message(summarizeProblems(problems), CommandRunner::kTitle, PromptButtons::Ok,
                                  PromptIcon::Exclamation);
    return true;
}

} // namespace nxf
