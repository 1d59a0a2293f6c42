/*
 * Sends unit, K factor and gas table settings to an instrument, and mirrors each one in the device
 * registry and the info panel only after the reply confirms it. The menu handlers act on the
 * registry's current device. selectUnit, selectGasTable and applyPendingUnits also take a position
 * so the deferred update pass can reach other devices; they refresh the panel only when that
 * position is the current device. selectGasTable and applyPendingUnits hold monitoring for their
 * whole run and talk through heldExchange, while the other commands use the runner's guarded
 * exchange.
 */
#include "commands/unit_commands.h"

#include "commands/device_sync.h"
#include "commands/setting_exchange.h"
#include "common/number_text.h"
#include "controls/main_menu_controls.h"
#include "registry/unit_codes.h"

namespace nxf {

namespace {

// Unit menu controls in unit-code order.
const Control kUnitControls[kEngUnitCodes] = {
    ui::main_menu::unitPercentFullScale,     ui::main_menu::unitLitresPerMinute,    ui::main_menu::unitLitresPerHour,
    ui::main_menu::unitMillilitresPerMinute, ui::main_menu::unitMillilitresPerHour, ui::main_menu::unitCubicFeetPerHour,
    ui::main_menu::unitCubicFeetPerMinute,   ui::main_menu::unitPoundsPerHour,      ui::main_menu::unitPoundsPerMinute,
    ui::main_menu::unitUserDefined};

// The internal K factor reply: "KI[" index "]" gas name "=" factor. A part whose markers are
// missing leaves its field as it was.
void takeInternalKFactor(const QString& reply, DeviceState& s)
{
    // For the reply "KI[3]Argon=1.2", open is 2 and close is 4, so the index text "3" becomes 3
    // and the gas name becomes "Argon". Without a '[' or a later ']' nothing changes, and without
    // a later '=' only the index is taken.
    const qsizetype open = reply.indexOf(QLatin1Char('['));
    const qsizetype close = open < 0 ? -1 : reply.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0)
        return;
    s.kFactorIndex = roundHalfEven16(value(reply.mid(open + 1, close - open - 1)));
    const qsizetype equals = reply.indexOf(QLatin1Char('='), close + 1);
    if (equals >= 0)
        s.kFactorGasName = reply.mid(close + 1, equals - close - 1);
}

} // namespace

UnitCommands::UnitCommands(CommandRunner& runner, ViewState& view, DeviceSync& sync, QObject* parent)
    : QObject(parent), runner_(runner), infoPanel_(view), sync_(sync)
{}

QChar UnitCommands::timeBaseLetter(int timeBase) { return timeBase == 0 ? u'S' : timeBase == 1 ? u'M' : u'H'; }

QChar UnitCommands::densityLetter(int density) { return density != 0 ? u'Y' : u'N'; }

QString UnitCommands::userUnitDefinition(const DeviceEntry& entry)
{
    // The factor's text followed by the two letters: time base 1 and density 0 end the definition
    // with ",M,N".
    return text(entry.userUnitFactor) + QLatin1Char(',') + timeBaseLetter(entry.userUnitTimeBase) + QLatin1Char(',')
           + densityLetter(entry.userUnitDensity);
}

void UnitCommands::selectUnit(int code, int position)
{
    // Codes outside 0 to kEngUnitCodes-1 and invalid positions return before anything is sent.
    if (code < 0 || code >= kEngUnitCodes || !DeviceRegistry::isValidPosition(position))
        return;
    DeviceRegistry& registry = runner_.registry();
    const bool user = code == kUserUnit;
    // The user unit is sent with the definition from the device entry and is confirmed by any
    // reply starting with kUserUnitAck. Every other code is sent as its reply text and must come
    // back exactly, prefixed with 'U'.
    const QString command = user ? QStringLiteral("u,ud,") + userUnitDefinition(registry.entry(position))
                                 : QStringLiteral("u,") + engUnitReplyText(code);
    const std::optional<QString> reply = runner_.guarded(command, position);
    if (!reply)
        return;
    const bool accepted = user ? reply->startsWith(kUserUnitAck) : *reply == QLatin1Char('U') + engUnitReplyText(code);
    if (!accepted)
        return;
    // The code is stored only after acceptance. The panel is redrawn only for the current device,
    // but the monitoring signal is raised for any position.
    registry.state(position).engUnit = qint16(code);
    if (position == registry.currentDevice)
        showUnit(position);
    if (runner_.door().monitor().singleMonitorOn())
        emit unitChangedWhileMonitoring();
}

