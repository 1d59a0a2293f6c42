/*
 * Computes each simulated reading from the process conditions, the seeded engine and the
 * calibration cells in Memory, read afresh on every call. Flow goes from process percent to raw
 * counts, through the gas table's piecewise linear curve to a fraction of full scale, to standard
 * litres per minute with the K factor, then to the unit and flow condition in flowInUnit.
 * Temperature and pressure become integer ADC counts and pass through span, offset and range
 * cells. Drift and jitter vanish when noise_ is false; jitter draws from engine_, so the order of
 * calls decides the random values.
 */
#include "sim/sensors.h"

#include "sim/gas_data.h"
#include "sim/units.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace nxf::sim {

namespace {

// The bare sensor: counts rise linearly from 120 at no flow to 3000 at full span.
constexpr double kZeroCounts = 120.0;
// With no drift or jitter and the zero DAC at kIdealZero, 50 % gives 120 + 2880 * 0.5 = 1560
// counts and 100 % gives 3000.
constexpr double kSpanCounts = 2880.0;
// Counts the sensor output moves per count of zero-DAC error.
constexpr double kZeroDacGain = 0.5;
// Input converters: counts at zero and counts per unit of the measured quantity.
constexpr double kTempCountsAtZero = 400.0;
// At 22 C the temperature input reads 400 + 50 * 22 = 1500 counts; 14.72 PSIA gives 500 + 25 *
// 14.72 = 868.
constexpr double kTempCountsPerC = 50.0;
constexpr double kPressCountsAtZero = 500.0;
constexpr double kPressCountsPerPsi = 25.0;
// How far the slow drift takes the process from its set values.
constexpr double kFlowDriftPercent = 1.5;
constexpr double kTemperatureDriftC = 0.8;
constexpr double kPressureDriftPsi = 0.15;
constexpr double kTwoPi = 6.283185307179586;

double kelvinFromF(double f) { return (f - 32.0) * 5.0 / 9.0 + 273.15; }

} // namespace

// engine_ is declared before the drifts, so it is seeded first and the three drifts draw their
// periods from it in order: one seed gives the same periods each run.
Sensors::Sensors(const Memory& memory, const ProcessConditions& process, bool noise, quint32 seed)
    : memory_(memory), process_(process), noise_(noise), engine_(seed), zeroDac_(memory.integer(cell::SavedZero)),
      flowDrift_(seededDrift()), temperatureDrift_(seededDrift()), pressureDrift_(seededDrift())
{}

Sensors::Drift Sensors::seededDrift()
{
    // One period of 60-120 s and one of 300-600 s, drawn in that order.
    std::uniform_real_distribution<double> fast(60.0, 120.0);
    std::uniform_real_distribution<double> slow(300.0, 600.0);
    return Drift{{fast(engine_), slow(engine_)}};
}

double Sensors::Drift::at(qint64 ms) const
{
    // Both sines are zero at 0 ms and the weights sum to 1, so the result stays within -1..1.
    const double s = ms / 1000.0;
    return 0.6 * std::sin(kTwoPi * s / periodS[0]) + 0.4 * std::sin(kTwoPi * s / periodS[1]);
}

double Sensors::drift(const Drift& d, double amplitude) const { return noise_ ? amplitude * d.at(elapsedMs_) : 0.0; }

// When off, no value is drawn, so the engine advances only for noisy readings.
double Sensors::jitter(Noise n, double amplitude)
{
    if (n == Noise::Off || !noise_)
        return 0.0;
    std::uniform_real_distribution<double> d(-amplitude, amplitude);
    return d(engine_);
}

double Sensors::flowCounts(Noise n)
{
    const double percent = process_.flowPercent + drift(flowDrift_, kFlowDriftPercent);
    // Each count of zero-DAC error moves the output half a count: a zero DAC of 2057 adds (2057 -
    // 2047) * 0.5 = 5 counts at any flow.
    return kZeroCounts + kSpanCounts * percent / 100.0 + (zeroDac_ - kIdealZero) * kZeroDacGain + jitter(n, 1.5);
}

namespace {

// One segment of the calibration curve, between two neighbouring table points.
struct Segment {
    // c0 and c1 are the counts at the ends, f0 and f1 the fractions there; at interpolates and
    // also extends past either end.
    double c0, c1, f0, f1;
    bool usable() const { return c0 != c1; }
    bool holds(double counts) const { return counts >= std::min(c0, c1) && counts <= std::max(c0, c1); }
    bool below(double counts) const { return counts < std::min(c0, c1); }
    double at(double counts) const { return f0 + (counts - c0) * (f1 - f0) / (c1 - c0); }
};

Segment segment(const Memory& memory, int point)
{
    // Point p has its counts at TableFirst + 2p and its fraction just after: point 0 uses 113 and
    // 114, and the last segment ends at 133 and 134.
    const int at = cell::TableFirst + 2 * point;
    return {memory.number(at), memory.number(at + 2), memory.number(at + 1), memory.number(at + 3)};
}

} // namespace

