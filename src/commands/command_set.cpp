/*
 * Builds every device command object once around a single shared CommandRunner. Later members take
 * references to earlier ones, such as runner and, for query, continuousRead. This relies on the
 * header's declaration order, which the initialiser list follows. menuHandlers joins each group's
 * table into one.
 */
#include "commands/command_set.h"

#include "commands/device_sync.h"

namespace nxf {

CommandSet::CommandSet(Exchanges& door, DeviceRegistry& registry, Prompts& prompts, ViewState& view, Clock& clock,
                       DeviceSync& sync, CancelFlag& cancel, ProgressWindow& cancelWindow, ZeroingWindow& zeroingWindow)
    : runner(door, registry, prompts), continuousRead(runner, view, clock, cancel, cancelWindow),
      query(runner, view, continuousRead), measurement(runner, view), totalizer(runner, view),
      alarms(runner, view, sync), units(runner, view, sync), autoZero(runner, view, clock, zeroingWindow), tools(runner)
{
    // The hook captures sync by reference, so the DeviceSync must outlive this CommandSet.
    measurement.readFlowCondition = [&sync](int p) { sync.readFlowCondition(p); };
}

MenuHandlers CommandSet::menuHandlers(const QHash<Control, std::function<void()>>& toolOpeners)
{
    MenuHandlers all;
    // The tables are joined in this fixed order, and the Tools entries are built from toolOpeners.
    all << query.menuHandlers() << measurement.menuHandlers() << totalizer.menuHandlers() << alarms.menuHandlers()
        << units.menuHandlers() << autoZero.menuHandlers() << tools.menuHandlers(toolOpeners);
    return all;
}

void CommandSet::showStartState() { query.showStartState(); }

} // namespace nxf