void UnitCommands::showUnit(int position)
{
    DeviceRegistry& registry = runner_.registry();
    const DeviceState& s = registry.state(position);
    // The labels are registry-wide and the panel is shared, so the callers shown here pass only
    // the current device.
    registry.unitLabel = engUnitText(s.engUnit);
    infoPanel_.setEngineeringUnit(registry.unitLabel, s.flowCondition != 0);
    registry.volumeUnitLabel = volumeUnitText(s.engUnit);
    // The stop volume is redrawn as well because its label follows the unit.
    infoPanel_.setTotalizerStop(s.totalizerStopVolume, registry.volumeUnitLabel);
}

void UnitCommands::disableKFactor()
{
    DeviceRegistry& registry = runner_.registry();
    const int p = registry.currentDevice;
    if (!DeviceRegistry::isValidPosition(p))
        return;
    const std::optional<QString> reply = runner_.guarded(QStringLiteral("k,d"), p);
    if (!reply || *reply != QLatin1String("KD"))
        return;
    registry.state(p).kFactorMode = 0;
    // The current device is read again after the exchange, so the panel is left untouched if the
    // current device changed while the exchange ran.
    if (p == registry.currentDevice)
        infoPanel_.setKFactor(QStringLiteral("Disabled (K=1)"));
}

void UnitCommands::enableInternalKFactor()
{
    DeviceRegistry& registry = runner_.registry();
    const int p = registry.currentDevice;
    // The stored index is sent. The reply's index and gas name then replace the stored ones, and
    // the whole reply text is what the panel shows.
    const std::optional<QString> reply =
        runner_.guarded(QStringLiteral("k,i,") + QString::number(registry.state(p).kFactorIndex), p);
    if (!reply || !reply->startsWith(QLatin1String("KI")))
        return;
    DeviceState& s = registry.state(p);
    takeInternalKFactor(*reply, s);
    s.kFactorMode = 1;
    if (p == registry.currentDevice)
        infoPanel_.setKFactor(*reply);
}

void UnitCommands::enableUserKFactor()
{
    DeviceRegistry& registry = runner_.registry();
    const int p = registry.currentDevice;
    // Only the "KU" prefix of the reply is checked and nothing from it is stored; mode 2 marks the
    // user factor as active.
    const std::optional<QString> reply =
        runner_.guarded(QStringLiteral("k,u,") + text(registry.state(p).userKFactor), p);
    if (!reply || !reply->startsWith(QLatin1String("KU")))
        return;
    registry.state(p).kFactorMode = 2;
    if (p == registry.currentDevice)
        infoPanel_.setKFactor(QStringLiteral("User ") + *reply);
}

