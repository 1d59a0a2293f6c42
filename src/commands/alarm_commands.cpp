/*
 * Drives the alarm and relay menus through a CommandRunner, with each command described by a table
 * entry. Enable and disable switches are ModeSwitch constants passed to runModeSwitch. Both flow
 * limits share one LimitCommand-driven call of runNumberSetting, given a validator, a command
 * builder, the expected acknowledgement, a store step and a panel step. Alarm state reads map a
 * confirmed reply of N, H or L to 0, 1 or 2. A relay is assigned by indexing the nine-entry action
 * table by code and keeping the code only when the echo matches. menuHandlers ties every menu
 * control to these operations.
 */
#include "commands/alarm_commands.h"

#include "commands/device_sync.h"
#include "commands/number_input.h"
#include "commands/setting_exchange.h"
#include "common/number_text.h"
#include "controls/main_menu_controls.h"
#include "registry/info_panel_view.h"

#include <QStringList>
#include <iterator>

namespace nxf {

namespace {

// Each switch gives the text sent, the expected reply and how it is matched, the DeviceState field
// with the value it takes, and the panel setter.
constexpr ModeSwitch kFlowEnable{
    "a,e", "AE", AckMatch::Prefix, &DeviceState::flowAlarmEnabled, 1, &InfoPanelView::setFlowAlarmMode};
constexpr ModeSwitch kFlowDisable{
    "a,d", "AD", AckMatch::Prefix, &DeviceState::flowAlarmEnabled, 0, &InfoPanelView::setFlowAlarmMode};
constexpr ModeSwitch kTempEnable{
    "ta,e", "TAE", AckMatch::Prefix, &DeviceState::tempAlarmEnabled, 1, &InfoPanelView::setTempAlarmMode};
constexpr ModeSwitch kTempDisable{
    "ta,d", "TAD", AckMatch::Prefix, &DeviceState::tempAlarmEnabled, 0, &InfoPanelView::setTempAlarmMode};
constexpr ModeSwitch kPressEnable{
    "pa,e", "PAE", AckMatch::Prefix, &DeviceState::pressAlarmEnabled, 1, &InfoPanelView::setPressAlarmMode};
constexpr ModeSwitch kPressDisable{
    "pa,d", "PAD", AckMatch::Prefix, &DeviceState::pressAlarmEnabled, 0, &InfoPanelView::setPressAlarmMode};

// One row per action code. The flow actions send a lower-case letter and expect its upper-case
// echo; the temperature and pressure actions use the same upper-case letter both ways.
struct RelayAction {
    char command; // letter sent
    char ack;     // letter the instrument echoes
    const char* text;
};

// By action code 0-8. The panel texts are these commands' own (the relay read-back words the
// alarm actions differently). The label shows one ampersand for code 4.
constexpr RelayAction kRelayActions[] = {
    {'n', 'N', "No Action"},      {'t', 'T', "Totalizer > limit"},   {'h', 'H', "High Flow Alarm"},
    {'l', 'L', "Low Flow Alarm"}, {'r', 'R', "Range between H & L"}, {'A', 'A', "Temp.Alarm High"},
    {'B', 'B', "Temp.Alarm Low"}, {'C', 'C', "Press.Alarm High"},    {'D', 'D', "Press.Alarm Low"},
};
// Nine. This is the bound checked by assignRelay and relayActionText and looped over by
// menuHandlers.
constexpr int kRelayActionCount = int(std::size(kRelayActions));

// Relay menu controls in action-code order.
const Control kRelay1Controls[kRelayActionCount] = {
    ui::main_menu::relay1NoAction, ui::main_menu::relay1Totalizer,  ui::main_menu::relay1AlarmHigh,
    ui::main_menu::relay1AlarmLow, ui::main_menu::relay1AlarmRange, ui::main_menu::relay1TempHigh,
    ui::main_menu::relay1TempLow,  ui::main_menu::relay1PressHigh,  ui::main_menu::relay1PressLow};
// Both control arrays must keep the order of kRelayActions, since menuHandlers pairs them by
// index.
const Control kRelay2Controls[kRelayActionCount] = {
    ui::main_menu::relay2NoAction, ui::main_menu::relay2Totalizer,  ui::main_menu::relay2AlarmHigh,
    ui::main_menu::relay2AlarmLow, ui::main_menu::relay2AlarmRange, ui::main_menu::relay2TempHigh,
    ui::main_menu::relay2TempLow,  ui::main_menu::relay2PressHigh,  ui::main_menu::relay2PressLow};

// The flow alarm limit boxes. Each limit is bounded by the other one as last read or set.
struct LimitCommand {
    const char* command;
    const char* ack;
    const char* prompt;
    // The DeviceState member that receives the accepted limit; it is also read back for the panel.
    double DeviceState::*field;
    // Panel setter for the stored limit.
    void (InfoPanelView::*showOnPanel)(double percent, InfoPanelView::Spacing spacing);
    // A refusal is firstLine followed by either kRangeLine or crossLine.
    const char* firstLine;
    const char* crossLine; // second line when the other limit is crossed
};

// The command is this prefix plus the answer's text. For an answer "80" it is "a,h,80", and the
// reply is checked against "AH".
const LimitCommand kHigh{"a,h,",
                         "AH",
                         "Enter High Limit Flow (%F.S.):",
                         &DeviceState::flowAlarmHigh,
                         &InfoPanelView::setFlowAlarmHigh,
                         "The value of the High Flow Limit has to be ",
                         "more then Low limit. Try again!"};
const LimitCommand kLow{"a,l,",
                        "AL",
                        "Enter Low Limit Flow (%F.S.):",
                        &DeviceState::flowAlarmLow,
                        &InfoPanelView::setFlowAlarmLow,
                        "The value of the Low Flow Limit has to be ",
                        "less then High limit. Try again!"};

const QString kRangeLine = QStringLiteral("in the range [0-100%]. Try again!");

} // namespace

AlarmCommands::AlarmCommands(CommandRunner& runner, ViewState& view, DeviceSync& sync)
    : runner_(runner), infoPanel_(view), sync_(sync)
{}

void AlarmCommands::enableFlowAlarm() { runModeSwitch(runner_, infoPanel_, kFlowEnable); }
void AlarmCommands::disableFlowAlarm() { runModeSwitch(runner_, infoPanel_, kFlowDisable); }
void AlarmCommands::enableTempAlarm() { runModeSwitch(runner_, infoPanel_, kTempEnable); }
void AlarmCommands::disableTempAlarm() { runModeSwitch(runner_, infoPanel_, kTempDisable); }
void AlarmCommands::enablePressAlarm() { runModeSwitch(runner_, infoPanel_, kPressEnable); }
void AlarmCommands::disablePressAlarm() { runModeSwitch(runner_, infoPanel_, kPressDisable); }

void AlarmCommands::setHighLimit() { setLimit(true); }
void AlarmCommands::setLowLimit() { setLimit(false); }

void AlarmCommands::setLimit(bool high)
{
    const LimitCommand& c = high ? kHigh : kLow;
    DeviceRegistry& registry = runner_.registry();
    const QString first = QString::fromLatin1(c.firstLine);
    // The lambdas capture c, registry, first and high by reference, which is only valid while this
    // call runs.
    runNumberSetting(runner_, infoPanel_,
                     {QString::fromLatin1(c.prompt), kLimitTitle,
                      [&](double v) {
                          const DeviceState& s = registry.currentState();
                          // Only the high limit has a ceiling of 100. For example, a high of 120
                          // is refused with the range line, while a low of 150 is refused only by
                          // the cross check below.
                          if (v < 0 || (high && v > 100))
                              return refusalText(first, kRangeLine);
                          // Checked against the other limit as stored for the current device. With
                          // the low limit at 20, a high of 10 is refused; a value equal to the
                          // other limit passes.
                          if (high ? v < s.flowAlarmLow : v > s.flowAlarmHigh)
                              return refusalText(first, QString::fromLatin1(c.crossLine));
                          return QString();
                      },
                      [&](const NumberAnswer& a) { return QString::fromLatin1(c.command) + a.text; },
                      QString::fromLatin1(c.ack),
                      [&](DeviceState& s, const QString& taken) { s.*c.field = value(taken); },
                      [&](InfoPanelView& panel, const DeviceState& s, const QString&) {
                          (panel.*c.showOnPanel)(s.*c.field, InfoPanelView::Spacing::Panel);
                      }});
}

void AlarmCommands::setDelay()
{
    // The bound 0 to 3600 applies to the entered value. An entry of 2.5 is sent as "a,a,2" and 3.5
    // as "a,a,4"; the stored delay is rounded the same way from the taken text.
    runNumberSetting(
        runner_, infoPanel_,
        {QStringLiteral("Enter Delay time in seconds :"), kDelayTitle,
         rangeRule(0, 3600,
                   refusalText(QStringLiteral("The value of the Delay has to be "),
                               QStringLiteral("in the range [0-3600] sec. Try again!"))),
         // Whole seconds, halves to the even neighbour.
         [](const NumberAnswer& a) { return QStringLiteral("a,a,") + QString::number(roundHalfEven16(a.value)); },
         QStringLiteral("AA"),
         [](DeviceState& s, const QString& taken) { s.flowAlarmDelay = roundHalfEven16(value(taken)); },
         [](InfoPanelView& panel, const DeviceState& s, const QString&) {
             panel.setFlowAlarmDelay(s.flowAlarmDelay);
         }});
}

void AlarmCommands::readAlarmState(const QString& command, qint16 DeviceState::*field)
{
    DeviceRegistry& registry = runner_.registry();
    // The position is fixed before the exchange, so the reply is stored for the device that was
    // asked.
    const int p = registry.currentDevice;
    // Nothing changes when the exchange is not confirmed.
    const std::optional<QString> reply = runner_.confirmed(command, p);
    if (!reply)
        return;
    static const QStringList states{QStringLiteral("N"), QStringLiteral("H"), QStringLiteral("L")};
    // The reply must be exactly N, H or L, and its index (0, 1 or 2) is stored. Any other reply
    // leaves the field unchanged.
    const qsizetype state = states.indexOf(*reply);
    if (state >= 0)
        registry.state(p).*field = qint16(state);
}

void AlarmCommands::readTempAlarm() { readAlarmState(QStringLiteral("ta,r"), &DeviceState::tempAlarmState); }
void AlarmCommands::readPressAlarm() { readAlarmState(QStringLiteral("pa,r"), &DeviceState::pressAlarmState); }

bool assignRelay(CommandRunner& runner, int relay, int code, int position)
{
    // An out-of-range code or position returns false before anything is sent.
    if (code < 0 || code >= kRelayActionCount || !DeviceRegistry::isValidPosition(position))
        return false;
    const RelayAction& action = kRelayActions[code];
    const QString n = QString::number(relay);
    // For example, relay 1 with code 3 sends "r,1,l" and needs exactly "R1L" back.
    const std::optional<QString> reply =
        runner.guarded(QStringLiteral("r,") + n + QLatin1Char(',') + QLatin1Char(action.command), position);
    if (!reply || *reply != QLatin1Char('R') + n + QLatin1Char(action.ack))
        return false;
    DeviceState& s = runner.registry().state(position);
    (relay == 1 ? s.relay1Assignment : s.relay2Assignment) = qint16(code);
    return true;
}

QString relayActionText(int code)
{
    return code >= 0 && code < kRelayActionCount ? QString::fromLatin1(kRelayActions[code].text) : QString();
}

void AlarmCommands::setRelay(int relay, int code)
{
    DeviceRegistry& registry = runner_.registry();
    const int p = registry.currentDevice;
    // The panel shows the current device, so it is updated only if the device asked is still
    // current after the exchange.
    if (!assignRelay(runner_, relay, code, p) || p != registry.currentDevice)
        return;
    infoPanel_.setRelay(relay, relayActionText(code));
}

MenuHandlers AlarmCommands::menuHandlers()
{
    MenuHandlers handlers{
        {ui::main_menu::flowAlarmRead, [this] { sync_.readFlowAlarmStatus(runner_.registry().currentDevice); }},
        {ui::main_menu::flowAlarmStatus, [this] { sync_.readFlowAlarmSettings(runner_.registry().currentDevice); }},
        {ui::main_menu::flowAlarmEnable, [this] { enableFlowAlarm(); }},
        {ui::main_menu::flowAlarmDisable, [this] { disableFlowAlarm(); }},
        {ui::main_menu::flowAlarmHighLimit, [this] { setHighLimit(); }},
        {ui::main_menu::flowAlarmLowLimit, [this] { setLowLimit(); }},
        {ui::main_menu::flowAlarmDelay, [this] { setDelay(); }},
        {ui::main_menu::tempAlarmRead, [this] { readTempAlarm(); }},
        {ui::main_menu::tempAlarmEnable, [this] { enableTempAlarm(); }},
        {ui::main_menu::tempAlarmDisable, [this] { disableTempAlarm(); }},
        {ui::main_menu::pressAlarmRead, [this] { readPressAlarm(); }},
        {ui::main_menu::pressAlarmEnable, [this] { enablePressAlarm(); }},
        {ui::main_menu::pressAlarmDisable, [this] { disablePressAlarm(); }},
        {ui::main_menu::relay1Status, [this] { sync_.readRelayStatus(runner_.registry().currentDevice, 1); }},
        {ui::main_menu::relay2Status, [this] { sync_.readRelayStatus(runner_.registry().currentDevice, 2); }},
    };
    // Each action code adds one handler per relay, eighteen after the fifteen fixed entries.
    for (int code = 0; code < kRelayActionCount; ++code) {
        handlers.append({kRelay1Controls[code], [this, code] { setRelay(1, code); }});
        handlers.append({kRelay2Controls[code], [this, code] { setRelay(2, code); }});
    }
    return handlers;
}

} // namespace nxf
