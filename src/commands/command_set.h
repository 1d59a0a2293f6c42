#pragma once
// Every device command of the main window's menus, built once and handed to the window as one
// table of menu item name -> handler.

#include "commands/alarm_commands.h"
#include "commands/auto_zero.h"
#include "commands/command_runner.h"
#include "commands/continuous_read.h"
#include "commands/measurement_commands.h"
#include "commands/query_commands.h"
#include "commands/tool_entry_points.h"
#include "commands/totalizer_commands.h"
#include "commands/unit_commands.h"

#include <QHash>
#include <QList>
#include <functional>
#include <utility>

namespace nxf {

class CancelFlag;
class Clock;
class DeviceSync;
class ProgressWindow;
class ViewState;
class ZeroingWindow;

class CommandSet {
public:
    CommandSet(Exchanges& door, DeviceRegistry& registry, Prompts& prompts, ViewState& view, Clock& clock,
               DeviceSync& sync, CancelFlag& cancel, ProgressWindow& cancelWindow, ZeroingWindow& zeroingWindow);

    // The handlers of every command, by menu item name. `toolOpeners` opens the dialog of a Tools
    // entry once its question has been answered Yes; entries without one get no handler.
    MenuHandlers menuHandlers(const QHash<Control, std::function<void()>>& toolOpeners = {});
    // Disables what must start disabled (the back-door menus).
    void showStartState();

    CommandRunner runner;
    ContinuousRead continuousRead;
    QueryCommands query;
    MeasurementCommands measurement;
    TotalizerCommands totalizer;
    AlarmCommands alarms;
    UnitCommands units;
    AutoZero autoZero;
    ToolEntryPoints tools;
};

} // namespace nxf
