#pragma once
// What the trend plot draws: its series, how each stored reading goes onto its axis, and the axis
// titles. The history keeps readings as the instruments sent them, each in its own engineering
// unit; the plan decides how they share one flow axis. Instruments that all report in one unit are
// drawn as read and the axis names that unit. Instruments of different units are drawn as % of
// each one's full scale: the reading is taken back to SLPM, the unit the full scale is given in. An
// instrument that cannot be put on that axis (its settings not read, its full scale not known, or a
// unit with no fixed factor) is named in the legend and not drawn, rather than drawn at a wrong
// height. QtCore only.

#include "registry/device_table.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <utility>

namespace nxf {

struct TrendSeries {
    TrendSeries(QString key = {}, QString name = {}, bool rightAxis = false)
        : key(std::move(key)), name(std::move(name)), rightAxis(rightAxis)
    {}

    QString key;  // the series in the history
    QString name; // in the legend
    bool rightAxis = false;
    double scale = 1.0; // drawn value = stored reading x scale
    QString notDrawn;   // why the series is only named in the legend; empty when it is drawn

    bool operator==(const TrendSeries&) const = default;
};

struct TrendPlan {
    QList<TrendSeries> series;
    QString leftTitle;
    QString rightTitle; // empty: no right axis

    bool operator==(const TrendPlan&) const = default;
};

// How an instrument reports its flow: the unit, and what a conversion to % of full scale needs.
struct FlowUnit {
    bool known = true;      // the instrument's settings were read: the fields below are its own
    qint16 code = 0;        // engineering unit 0-9
    double fullScale = 0.0; // SLPM; 0 when not known
    // The user unit (code 9): factor from SLPM, time base 0 s / 1 min / other h, density used.
    double userFactor = 1.0;
    qint16 userTimeBase = 1;
    bool userDensity = false;

    static FlowUnit of(const DeviceRegistry& registry, int position);
    // Readings in both are in one unit: both known, the same code, and for the user unit the same
    // definition. Two unknown units count as one, so that an instrument still not read is no change.
    bool sameUnit(const FlowUnit& other) const;
    bool operator==(const FlowUnit&) const = default;
};

struct FlowTrend {
    QString key;
    QString name;
    FlowUnit unit;
};

// The flow of the instruments on the left axis (one instrument is drawn as read).
TrendPlan flowTrendPlan(const QList<FlowTrend>& instruments);

// The flow unit each instrument was last seen with: a trend drawn in one unit must not carry on
// with readings in another, and a new full scale changes how a reading is put on the axis.
class FlowUnitsSeen {
public:
    enum class Change { None, FullScale, Unit };
    // Records `unit` for `position` and says what changed since the one recorded before (None the
    // first time).
    Change update(int position, const FlowUnit& unit);
    void clear() { seen_.fill(std::nullopt); }

private:
    std::array<std::optional<FlowUnit>, kMaxDevices> seen_{};
};

} // namespace nxf
