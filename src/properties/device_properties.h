#pragma once
// The device properties dialog device_properties::window as logic: the device table editor (choose
// a device, add, remove, name, address, communication status, unit and gas table to send later)
// and, through DeviceSettingsTabs, the tabs that send to the instrument at once. OK saves setup.dat
// and reports what the main window's device list must change; Cancel restores the table from the
// file. QtCore only: the dialog shows the ViewState given here and hands the user's actions in.
// The dialog's list of devices (device_properties::deviceList) is deviceList(); its selected item
// is the ViewState's current index of device_properties::deviceList. Option buttons are
// <group>_<index>: device_properties::deviceStatusOptions (0 Enabled, 1 Disabled),
// device_properties::warmUpOptions (the same), and the groups of DeviceSettingsTabs. The tab pages
// are the frames device_properties::generalPage, device_properties::totalizerPage,
// device_properties::alarmPage, device_properties::relaysPage and device_properties::kFactorsPage,
// enabled only while a configured device is shown.

#include "commands/command_runner.h"
#include "common/program_dir.h"
#include "common/view_state.h"
#include "properties/device_settings_tabs.h"
#include "registry/setup_file.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace nxf {

// What OK changes in the main window's device list main_window::currentDeviceList: the items of
// removed positions go, the added devices (in position order) come; then the list shows the current
// device again. With wholeList the list is emptied first and `added` is all of it (the table was
// re-read).
struct MainListChange {
    std::vector<int> removed;
    std::vector<DeviceListItem> added;
    bool wholeList = false;
    bool operator==(const MainListChange&) const = default;
};

// Before a save over a setup.dat that another program changed since it was read (a second copy of
// the program saved): asks whether to reload it or overwrite it. `choices` is the question after
// the sentence that says so. Returns PromptButton::Reload, PromptButton::Overwrite or
// PromptButton::Cancel.
PromptButton askAboutChangedSetupFile(Prompts& prompts, const QString& choices);

class DeviceProperties : public QObject {
    Q_OBJECT
public:
    static inline const QString kNewDeviceTitle = QStringLiteral("New Device settings.");
    static inline const QString kNumberPrompt = QStringLiteral("Enter number of new device (1-64).");
    static inline const QString kAddressPrompt =
        QStringLiteral("Enter address for new device (Two Hexadecimal characters): [01-FF]");

    DeviceProperties(CommandRunner& runner, ViewState& mainView, ViewState& dialogView,
                     const QString& directory = programDir(), QObject* parent = nullptr);

    // Opening: shows the current device, lists every configured device and clears the marks the
    // dialog keeps (units and gas tables to send, added and removed devices).
    void open();

    qint16 dialogDevice = 0; // position shown and edited
    qint16 dialogCount = 0;  // configured devices as edited here
    qint16 dialogReady = 0;  // 1 while user edits apply
    qint16 currentTab = 1;   // 1-5

    const std::vector<DeviceListItem>& deviceList() const { return list_; }
    DeviceSettingsTabs& tabs() { return tabs_; }
    // An exchange with the instrument is waiting: the list, Add, Remove, OK and Cancel wait too.
    bool busy() const { return tabs_.busy() || readingSettings_; }

    // Reads back the settings of the device at a position before the dialog shows them, when they
    // were not read this session; the window installs it. Without it the dialog reads nothing.
    void setSettingsReader(std::function<void(int position)> readFirst) { readFirst_ = std::move(readFirst); }

    // Fills every control of every tab from the records of dialogDevice. Never counts as an edit.
    void showDeviceInDialog();

    // The user's actions.
    void chooseDevice(int listIndex); // device_properties::deviceList
    void textEdited(const Control& box, const QString& text);
    void optionChosen(const ControlGroup& group, int index);
    void listChosen(const Control& list, int index);
    bool keyTyped(const Control& box, int keyCode); // true when the key goes into the box
    void chooseTab(int number);
    void add();
    void remove();
    // True when the table was saved and the dialog closes; mainListChange() then says what the
    // main window's list must change. A file that cannot be written is reported and the dialog
    // stays open, so nothing typed is lost. When setup.dat changed on disk since it was read (a
    // second copy of the program saved), the user chooses: reload it (the dialog's changes go and
    // the dialog closes on the file's table), overwrite it, or go back to the dialog.
    bool ok();
    // Restores the table from the file (the dialog then closes). Refused (false) while an
    // exchange waits.
    bool cancel();

    const MainListChange& mainListChange() const { return change_; }

signals:
    // deviceList() changed; the ViewState's device_properties::deviceList index follows.
    void deviceListChanged();
    void deviceListFocusRequested();

private:
    bool reloadChangedFile();
    void nameEdited(const QString& text);
    void addressEdited(const QString& text);
    void selectListItemFor(int position);
    void showCounts();
    void showSettingsUnknown();
    void lockWhileBusy(bool busy);
    std::optional<QString> askNumber();
    std::optional<QString> askAddress();

    CommandRunner& runner_;
    DeviceRegistry& registry_;
    ViewState& dialog_;
    QString directory_;
    DeviceSettingsTabs tabs_;
    std::vector<DeviceListItem> list_;
    MainListChange change_;
    std::function<void(int position)> readFirst_;
    bool readingSettings_ = false;
};

} // namespace nxf