void UnitCommands::selectGasTable(int position, int mode)
{
    // A bad position or a failed port check ends before monitoring is held.
    if (!DeviceRegistry::isValidPosition(position) || !runner_.portCheck())
        return;
    DeviceRegistry& registry = runner_.registry();
    // The hold lives until the function returns, every early return included.
    const MonitorHold hold(runner_.door().monitor());
    QString answer;
    // kAskUser, or any negative mode, asks the user, and a cancelled input ends with nothing sent.
    // Otherwise the stored pendingGasTable is shifted to the user's count, so 0 becomes "1".
    if (mode < 0) {
        runner_.link().waitForLink();
        const std::optional<QString> typed = runner_.askInput(kGasTablePrompt, kGasTableTitle);
        if (!typed)
            return;
        answer = *typed;
    } else {
        answer = QString::number(registry.state(position).pendingGasTable + 1);
    }
    // The user counts tables from 1, the instrument from 0.
    const double table = value(answer) - 1;
    const QString number = text(table);
    const std::optional<QString> reply =
        heldExchange(runner_, QStringLiteral("g,t,") + number, position, LinkWait::Always, true);
    // An empty or different reply leaves the stored table unchanged.
    if (!reply || reply->isEmpty() || *reply != QStringLiteral("GT") + number)
        return;
    registry.state(position).gasTable = roundHalfEven16(table);
    // The gas name is only for the panel, which shows the current device.
    if (position != registry.currentDevice)
        return;
    // Addressed instruments are asked in upper case.
    const QString nameCommand =
        runner_.door().wiring() == Wiring::Rs232 ? QStringLiteral("mr,100") : QStringLiteral("MR,100");
    // If the name request gets no reply, the panel shows the typed number followed by the spaces
    // only.
    const QString name = heldExchange(runner_, nameCommand, position, LinkWait::Always, false).value_or(QString());
    infoPanel_.setGasTable(answer + QStringLiteral("   ") + name);
}

void UnitCommands::applyPendingUnits(int position)
{
    // The flag is cleared first, so a refusal from an earlier pass does not survive, even when
    // this pass returns early.
    runner_.registry().unitUploadRefused = false;
    if (!DeviceRegistry::isValidPosition(position) || !runner_.portCheck())
        return;
    DeviceRegistry& registry = runner_.registry();
    const MonitorHold hold(runner_.door().monitor());
    if (registry.state(position).engUnit == kUserUnit) {
        const QString command = QStringLiteral("U,UD,") + userUnitDefinition(registry.entry(position));
        // The first try uses LinkWait::WhenAwaiting. A reply that is not the acknowledgement is
        // retried once with LinkWait::Always.
        std::optional<QString> reply = heldExchange(runner_, command, position, LinkWait::WhenAwaiting, true);
        if (reply && !reply->startsWith(kUserUnitAck))
            reply = heldExchange(runner_, command, position, LinkWait::Always, true);
        // No reply from either try ends quietly, without the warning or the flag, and the pending
        // unit is not sent.
        if (!reply)
            return;
        // A second silence is no confirmation: the definition may not have arrived.
        if (!reply->startsWith(kUserUnitAck)) {
            runner_.warn(kNotAccessible);
            registry.unitUploadRefused = true;
            return;
        }
    }
    // engUnitPending counts from 0 while positions start at 1. The pending unit goes through
    // selectUnit, with its own reply check.
    if (registry.engUnitPending[position - 1])
        selectUnit(registry.state(position).pendingEngUnit, position);
}

MenuHandlers UnitCommands::menuHandlers()
{
    MenuHandlers handlers;
    // Each lambda copies its code, so the control at index i selects unit i.
    for (int code = 0; code < kEngUnitCodes; ++code)
        handlers.append({kUnitControls[code], [this, code] { selectUnit(code, runner_.registry().currentDevice); }});
    handlers.append({ui::main_menu::kFactorDisable, [this] { disableKFactor(); }});
    handlers.append({ui::main_menu::kFactorInternal, [this] { enableInternalKFactor(); }});
    handlers.append({ui::main_menu::kFactorUser, [this] { enableUserKFactor(); }});
    handlers.append(
        {ui::main_menu::gasTableSet, [this] { selectGasTable(runner_.registry().currentDevice, kAskUser); }});
    handlers.append({ui::main_menu::gasTableStatus, [this] { sync_.readGasTable(runner_.registry().currentDevice); }});
    return handlers;
}

} // namespace nxf
