#pragma once
// The tabs of the device properties dialog that change the instrument's own settings: totalizer,
// alarms, relays, K factor and the user-defined unit, and the flow-condition pair of the General
// tab. Unlike the table edits, these send at once to the device the dialog shows, and its
// DeviceState (or, for the user unit, DeviceEntry) takes a new value only when the instrument
// confirms it. A confirmed value also rewrites its line of the main window's information panel
// while that device is the current one. QtCore only.
//
// The dialog's controls are named in its own ViewState (option buttons <group>_<index>); the
// panel lines are in the main window's. Exchanges reuse the command set's styles and routines.

#include "commands/command_runner.h"
#include "common/view_state.h"
#include "registry/info_panel_view.h"

#include <QObject>
#include <QString>

namespace nxf {

struct ModeSwitch;

class DeviceSettingsTabs : public QObject {
    Q_OBJECT
public:
    DeviceSettingsTabs(CommandRunner& runner, ViewState& mainView, ViewState& dialogView, QObject* parent = nullptr);

    // Fills every control of these tabs from the records of the device at position p, which the
    // controls act on from then on. Filling is no user edit: nothing is stored or sent.
    void show(int p);
    int device() const { return device_; }

    // An exchange of these tabs is waiting for its reply.
    bool busy() const { return exchanges_ > 0; }

    // The user's choices. Each returns at once if the control is not one of these tabs'. Option
    // pairs and the K factor source (group device_properties::totalizerOptions,
    // device_properties::flowAlarmOptions, device_properties::tempAlarmOptions,
    // device_properties::pressAlarmOptions, device_properties::flowConditionOptions,
    // device_properties::kFactorSourceOptions): the new choice is sent; refused, unconfirmed or for
    // a device disabled for communication, the choice goes back to the stored one.
    bool optionChosen(const ControlGroup& group, int index);
    // device_properties::relay1Action, device_properties::relay2Action, and the lists only Apply
    // reads (device_properties::userUnitTimeBase, device_properties::userUnitDensity).
    bool listChosen(const Control& list, int index);
    // A text box changed by the user: typing, deleting or pasting. The K factor value boxes send
    // each new value while their source is the one chosen.
    bool textEdited(const Control& box, const QString& text);
    // A key typed into a value box: true when it goes into the box. Other keys are refused with a
    // message; Enter sends the box's value when the range allows it.
    bool valueBoxKey(const Control& box, int keyCode);

    void setTotalizerToZero(); // device_properties::totalizerSetZero
    void applyUserUnit();      // device_properties::userUnitApply

signals:
    void busyChanged(bool busy);

private:
    class Exchange;

    // An option pair: `enable` for index 0, `disable` for index 1.
    void runSwitch(const ControlGroup& group, const ModeSwitch& enable, const ModeSwitch& disable, int index);
    void sendKFactorSource(int mode);
    void showOption(const ControlGroup& group, int index);
    void chooseRelay(int relay, int code);
    void sendValueBox(const Control& box);
    void internalIndexEdited(const QString& text);
    void userKFactorEdited(const QString& text);
    bool sendsTo(int p) const;
    std::optional<QString> ask(const QString& command, int p);

    CommandRunner& runner_;
    DeviceRegistry& registry_;
    ViewState& main_;
    InfoPanelView infoPanel_;
    ViewState& dialog_;
    int device_ = 0;
    int exchanges_ = 0;
};

} // namespace nxf
