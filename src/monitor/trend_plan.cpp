#include "monitor/trend_plan.h"

#include "commands/unit_commands.h"
#include "registry/unit_codes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace nxf {

namespace {

const QString kFlowTitle = QStringLiteral("Flow");
// On two lines, so that it fits beside a low plot.
const QString kPercentTitle = QStringLiteral("Flow (% of full scale,\neach instrument's own)");
const QString kNoFullScale = QStringLiteral("not plotted: no full scale");
const QString kNoFactor = QStringLiteral("not plotted: no unit factor");
const QString kUnknownUnit = QStringLiteral("not plotted: unit unknown");

bool isUserUnit(const FlowUnit& u) { return u.code == UnitCommands::kUserUnit; }

// How many of the instrument's unit one SLPM is; nothing where no fixed factor is known here.
std::optional<double> perSlpm(const FlowUnit& u)
{
    if (!isUserUnit(u))
        return engUnitPerSlpm(u.code);
    // A user unit that uses density depends on the gas's density, which only the instrument holds.
    if (u.userDensity || !std::isfinite(u.userFactor) || u.userFactor <= 0)
        return std::nullopt;
    const double perMinute = u.userTimeBase == 0 ? 1.0 / 60.0 : u.userTimeBase == 1 ? 1.0 : 60.0;
    return u.userFactor * perMinute;
}

// An instrument's flow as % of its own full scale. The result matches what the instrument itself
// reports in %F.S., which also counts the K factor and the flow condition in.
TrendSeries percentOfFullScale(const FlowTrend& f)
{
    TrendSeries s(f.key, f.name);
    if (!f.unit.known) {
        s.notDrawn = kUnknownUnit;
        return s;
    }
    if (f.unit.code == 0)
        return s; // read as % of full scale already
    const std::optional<double> factor = perSlpm(f.unit);
    if (!factor)
        s.notDrawn = kNoFactor;
    else if (!std::isfinite(f.unit.fullScale) || f.unit.fullScale <= 0)
        s.notDrawn = kNoFullScale;
    else
        s.scale = 100.0 / (*factor * f.unit.fullScale);
    return s;
}

} // namespace

FlowUnit FlowUnit::of(const DeviceRegistry& registry, int position)
{
    const DeviceState& s = registry.state(position);
    const DeviceEntry& e = registry.entry(position);
    return {s.settingsRead(), s.engUnit, s.fullScale, e.userUnitFactor, e.userUnitTimeBase, e.userUnitDensity != 0};
}

bool FlowUnit::sameUnit(const FlowUnit& other) const
{
    if (!known || !other.known)
        return known == other.known;
    return code == other.code
           && (!isUserUnit(*this)
               || (userFactor == other.userFactor && userTimeBase == other.userTimeBase
                   && userDensity == other.userDensity));
}

TrendPlan flowTrendPlan(const QList<FlowTrend>& instruments)
{
    TrendPlan plan;
    QList<FlowTrend> known;
    std::copy_if(instruments.begin(), instruments.end(), std::back_inserter(known),
                 [](const FlowTrend& f) { return f.unit.known; });
    const bool oneUnit = std::all_of(known.begin(), known.end(),
                                     [&](const FlowTrend& f) { return f.unit.sameUnit(known.front().unit); });
    const QString unit = known.isEmpty() ? QString() : engUnitText(known.front().unit.code);
    // One instrument is drawn as read, titled with its unit where that is known. Several whose
    // known units agree are drawn as read in that unit; one whose unit is not known cannot be put
    // beside them.
    const bool alone = instruments.size() <= 1;
    if (alone || (oneUnit && !unit.isEmpty())) {
        plan.leftTitle = unit.isEmpty() ? kFlowTitle : kFlowTitle + QStringLiteral(" (") + unit + QLatin1Char(')');
        for (const FlowTrend& f : instruments) {
            plan.series.append(TrendSeries(f.key, f.name));
            if (!alone && !f.unit.known)
                plan.series.back().notDrawn = kUnknownUnit;
        }
        return plan;
    }
    plan.leftTitle = known.isEmpty() ? kFlowTitle : kPercentTitle;
    for (const FlowTrend& f : instruments)
        plan.series.append(percentOfFullScale(f));
    return plan;
}

FlowUnitsSeen::Change FlowUnitsSeen::update(int position, const FlowUnit& unit)
{
    if (!DeviceRegistry::isValidPosition(position))
        return Change::None;
    std::optional<FlowUnit>& seen = seen_[std::size_t(position - 1)];
    const Change change = !seen                               ? Change::None
                          : !seen->sameUnit(unit)             ? Change::Unit
                          : seen->fullScale != unit.fullScale ? Change::FullScale
                                                              : Change::None;
    seen = unit;
    return change;
}

} // namespace nxf