double Sensors::fractionAtCounts(double counts) const
{
    // Piecewise linear through the table points in their order; beyond the ends the nearest
    // segment is extended. Segments without a counts difference are passed over.
    std::optional<Segment> last;
    // Ten segments join eleven points. The first usable segment also takes counts below its range,
    // any segment holding the counts wins, and counts matched by neither use the last usable
    // segment; with no usable segment the fraction is 0.
    for (int p = 0; p + 1 < kTablePoints; ++p) {
        const Segment s = segment(memory_, p);
        if (!s.usable())
            continue;
        if (s.holds(counts) || (!last && s.below(counts)))
            return s.at(counts);
        last = s;
    }
    return last ? last->at(counts) : 0.0;
}

double Sensors::flowFraction(Noise n) { return fractionAtCounts(flowCounts(n)); }

double Sensors::kFactor() const
{
    // Mode 1 uses the internal K factor list, 1.0 for an index out of range; mode 2 uses the user
    // cell as stored; any other mode gives 1.0.
    switch (memory_.integer(cell::KMode)) {
    case 1: {
        const int index = memory_.integer(cell::KIndex);
        return index >= 0 && index < kKFactorCount ? internalKFactor(index).factor : 1.0;
    }
    case 2:
        return memory_.number(cell::UserK);
    default:
        return 1.0;
    }
}

double Sensors::flowStdSlpm(Noise n) { return flowFraction(n) * memory_.number(cell::FullScale) * kFactor(); }

double Sensors::actualPerStd()
{
    // Actual over standard volume: standard 70 F (294.26 K) at 14.7 psi and actual 22 C (295.15 K)
    // at 14.72 psia give 295.15 / 294.26 * 14.7 / 14.72, about 1.0017. Noise::Off still keeps the
    // slow drift.
    const double stdK = kelvinFromF(memory_.number(cell::StdTemperatureF));
    const double actualK = temperature(Noise::Off) + 273.15;
    const double p = pressure(Noise::Off);
    if (stdK <= 0.0 || p <= 0.0)
        return 1.0;
    return actualK / stdK * memory_.number(cell::StdPressurePsi) / p;
}

double Sensors::flowInUnit(Noise n)
{
    double slpm = flowStdSlpm(n);
    if (memory_.integer(cell::FlowCondition) == 1)
        slpm *= actualPerStd();
    const int code = memory_.integer(cell::EngUnit);
    // 25 slpm on a 50 slpm scale reads 50; a full scale of zero or less reads 0 instead of
    // dividing by it.
    if (code == kUnitPercent) {
        const double fs = memory_.number(cell::FullScale);
        return fs > 0.0 ? slpm / fs * 100.0 : 0.0;
    }
    if (code == kUnitUser) {
        // The density cell multiplies in only when the density flag cell is nonzero.
        const double density = memory_.integer(cell::UserUnitDensity) ? memory_.number(cell::StdDensity) : 1.0;
        return slpm * memory_.number(cell::UserUnitFactor) * timeBaseMultiplier(memory_.integer(cell::UserUnitTimeBase))
               * density;
    }
    // Codes not handled above that lie between 1 and kUnitCount - 1 use the unit table; anything
    // else returns slpm.
    if (code > 0 && code < kUnitCount)
        return slpm * engUnit(code).perSlpm;
    return slpm;
}

double Sensors::volumePerStdLitre() const
{
    const int code = memory_.integer(cell::EngUnit);
    if (code == kUnitPercent) {
        const double fs = memory_.number(cell::FullScale);
        // At 50 slpm full scale, one standard litre is 100 * 60 / 50 = 120 %FS*sec.
        return fs > 0.0 ? 100.0 * 60.0 / fs : 0.0; // %FS*sec
    }
    if (code == kUnitUser) {
        const double density = memory_.integer(cell::UserUnitDensity) ? memory_.number(cell::StdDensity) : 1.0;
        return memory_.number(cell::UserUnitFactor) * density;
    }
    if (code > 0 && code < kUnitCount)
        return engUnit(code).volumePerStdLitre;
    return 1.0;
}

int Sensors::temperatureCounts(Noise n)
{
    const double t = process_.temperatureC + drift(temperatureDrift_, kTemperatureDriftC) + jitter(n, 0.05);
    // One count is 0.02 C, so a smaller change can round to the same reading.
    return int(std::lround(kTempCountsAtZero + kTempCountsPerC * t));
}

double Sensors::temperatureFraction(Noise n)
{
    return temperatureCounts(n) * memory_.number(cell::Adc1Span) + memory_.number(cell::Adc1Offset);
}

double Sensors::temperature(Noise n) { return temperatureFraction(n) * memory_.number(cell::TempRange); }

int Sensors::pressureCounts(Noise n)
{
    const double p = process_.pressurePsia + drift(pressureDrift_, kPressureDriftPsi) + jitter(n, 0.04);
    return int(std::lround(kPressCountsAtZero + kPressCountsPerPsi * p));
}

double Sensors::pressure(Noise n)
{
    // Span and offset give a fraction that the range cell scales, so a calibration write shows in
    // the next reading.
    return (pressureCounts(n) * memory_.number(cell::Adc3Span) + memory_.number(cell::Adc3Offset))
           * memory_.number(cell::PressRange);
}

double Sensors::sensorResistance(Noise n)
{
    // Follows process temperature and drift but skips the ADC1 calibration: 22 C without noise
    // gives 1200 + 4.2 * 22 = 1292.4.
    return 1200.0 + 4.2 * (process_.temperatureC + drift(temperatureDrift_, kTemperatureDriftC)) + jitter(n, 0.3);
}

} // namespace nxf::sim
