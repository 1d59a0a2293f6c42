/*
 * Runs the menu's reading and flow-condition commands for the current device. Each fixes the
 * device position before its exchange, stores the reply in that device's state and writes the
 * window only while that device is still current. Temperature and pressure replies go through
 * takeReading, which also records whether the option is installed and sets its labels. The
 * condition status item calls the read-back the window installs in readFlowCondition.
 */
#include "commands/measurement_commands.h"

#include "commands/setting_exchange.h"
#include "common/number_text.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "registry/info_panel_view.h"

namespace nxf {

namespace {

// The guarded exchange without the reply in the "Status" panel.
std::optional<QString> guardedQuiet(CommandRunner& runner, const QString& command)
{
    // Sampling is held for the whole call and released when the hold goes out of scope.
    const MonitorHold hold(runner.door().monitor());
    return heldExchange(runner, command, 0, LinkWait::Always, false);
}

void showOption(bool installed, ViewState& view)
{
    InfoPanelView(view).setTempPressOption(installed);
    // "NO " has a trailing blank, so the text has the same length as "YES".
    view.setText(ui::main_window::tempPressPanel,
                 QStringLiteral("Temp/Press: ") + (installed ? QStringLiteral("YES") : QStringLiteral("NO ")));
}

} // namespace

MeasurementCommands::MeasurementCommands(CommandRunner& runner, ViewState& view) : runner_(runner), view_(view) {}

// The reply belongs to the device the command was framed for, even if another device was made
// current while the command waited for the link or its reply.

void MeasurementCommands::readFlow()
{
    const int p = runner_.registry().currentDevice;
    const std::optional<QString> reply = runner_.guarded(QStringLiteral("f"));
    // No line, or an empty line, keeps the stored reading.
    if (reply && !reply->isEmpty())
        runner_.registry().state(p).flowReading = value(*reply);
}

void MeasurementCommands::takeReading(const QString& reply, DeviceState& state, double DeviceState::*reading,
                                      QString DeviceState::*unit, ViewState* view)
{
    if (reply.isEmpty())
        return;
    if (reply == QLatin1String("Error#3")) {
        state.tempPressInstalled = 0;
        if (view)
            showOption(false, *view);
        return;
    }
    state.tempPressInstalled = 1;
    // For example, with "23.5 C" the blank is at index 4, so the reading is the value of "23.5"
    // and the unit is "C". A reply with no blank still marks the option installed but stores and
    // shows nothing more.
    const qsizetype blank = reply.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    state.*reading = value(reply.left(blank));
    state.*unit = reply.mid(blank + 1);
    if (view)
        showOption(true, *view);
}

ViewState* MeasurementCommands::shownFor(int p) { return p == runner_.registry().currentDevice ? &view_ : nullptr; }

void MeasurementCommands::readOption(const QString& command, double DeviceState::*reading, QString DeviceState::*unit)
{
    const int p = runner_.registry().currentDevice;
    const std::optional<QString> reply = guardedQuiet(runner_, command);
    if (reply && !reply->isEmpty())
        takeReading(*reply, runner_.registry().state(p), reading, unit, shownFor(p));
}

void MeasurementCommands::readTemperature()
{
    readOption(QStringLiteral("tr"), &DeviceState::temperature, &DeviceState::temperatureUnit);
}

void MeasurementCommands::readPressure()
{
    readOption(QStringLiteral("pr"), &DeviceState::pressure, &DeviceState::pressureUnit);
}

bool sendFlowCondition(CommandRunner& runner, ViewState& view, qint16 condition, int position)
{
    // An invalid position returns false before anything is sent.
    if (!DeviceRegistry::isValidPosition(position))
        return false;
    // Only 1 means actual; any other value, 0 or not, sends "FC,T".
    const bool actual = condition == 1;
    const std::optional<QString> reply =
        runner.guarded(actual ? QStringLiteral("FC,A") : QStringLiteral("FC,T"), position);
    // Without a confirming reply nothing is stored and the panel keeps its unit.
    if (!reply || !reply->startsWith(QLatin1String("FC")))
        return false;
    DeviceRegistry& registry = runner.registry();
    registry.state(position).flowCondition = actual ? 1 : 0;
    if (position == registry.currentDevice)
        InfoPanelView(view).setEngineeringUnit(registry.unitLabel, actual);
    return true;
}

void MeasurementCommands::setStandardCondition()
{
    sendFlowCondition(runner_, view_, 0, runner_.registry().currentDevice);
}

void MeasurementCommands::setActualCondition()
{
    sendFlowCondition(runner_, view_, 1, runner_.registry().currentDevice);
}

void MeasurementCommands::conditionStatus()
{
    // Nothing happens until the window has installed the read-back.
    if (readFlowCondition)
        readFlowCondition(runner_.registry().currentDevice);
}

MenuHandlers MeasurementCommands::menuHandlers()
{
    return {
        {ui::main_menu::readFlow, [this] { readFlow(); }},
        {ui::main_menu::readTemperature, [this] { readTemperature(); }},
        {ui::main_menu::readPressure, [this] { readPressure(); }},
        {ui::main_menu::standardConditions, [this] { setStandardCondition(); }},
        {ui::main_menu::actualConditions, [this] { setActualCondition(); }},
        {ui::main_menu::flowConditionsStatus, [this] { conditionStatus(); }},
    };
}

} // namespace nxf
