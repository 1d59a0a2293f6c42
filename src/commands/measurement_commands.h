#pragma once
// The &Commands menu: flow, temperature and pressure readings of the current instrument, and its
// flow reference condition (standard or actual).

#include "commands/command_runner.h"
#include "common/view_state.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace nxf {

// Sets the flow reference condition (0 standard, 1 actual) of the device at `position` in a guarded
// exchange ("FC,T" or "FC,A"); a reply starting with "FC" confirms. The stored condition changes on
// the confirmation, and info_panel::engineeringUnit too while that device is the current one. True
// when confirmed.
bool sendFlowCondition(CommandRunner& runner, ViewState& view, qint16 condition, int position);

class MeasurementCommands {
public:
    MeasurementCommands(CommandRunner& runner, ViewState& view);

    // The flow-condition read-back of the device at a position; the window hands in the device
    // synchronisation's one. Conditions / Status runs it for the current device.
    std::function<void(int position)> readFlowCondition;

    void readFlow();
    void readTemperature();
    void readPressure();
    void setStandardCondition();
    void setActualCondition();
    void conditionStatus();

    MenuHandlers menuHandlers();

    // How a "tr" or "pr" reply is taken: "Error#3" means the option is not installed; otherwise
    // the option is installed and, when the reply has a blank, the reading is the number before
    // it and the unit the text after it. An empty reply changes nothing. The option's label and
    // status panel are written to `view` unless it is null.
    static void takeReading(const QString& reply, DeviceState& state, double DeviceState::*reading,
                            QString DeviceState::*unit, ViewState* view);

private:
    // A reading of the temperature/pressure option ("tr" or "pr").
    void readOption(const QString& command, double DeviceState::*reading, QString DeviceState::*unit);
    // The controls show the current device: a reply for one that is no longer current updates
    // only its state.
    ViewState* shownFor(int p);

    CommandRunner& runner_;
    ViewState& view_;
};

} // namespace nxf
